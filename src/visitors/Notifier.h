// Notices, sounds and the unread counter of the main window, as the visitor rules call them.
#pragma once
#include <QString>

namespace kovani {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Plays the sound of that name ("online", "msg", ...).
    virtual void PlayWav(const QString& name) = 0;
    // Shows a notice; `text` is the notice text, TAB, and the entry to open on a click (may be empty).
    virtual void OpenTip(const QString& text) = 0;
    // Starts Timer_MsgCount: a message waits for a visitor whose window was not opened.
    virtual void StartMsgCount() = 0;
};

} // namespace kovani

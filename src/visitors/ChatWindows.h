// The chat windows, as OpenDialog reaches them: one window per key "V" + visitor number.
#pragma once
#include <QString>

namespace kovani {

class ChatWindows {
public:
    virtual ~ChatWindows() = default;
    // Restores and focuses the window with this key when one is open; else creates it (skinned), sets its
    // Key, calls SetClient(row) and shows it. May let pending events run.
    virtual void ShowDialog(const QString& key, qint16 row) = 0;
};

} // namespace kovani

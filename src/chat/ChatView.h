// What a chat session needs from its window: the transcript, the caption, the detail list, the tip, moving.
#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

namespace kovani {

class ChatView {
public:
    virtual ~ChatView() = default;
    // Appends a line (markup, not escaped) to the transcript and scrolls to it; an empty line is skipped.
    virtual void PrintChat(const QString& str, const QString& classname) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The value column of the 17 detail rows; an empty list clears it.
    virtual void showDetails(const QStringList& values) = 0;
    virtual void ShowTipBox(const QString& title, const QString& text) = 0;
    // The window's top-left corner on the desktop, in pixels.
    virtual QPoint windowPosition() const = 0;
    virtual void moveWindow(const QPoint& topLeft) = 0;
    virtual void bringToFront() = 0;
};

} // namespace kovani

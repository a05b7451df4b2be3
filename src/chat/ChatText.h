// Turning what the operator typed into the HTML of a chat message.
#pragma once
#include "chat/ChatFont.h"

#include <QString>

namespace kovani {

class ChatText {
public:
    // Six upper-case hexadecimal digits in the order red, green, blue.
    static QString ColorToHex(quint32 value);
    // The CSS that sets `font` apart from the window's own font, without a trailing ";".
    static QString styleDescription(const ChatFont& font, const ChatFont& ownFont);
    // The message as sent: styled span, emoticon codes as pictures of the web host, line breaks as "<br />".
    // `text` is already trimmed and not empty.
    static QString styled(const QString& text, const ChatFont& font, const ChatFont& ownFont,
                          const QString& url);
    // The compose box's text with leading and trailing blanks removed.
    static QString trimBlanks(const QString& text);
};

} // namespace kovani

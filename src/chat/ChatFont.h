// The compose box's font as the chat windows describe it in the setting DialogCss.
#pragma once
#include <QString>

namespace kovani {

struct ChatFont {
    QString name;
    float size = 9.0f; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint32 color = 0; // red in the lowest byte, then green, then blue

    // name TAB size TAB bold TAB italic TAB underline TAB strike-through TAB colour. An empty value changes
    // nothing; a value with fewer fields sets the fields it has.
    void applyDialogCss(const QString& dialogCss);
    QString toDialogCss() const;

    bool operator==(const ChatFont&) const = default;
};

} // namespace kovani

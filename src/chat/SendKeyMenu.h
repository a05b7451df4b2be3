// The send button's menu of send keys, its tick marks and the hint below the compose box.
#pragma once
#include <QString>

namespace kovani {

class SendKeyMenu {
public:
    static const QString kEnterEntry;     // "按Enter发送 　"
    static const QString kCtrlEnterEntry; // "按Ctrl+Enter发送 　"

    QString entry1 = kEnterEntry;
    QString entry2 = kCtrlEnterEntry;
    QString hint;
    qint16 mode = 0;

    // 1 ticks the Enter entry; any other mode ticks the Ctrl+Enter entry (and then only 2 sends).
    void SetSendKey(qint16 newMode);
    // Whether this key sends: Enter without Ctrl in mode 1, Ctrl+Enter in mode 2.
    bool sends(bool enterKey, bool ctrl) const;
};

} // namespace kovani

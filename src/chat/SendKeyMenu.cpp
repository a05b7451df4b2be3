/*
 * Keeps the send key mode and the texts that show it: two menu entries, one of them ticked, and a
 * hint without the tick.
 */
#include "chat/SendKeyMenu.h"

namespace kovani {

const QString SendKeyMenu::kEnterEntry = QStringLiteral("按Enter发送 \u3000");
const QString SendKeyMenu::kCtrlEnterEntry = QStringLiteral("按Ctrl+Enter发送 \u3000");

namespace {
const QChar kTick(0x221A);
const QChar kIdeographicSpace(0x3000);
} // namespace

void SendKeyMenu::SetSendKey(qint16 newMode) {
    QString& ticked = newMode == 1 ? entry1 : entry2;
    QString& unticked = newMode == 1 ? entry2 : entry1;
    // An entry is ticked by swapping its trailing ideographic space for the check mark. The hint
    // is the ticked entry without " √", for example "按Enter发送".
    ticked.replace(kIdeographicSpace, kTick);
    unticked.replace(kTick, kIdeographicSpace);
    hint = ticked;
    hint.remove(QStringLiteral(" ") + kTick);
    mode = newMode;
}

bool SendKeyMenu::sends(bool enterKey, bool ctrl) const {
    if (!enterKey) return false;
    // In mode 1, Shift+Enter also sends, since only Ctrl is checked. Any mode other than 1 or 2
    // never sends.
    return (mode == 1 && !ctrl) || (mode == 2 && ctrl);
}

} // namespace kovani

/*
 * Timer_MsgCount checks the visitor table every second; while any row has unread messages it keeps
 * Timer_Flash blinking the tray icon, and once none remain it restores the normal icon and stops
 * both timers.
 */
#include "shell/UnreadFlashing.h"

#include "visitors/VisitorTable.h"

namespace kovani {

UnreadFlashing::UnreadFlashing(const VisitorTable& table, QObject* parent) : QObject(parent), m_table(table) {
    Timer_MsgCount.setInterval(1000);
    Timer_Flash.setInterval(300);
    connect(&Timer_MsgCount, &QTimer::timeout, this, &UnreadFlashing::Timer_MsgCountTick);
    connect(&Timer_Flash, &QTimer::timeout, this, &UnreadFlashing::Timer_FlashTick);
}

qint16 UnreadFlashing::firstUnreadRow() const {
    for (int i = 1; i <= m_table.lastIndex(); ++i) {
        const VisitorRow* row = m_table.row(i);
        if (row && !row->number().isEmpty() && !row->pendingMessages.isEmpty()) return qint16(i);
    }
    return 0;
}

void UnreadFlashing::Timer_MsgCountTick() {
    if (firstUnreadRow() != 0) {
        if (!Timer_Flash.isActive()) Timer_Flash.start();
        return;
    }
    Q_EMIT trayIconChanged(false);
    Timer_MsgCount.stop();
    Timer_Flash.stop();
}

void UnreadFlashing::Timer_FlashTick() {
    // The phase flips on every 300 ms tick, so one blank-and-normal cycle takes 600 ms.
    if (m_flashPhase == 1) {
        m_flashPhase = 0;
        Q_EMIT trayIconChanged(false);
    } else {
        m_flashPhase = 1;
        Q_EMIT trayIconChanged(true);
    }
}

bool UnreadFlashing::trayDoubleClick() {
    if (!Timer_Flash.isActive()) return false;
    const qint16 row = firstUnreadRow();
    // Still true when the unread rows vanished since the last check: the icon was flashing, so the
    // main window is not shown, and the next Timer_MsgCount tick stops the flashing.
    if (row == 0) return true;
    const QString key = m_table.row(row)->key();
    Q_EMIT openDialogRequested(key);
    Q_EMIT trayIconChanged(false);
    // Only the blinking stops; Timer_MsgCount keeps running and restarts it if unread rows remain.
    Timer_Flash.stop();
    return true;
}

} // namespace kovani

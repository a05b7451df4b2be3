// The tray icon's unread flashing: Timer_MsgCount looks for unread messages, Timer_Flash blinks the icon.
#pragma once
#include <QObject>
#include <QTimer>

namespace kovani {

class VisitorTable;

class UnreadFlashing : public QObject {
    Q_OBJECT
public:
    explicit UnreadFlashing(const VisitorTable& table, QObject* parent = nullptr);

    QTimer Timer_MsgCount; // 1000 ms, off at start; the dispatcher starts it
    QTimer Timer_Flash;    // 300 ms, off at start

    void Timer_MsgCountTick();
    void Timer_FlashTick();
    // A double-click on the tray icon while it flashes opens the first visitor with unread messages;
    // false when the icon was not flashing (the main window shows itself instead).
    bool trayDoubleClick();

    qint16 flashPhase() const { return m_flashPhase; }
    // The first row from 1 whose visitor number and pending messages are both non-empty; 0 when none.
    qint16 firstUnreadRow() const;

Q_SIGNALS:
    // The tray icon shows the blank icon (true) or the normal one (false).
    void trayIconChanged(bool blank);
    void openDialogRequested(const QString& key);

private:
    const VisitorTable& m_table;
    qint16 m_flashPhase = 0;
};

} // namespace kovani

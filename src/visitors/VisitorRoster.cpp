/*
 * Ties the visitor table, the visitor list model and the hooks together. A row that comes online
 * gets a list entry, a sound and, with AutoTip, a notice; one that leaves loses its entry and is
 * blanked. Opening a dialog finds or creates the row for a "V" key before showing the chat window.
 * Each hook is used only when it is set.
 */
#include "visitors/VisitorRoster.h"

#include "startup/Settings.h"
#include "visitors/ChatWindows.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"
#include "visitors/VisitorListModel.h"
#include "visitors/VisitorTable.h"

namespace kovani {

VisitorRoster::VisitorRoster(VisitorTable& table, VisitorListModel& list, const Settings& settings,
                             const VisitorHooks& hooks)
    : m_table(table), m_list(list), m_settings(settings), m_hooks(hooks) {}

void VisitorRoster::AddVisitorNode(qint16 index) {
    const VisitorRow* row = m_table.row(index);
    if (!row || row->number().isEmpty()) return;
    const QString key = row->key();
    // An entry already in the list means no second sound or notice.
    if (m_list.contains(key)) return;
    // Copy what the notice needs: the sound may let events run and change the row.
    const QString displayName = row->displayName;
    const QString tip = QStringLiteral("来自") + row->location + QLatin1Char('(') + row->ip +
                        QStringLiteral(")的访客上线了，点击这里开始交谈") + QLatin1Char('\t') + key;
    if (m_hooks.notifier) m_hooks.notifier->PlayWav(QStringLiteral("online"));
    m_list.add(key, displayName, VisitorListModel::kVisitorImage, VisitorListModel::kVisitorImage);
    if (m_settings.AutoTip != 0 && m_hooks.notifier) m_hooks.notifier->OpenTip(tip);
}

void VisitorRoster::RemoveVisitorNode(qint16 index) {
    const VisitorRow* row = m_table.row(index);
    if (!row || row->number().isEmpty()) return;
    // The row is blanked only when the list actually had its entry.
    if (!m_list.remove(row->key())) return;
    m_table.reset(index);
}

void VisitorRoster::OpenDialog(const QString& key) {
    if (!key.startsWith(QLatin1Char('V'))) return;
    // Drops the "V": "V123" gives the number "123".
    const QString number = key.mid(1);
    const qint16 index = m_table.findOrAppend(number);
    VisitorRow* row = m_table.row(index);
    if (!row) return; // the table is full
    // -1 marks the row's details as changed.
    row->infoChanged = -1;
    if (row->connectionState.isEmpty() && m_hooks.peers)
        m_hooks.peers->SendToVisitor(number, QStringLiteral("10"));
    if (m_hooks.chatWindows) m_hooks.chatWindows->ShowDialog(key, index);
}

void VisitorRoster::UserListDoubleClick(int listRow) {
    const QString key = m_list.keyAt(listRow);
    // The header's key "Kefu" fails this test, so a double-click on the header opens nothing.
    if (key.startsWith(QLatin1Char('V'))) OpenDialog(key);
}

} // namespace kovani

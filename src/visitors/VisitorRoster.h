// The operations on visitors shared by the dispatcher, the listener and the windows: list entries and
// opening a visitor's chat window.
#pragma once
#include "visitors/VisitorHooks.h"

#include <QString>

namespace kovani {

struct Settings;
class VisitorListModel;
class VisitorTable;

class VisitorRoster {
public:
    VisitorRoster(VisitorTable& table, VisitorListModel& list, const Settings& settings,
                  const VisitorHooks& hooks);

    // Shows a visitor who came online: list entry, sound "online" and, with AutoTip, the notice.
    void AddVisitorNode(qint16 index);
    // Removes the visitor's entry and blanks the row; a row without an entry keeps its data.
    void RemoveVisitorNode(qint16 index);
    // key is "V" + visitor number. Invites a visitor without a connection state and opens its chat window.
    void OpenDialog(const QString& key);
    // A double-click on the entry at `listRow` of the visitor list.
    void UserListDoubleClick(int listRow);

private:
    VisitorTable& m_table;
    VisitorListModel& m_list;
    const Settings& m_settings;
    const VisitorHooks& m_hooks;
};

} // namespace kovani

// CheckData: where every frame from visitors and from the service takes effect on the visitor table.
#pragma once
#include "visitors/SearchRules.h"
#include "visitors/VisitorHooks.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace kovani {

struct Settings;
class VisitorRoster;
class VisitorTable;

class MessageDispatcher {
public:
    // The player movie that a visitor's file notice embeds.
    static const QString kDownloadPlayer;

    MessageDispatcher(VisitorTable& table, VisitorRoster& roster, SearchRules& searchRules,
                      const Settings& settings, const VisitorHooks& hooks);

    // Handles one frame bound to row `index`. Frames for rows the table does not hold, empty frames and
    // unknown codes change nothing.
    void CheckData(qint16 index, QStringView frame);
    // Derives the row's search engine and keyword from its referrer address.
    void FindSearchKeyword(qint16 index);

    using Fields = QVarLengthArray<QStringView, 24>;

private:
    void onlineFrame(qint16 index, const Fields& fields);
    void appendEntry(qint16 index, QStringView kind, QStringView html);
    // Opens the visitor's chat window when `setting` asks for it, else starts the unread counter.
    void openOrCount(qint16 index, qint16 setting);
    void openDialogFor(qint16 index);
    void playMsg();

    VisitorTable& m_table;
    VisitorRoster& m_roster;
    SearchRules& m_searchRules;
    const Settings& m_settings;
    const VisitorHooks& m_hooks;
};

} // namespace kovani

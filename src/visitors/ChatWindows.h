// The chat windows, as OpenDialog reaches them: one window per key "V" + visitor number.
#pragma once
#include <QString>
#include <QStringList>

namespace kovani {

class ChatWindows {
public:
    virtual ~ChatWindows() = default;
    // Restores and focuses the window with this key when one is open; else creates it (skinned), sets its
    // Key, calls SetClient(row) and shows it. May let pending events run.
    virtual void ShowDialog(const QString& key, qint16 row) = 0;
    // The open windows' titles, in the order the windows were opened (the run-state window lists them).
    virtual QStringList titles() const { return {}; }
};

} // namespace kovani

// Message boxes for tests: records every box and answers from a script (OK/Yes by default).
#pragma once
#include "common/MessageBoxes.h"

#include <QList>
#include <QString>

namespace kovani::test {

class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        QString kind; // "ok", "okcancel", "yesno"
    };

    QList<Shown> shown;
    QList<bool> answers; // taken in order by okCancel and yesNo; true when empty

    void message(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon) override;

    QStringList texts() const;

private:
    bool nextAnswer();
};

} // namespace kovani::test

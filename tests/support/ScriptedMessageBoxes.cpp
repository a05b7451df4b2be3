/*
 * Each box is recorded with its kind. okCancel and yesNo also take the next scripted answer;
 * message takes none.
 */
#include "support/ScriptedMessageBoxes.h"

#include <QStringList>

namespace kovani::test {

void ScriptedMessageBoxes::message(const QString& text, const QString& title, Icon icon) {
    shown.append({text, title, icon, QStringLiteral("ok")});
}

bool ScriptedMessageBoxes::okCancel(const QString& text, const QString& title, Icon icon) {
    shown.append({text, title, icon, QStringLiteral("okcancel")});
    return nextAnswer();
}

bool ScriptedMessageBoxes::yesNo(const QString& text, const QString& title, Icon icon) {
    shown.append({text, title, icon, QStringLiteral("yesno")});
    return nextAnswer();
}

QStringList ScriptedMessageBoxes::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

bool ScriptedMessageBoxes::nextAnswer() {
    // With answers {false}, the first question gets false and every later one true.
    return answers.isEmpty() ? true : answers.takeFirst();
}

} // namespace kovani::test

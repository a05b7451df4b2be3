// Message boxes behind one interface: the windows show real ones, tests script the answers.
#pragma once
#include <QString>

namespace kovani {

class MessageBoxes {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~MessageBoxes() = default;

    // An OK-only box.
    virtual void message(const QString& text, const QString& title, Icon icon) = 0;
    // OK and Cancel; true for OK.
    virtual bool okCancel(const QString& text, const QString& title, Icon icon) = 0;
    // Yes and No; true for Yes.
    virtual bool yesNo(const QString& text, const QString& title, Icon icon) = 0;

    void inform(const QString& text) { message(text, QStringLiteral("提示"), Icon::Information); }
    void error(const QString& text) { message(text, QStringLiteral("错误"), Icon::Error); }
    // A question before deleting: acts only on OK.
    bool confirm(const QString& text) { return okCancel(text, QStringLiteral("确认"), Icon::Question); }
};

} // namespace kovani

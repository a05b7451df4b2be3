// Message boxes shown with QMessageBox.
#pragma once
#include "common/MessageBoxes.h"

class QWidget;

namespace kovani {

// Until setParentWindow is called, every box opens without a parent window.
class QtMessageBoxes : public MessageBoxes {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    void message(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon) override;

private:
    // Passed as the parent of each box; null leaves the box parentless.
    QWidget* m_parent = nullptr;
};

} // namespace kovani

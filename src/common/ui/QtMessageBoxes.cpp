/*
 * Implements the message-box interface with modal QMessageBox dialogs; each call builds a box with
 * the chosen icon and buttons, runs it to completion and turns the pressed button into the
 * interface's result.
 */
#include "common/ui/QtMessageBoxes.h"

#include <QMessageBox>

namespace kovani {

namespace {

// Icon::None leaves the switch and ends as NoIcon.
QMessageBox::Icon qtIcon(MessageBoxes::Icon icon) {
    switch (icon) {
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// exec blocks until the box is closed and returns the standard button that closed it.
int run(QWidget* parent, const QString& text, const QString& title, MessageBoxes::Icon icon,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(qtIcon(icon), title, text, buttons, parent);
    return box.exec();
}

} // namespace

void QtMessageBoxes::message(const QString& text, const QString& title, Icon icon) {
    run(m_parent, text, title, icon, QMessageBox::Ok);
}

bool QtMessageBoxes::okCancel(const QString& text, const QString& title, Icon icon) {
    // Any answer but Ok, such as Cancel, counts as false.
    return run(m_parent, text, title, icon, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtMessageBoxes::yesNo(const QString& text, const QString& title, Icon icon) {
    return run(m_parent, text, title, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace kovani

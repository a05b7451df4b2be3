/*
 * Shows the pop-up notice as a tool window that stays on top and does not take focus when shown,
 * while TipNotice holds the text, position and visibility. Each time TipNotice emits changed,
 * follow() copies that state onto the window: a fixed outer size converted from twips, the text
 * with link colour and cursor, a position on the primary screen, and visibility. The notice reads
 * the screen size and task bar height in twips through currentScreen(). Clicks on the text go back
 * to it, and its open requests leave as a signal or a desktop open.
 */
#include "shell/ui/frmTip.h"

#include "common/Twips.h"
#include "common/ui/Desktop.h"
#include "shell/ui/ShellIcons.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace kovani {

frmTip::frmTip(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("系统提示"));
    setWindowIcon(ShellIcons::application());
    setAttribute(Qt::WA_ShowWithoutActivating);
    Msg = new QLabel(this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setAutoFillBackground(true);
    QPalette palette = Msg->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Msg->setPalette(palette);
    Msg->setWordWrap(true);
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Msg->setMargin(6);
    Msg->installEventFilter(this);

    m_notice.setScreenSource([this] { return currentScreen(); });
    connect(&m_notice, &TipNotice::changed, this, &frmTip::follow);
    connect(&m_notice, &TipNotice::openVisitorRequested, this, &frmTip::openVisitorRequested);
    connect(&m_notice, &TipNotice::openAddressRequested, this,
            [](const QString& address) { OpenWithExplorer(address, QString()); });
}

double frmTip::dotsPerInch() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Vertical DPI here, which both twips conversions in this window use.
    return s ? s->logicalDotsPerInchY() : 96.0;
}

TipNotice::Screen frmTip::currentScreen() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    const double dpi = dotsPerInch();
    return {pixelsToTwips(s->geometry().width(), dpi), pixelsToTwips(s->geometry().height(), dpi),
            TaskbarHeight()};
}

void frmTip::follow() {
    const double dpi = dotsPerInch();
    // The outer size is fixed; the client area is what the frame leaves of it.
    const QSize outer(twipsToPixels(TipNotice::kSize.width(), dpi),
                      twipsToPixels(TipNotice::kSize.height(), dpi));
    // The margins between frame and client area let the fixed size apply to the outer window.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QSize client = outer.shrunkBy(frame);
    // Size and label geometry are redone only when the client size changes, for example with the
    // frame or the DPI.
    if (client != m_placedSize) {
        setFixedSize(client);
        const int margin = twipsToPixels(TipNotice::kMargin, dpi);
        Msg->setGeometry(margin, margin, client.width() - 2 * margin, client.height() - 2 * margin);
        m_placedSize = client;
    }

    Msg->setText(m_notice.text());
    QPalette palette = Msg->palette();
    palette.setColor(QPalette::WindowText,
                     m_notice.showsLink() ? QColor(0, 0, 255) : this->palette().windowText().color());
    Msg->setPalette(palette);
    if (m_notice.showsLink())
        Msg->setCursor(Qt::PointingHandCursor);
    else
        Msg->unsetCursor();

    const QScreen* s = QGuiApplication::primaryScreen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    move(origin +
         QPoint(twipsToPixels(m_notice.position().x(), dpi), twipsToPixels(m_notice.position().y(), dpi)));
    // Visibility changes only when it differs, so each update does not show the window again.
    if (m_notice.visible() != isVisible()) setVisible(m_notice.visible());
}

void frmTip::closeEvent(QCloseEvent* event) {
    // The notice lives as long as the client: closing only hides it below the screen.
    event->ignore();
    m_notice.hideBelowScreen();
}

bool frmTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Msg && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release must be with the left button and inside the label, so a press that is
        // dragged away does nothing.
        if (mouse->button() == Qt::LeftButton && Msg->rect().contains(mouse->position().toPoint()))
            m_notice.clickText();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kovani

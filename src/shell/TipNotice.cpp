/*
 * Drives the notice with a 10 ms timer: OpenTip starts a slide up, each tick moves it 50 twips
 * until it clears the task bar, then counts hold ticks until CloseTip turns the slide downward and
 * the notice is hidden below the screen.
 */
#include "shell/TipNotice.h"

namespace kovani {

TipNotice::TipNotice(QObject* parent) : QObject(parent) {
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &TipNotice::Timer1Tick);
}

TipNotice::Screen TipNotice::screen() const {
    return m_screen ? m_screen() : Screen{};
}

void TipNotice::OpenTip(const QString& text) {
    const Screen s = screen();
    if (!m_loaded) {
        // Set up once, just below the screen, so making it visible shows nothing yet.
        m_position = QPoint(s.width - kSize.width(), s.height);
        m_visible = true;
        m_loaded = true;
    }
    m_hold = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    m_text = parts.at(0);
    if (parts.size() < 2) {
        // Without a link part the notice only changes its text; it is not raised.
        Q_EMIT changed();
        return;
    }
    m_link = parts.at(1);
    // A notice arriving while the timer runs jumps to rest on the screen's bottom edge, leaving
    // only the task bar's height to climb.
    if (Timer1.isActive()) m_position.setY(s.height - kSize.height());
    m_slidingIn = true;
    Timer1.start();
    m_visible = true;
    Q_EMIT changed();
}

void TipNotice::CloseTip() {
    m_hold = 0;
    m_slidingIn = false;
    Timer1.start();
}

void TipNotice::hideBelowScreen() {
    const Screen s = screen();
    m_position = QPoint(s.width - kSize.width(), s.height);
    m_visible = false;
    Q_EMIT changed();
}

void TipNotice::Timer1Tick() {
    const Screen s = screen();
    if (m_slidingIn) {
        const int target = s.height - kSize.height() - s.taskbar;
        if (m_position.y() > target) {
            m_position.ry() -= kStep;
            Q_EMIT changed();
        } else if (++m_hold >= kHoldTicks) {
            CloseTip();
        }
        return;
    }
    m_position.ry() += kStep;
    // The slide down ends once the notice's top reaches the task bar's top edge; hideBelowScreen
    // then parks it below the screen and hides it.
    if (m_position.y() >= s.height - s.taskbar) {
        Timer1.stop();
        hideBelowScreen();
        return;
    }
    Q_EMIT changed();
}

void TipNotice::clickText() {
    if (m_link.startsWith(QLatin1Char('V')))
        Q_EMIT openVisitorRequested(m_link);
    else if (m_link.startsWith(QLatin1String("http://")))
        Q_EMIT openAddressRequested(m_link);
}

} // namespace kovani

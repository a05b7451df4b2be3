// The pop-up notice's state and its slide: up from below the screen, hold, down again (twips, by ticks).
#pragma once
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>

namespace kovani {

class TipNotice : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kSize{3825, 2115};
    static constexpr int kStep = 50;
    static constexpr qint16 kHoldTicks = 600;
    static constexpr int kMargin = 40;

    struct Screen {
        int width = 0;   // twips
        int height = 0;  // twips
        int taskbar = 0; // TaskbarHeight(), twips
    };

    explicit TipNotice(QObject* parent = nullptr);

    // Where the screen's size and the task bar's height come from; read at every step.
    void setScreenSource(std::function<Screen()> source) { m_screen = std::move(source); }

    // text = notice + TAB + link; the link is empty, "V" + visitor number or an "http://" address.
    void OpenTip(const QString& text);
    void CloseTip();
    // Closing the window only hides it below the screen; the state survives for the next notice.
    void hideBelowScreen();
    // A click on the text; the notice stays.
    void clickText();

    // Animation timer, 10 ms, off at creation.
    QTimer Timer1;
    void Timer1Tick();

    bool loaded() const { return m_loaded; }
    bool slidingIn() const { return m_slidingIn; }
    qint16 holdCounter() const { return m_hold; }
    const QString& text() const { return m_text; }
    const QString& link() const { return m_link; }
    bool showsLink() const { return !m_link.isEmpty(); }
    QPoint position() const { return m_position; }
    bool visible() const { return m_visible; }

Q_SIGNALS:
    // Text, link style, position or visibility changed.
    void changed();
    void openVisitorRequested(const QString& key);
    void openAddressRequested(const QString& address);

private:
    Screen screen() const;

    std::function<Screen()> m_screen;
    bool m_loaded = false;
    bool m_slidingIn = false;
    qint16 m_hold = 0;
    QString m_text;
    QString m_link;
    QPoint m_position;
    bool m_visible = false;
};

} // namespace kovani

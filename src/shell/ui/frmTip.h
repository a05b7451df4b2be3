// The pop-up notice "系统提示": a thin window that follows TipNotice's state.
#pragma once
#include "shell/TipNotice.h"

#include <QWidget>

class QLabel;

namespace kovani {

class frmTip : public QWidget {
    Q_OBJECT
public:
    explicit frmTip(QWidget* parent = nullptr);

    // Both only forward to TipNotice; the window changes through its changed signal.
    void OpenTip(const QString& text) { m_notice.OpenTip(text); }
    void CloseTip() { m_notice.CloseTip(); }
    TipNotice& notice() { return m_notice; }

    QLabel* Msg = nullptr;

Q_SIGNALS:
    void openVisitorRequested(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    double dotsPerInch() const;
    TipNotice::Screen currentScreen() const;

    TipNotice m_notice;
    // The last client size applied; follow() compares against it.
    QSize m_placedSize;
};

} // namespace kovani

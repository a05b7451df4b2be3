/*
 * Shows a conversation in a web view. The template is read once from the resources and loaded
 * against the web host's address. Each printed line becomes a script run in the client's script
 * world. Until the first load after loadTemplate finishes, scripts are queued, then run in order
 * before ready is emitted.
 */
#include "chat/ui/TranscriptView.h"

#include "chat/ui/TranscriptPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace kovani {

const QString& TranscriptView::templateHtml() {
    // The resource is read once per process. If it cannot be opened, the template is an empty
    // string and an empty page is loaded.
    static const QString html = [] {
        QFile file(QStringLiteral(":/templates/chat.html"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return html;
}

TranscriptView::TranscriptView(QWidget* parent) : QWebEngineView(parent), m_page(new TranscriptPage(this)) {
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // Only the first load after loadTemplate counts. The queue is taken empty by std::exchange
        // before its scripts run.
        if (m_ready) return;
        m_ready = true;
        for (const QString& script : std::exchange(m_waiting, {}))
            runClientScript(script);
        Q_EMIT ready();
    });
}

void TranscriptView::loadTemplate(const QString& webBase) {
    // After a reload, lines printed before the new template finishes are queued again rather than
    // run against the old page.
    m_ready = false;
    m_page->loadDocument(templateHtml(), QUrl(webBase));
}

void TranscriptView::PrintChat(const QString& str, const QString& classname) {
    if (str.isEmpty()) return;
    // The texts travel as JSON literals, so nothing in them can change the script itself.
    const QString args =
        QString::fromUtf8(QJsonDocument(QJsonArray{str, classname}).toJson(QJsonDocument::Compact));
    // innerHTML takes the line as markup. The class is set only when it is not empty, and the page
    // scrolls to its bottom after each line.
    const QString script =
        QStringLiteral("(function(a){var d=document.createElement('div');if(a[1])d.className=a[1];"
                       "d.innerHTML=a[0];document.body.appendChild(d);"
                       "var s=document.scrollingElement||document.body;s.scrollTop=s.scrollHeight;})(") +
        args + QStringLiteral(");");
    if (!m_ready) {
        m_waiting.append(script);
        return;
    }
    runClientScript(script);
}

void TranscriptView::runClientScript(const QString& script,
                                     const std::function<void(const QVariant&)>& callback) {
    // The callback form is used only when a callback was given; otherwise the result is discarded.
    if (callback)
        page()->runJavaScript(script, kClientWorld, callback);
    else
        page()->runJavaScript(script, kClientWorld);
}

} // namespace kovani

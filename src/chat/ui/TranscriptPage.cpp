#include "chat/ui/TranscriptPage.h"

#include <QAction>
#include <QWebEngineSettings>

namespace kovani {

TranscriptPage::TranscriptPage(QObject* parent) : QWebEnginePage(parent) {
    // Message text is markup from visitors: nothing in it may run. The client changes the document
    // from its own script world, which this switch does not affect.
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    action(QWebEnginePage::Reload)->setEnabled(false);
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
}

void TranscriptPage::loadDocument(const QString& html, const QUrl& baseUrl) {
    m_loading = true;
    setHtml(html, baseUrl);
}

bool TranscriptPage::acceptNavigationRequest(const QUrl&, NavigationType type, bool isMainFrame) {
    return m_loading && isMainFrame && type == NavigationTypeTyped;
}

} // namespace kovani

// The page of a transcript view: runs no page script and follows no link, form or refresh.
#pragma once
#include <QWebEnginePage>

namespace kovani {

class TranscriptPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TranscriptPage(QObject* parent = nullptr);

    // Loads the document; the only navigation the page ever accepts is the one this starts.
    void loadDocument(const QString& html, const QUrl& baseUrl);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool m_loading = false;
};

} // namespace kovani

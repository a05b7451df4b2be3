// The HTML transcript of a conversation (Web1): the template page, lines appended as div elements.
#pragma once
#include <QStringList>
#include <QWebEngineView>

#include <functional>

namespace kovani {

class TranscriptPage;

class TranscriptView : public QWebEngineView {
    Q_OBJECT
public:
    // The script world in which the client edits the document; page script (switched off) has another.
    static constexpr quint32 kClientWorld = 1;

    explicit TranscriptView(QWidget* parent = nullptr);

    // The transcript template that the program carries.
    static const QString& templateHtml();

    // Loads the template; `ready` follows once it is in place. Relative addresses of the style sheet
    // (images/...) resolve against `webBase`, the service's web host.
    void loadTemplate(const QString& webBase);
    bool isReady() const { return m_ready; }

    // Appends a div with this inner HTML (and class, when not empty) and scrolls to the bottom. Lines
    // printed before the template is ready are kept and printed when it is.
    void PrintChat(const QString& str, const QString& classname);
    // Runs script in the client's world; the callback gets the result.
    void runClientScript(const QString& script, const std::function<void(const QVariant&)>& callback = {});

Q_SIGNALS:
    void ready();

private:
    TranscriptPage* m_page;
    bool m_ready = false;
    QStringList m_waiting;
};

} // namespace kovani

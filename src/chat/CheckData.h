// The completion handler of one upload: preview, confirmation and the frame to the visitor.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace kovani {

class ChatSession;

class CheckData : public QObject {
    Q_OBJECT
public:
    // Posts the upload; nullptr when the file cannot be read or is empty. The handler deletes itself once
    // the request has finished.
    static CheckData* start(QNetworkAccessManager& network, const QString& url, const QString& path,
                            const QString& kind, ChatSession* window);

    QNetworkReply* oDoc = nullptr;
    // The window that started the upload; null once it has closed, and then the answer is dropped.
    QPointer<ChatSession> MyDlg;
    QString FileTitle;
    QString DataType;

    // Acts on the finished request.
    void finished();
    // Acts on the status and answer text of a finished request.
    void handleAnswer(int status, const QString& answer);
};

} // namespace kovani

/*
 * Waits for one status-channel reply to finish, decodes its body with the declared character set
 * when the status is 200, and passes reply, status and text to the channel; the handler is a child
 * of the reply, so deleting the reply afterwards removes it too.
 */
#include "connection/CheckPostData.h"

#include "connection/StatusChannel.h"

#include <QNetworkReply>
#include <QStringDecoder>

namespace kovani {

CheckPostData::CheckPostData(StatusChannel& channel, QNetworkReply* request)
    : QObject(request), oDoc(request), m_channel(channel) {
    connect(request, &QNetworkReply::finished, this, &CheckPostData::Kovani);
}

void CheckPostData::Kovani() {
    // The QPointer is null when the reply was deleted before this runs.
    if (!oDoc || !oDoc->isFinished()) return;
    const int status = oDoc->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString text;
    if (status == 200) {
        const QByteArray body = oDoc->readAll();
        // The answer's own character set, UTF-8 when it declares none.
        QByteArray charset = "UTF-8";
        const QByteArray contentType = oDoc->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const qsizetype at = contentType.toLower().indexOf("charset=");
        if (at >= 0) {
            // The offset found in the lowered copy fits the original, as lowering keeps the
            // length: "text/html; Charset=\"GBK\"" yields GBK.
            QByteArray declared = contentType.mid(at + 8);
            const qsizetype end = declared.indexOf(';');
            if (end >= 0) declared.truncate(end);
            declared = declared.trimmed();
            if (declared.startsWith('"') && declared.endsWith('"') && declared.size() >= 2)
                declared = declared.mid(1, declared.size() - 2);
            // An unknown name keeps UTF-8.
            if (QStringDecoder(declared.constData()).isValid()) charset = declared;
        }
        QStringDecoder decoder(charset.constData());
        text = decoder.decode(body);
    }
    m_channel.answerArrived(oDoc, status, text);
    oDoc->deleteLater();
}

} // namespace kovani

/*
 * Posts one upload and turns the host's answer into chat actions. start builds the request through
 * UploadRequest, posts it and makes the handler a child of the reply, so the two are deleted
 * together. finished reads the status and body, schedules the reply for deletion and passes both
 * to handleAnswer. For a file, handleAnswer reports the transfer and sends a file frame. For a
 * picture, it shows a preview and asks before sending the image frame.
 */
#include "chat/CheckData.h"

#include "chat/ChatSession.h"
#include "chat/UploadRequest.h"
#include "common/MessageBoxes.h"
#include "startup/Client.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kovani {

CheckData* CheckData::start(QNetworkAccessManager& network, const QString& url, const QString& path,
                            const QString& kind, ChatSession* window) {
    const std::optional<UploadRequest> request = UploadRequest::build(url, path, kind);
    if (!request) return nullptr;
    QNetworkRequest post(request->address);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));

    auto* handler = new CheckData;
    handler->MyDlg = window;
    handler->FileTitle = request->fileTitle;
    handler->DataType = kind;
    handler->oDoc = network.post(post, request->body);
    // Parenting the handler to the reply ties their lifetimes: the deleteLater in finished also
    // disposes of the handler.
    handler->setParent(handler->oDoc);
    connect(handler->oDoc, &QNetworkReply::finished, handler, &CheckData::finished);
    return handler;
}

void CheckData::finished() {
    const int status = oDoc->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString answer = QString::fromUtf8(oDoc->readAll());
    oDoc->deleteLater();
    handleAnswer(status, answer);
}

void CheckData::handleAnswer(int status, const QString& answer) {
    // A status other than 200, or a window that has closed, drops the answer without any message.
    if (status != 200 || !MyDlg) return;
    ChatSession& dlg = *MyDlg;
    // A failed upload answers with its reason as text, and the operator sees that text as it is.
    if (!answer.startsWith(QLatin1String("OK"))) {
        dlg.client().boxes().message(answer, QStringLiteral("Tesalo"), MessageBoxes::Icon::None);
        return;
    }
    const QString address = answer.mid(2);
    if (DataType == QLatin1String("file")) {
        dlg.PrintChat(QStringLiteral("文件 “") + FileTitle + QStringLiteral("” 发送成功"),
                      QStringLiteral("im_info"));
        // The stored name is the text after the last "/". With no "/", lastIndexOf gives -1 and
        // the whole address is kept.
        const QString storedName = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
        // The file frame is "14", the stored name and the file's own name, separated by TABs.
        dlg.SendToVisitor(QStringLiteral("14\t") + storedName + QLatin1Char('\t') + FileTitle);
        return;
    }
    const bool screenshot = DataType == QLatin1String("catch");
    // Any kind other than "file", "image" or "catch" ends here, and nothing is printed.
    if (!screenshot && DataType != QLatin1String("image")) return;
    const QString img = QStringLiteral("<img src=\"") + address + QStringLiteral("\">");
    dlg.PrintChat(QStringLiteral("您  ") + ChatSession::Time(), QStringLiteral("im_to"));
    dlg.PrintChat(img, QStringLiteral("im_content"));
    const bool send =
        dlg.client().boxes().okCancel(screenshot ? QStringLiteral("已生成截屏预览，是否发送给对方？")
                                                 : QStringLiteral("已生成图像预览，是否发送给对方？"),
                                      QStringLiteral("确认"), MessageBoxes::Icon::Question);
    // The question is modal: the window may have closed while it was open.
    if (!MyDlg) return;
    if (!send) {
        dlg.PrintChat(screenshot ? QStringLiteral("您取消了所发送的截屏")
                                 : QStringLiteral("您取消了所发送的图像"),
                      QStringLiteral("im_info"));
        return;
    }
    // Only a confirmed picture goes into the history, and then it goes to the visitor as a
    // "03\t-1\t" frame carrying the same img markup.
    dlg.AddNode(QStringLiteral("im_to"), QStringLiteral("您"), QDateTime::currentDateTime(), img);
    dlg.SendToVisitor(QStringLiteral("03\t-1\t") + img);
}

} // namespace kovani

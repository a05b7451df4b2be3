#include "chat/UploadRequest.h"

#include <QFile>

namespace kovani {

QString UploadRequest::titleOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

std::optional<UploadRequest> UploadRequest::build(const QString& url, const QString& path,
                                                  const QString& kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;

    UploadRequest request;
    request.fileTitle = titleOf(path);
    request.kind = kind;
    const bool picture = kind == QLatin1String("image") || kind == QLatin1String("catch");
    const QString token = picture ? QStringLiteral("pic") : QStringLiteral("file");
    // The type is cut from the path as it is: ".jpeg" gives "peg".
    request.address = QUrl(url + QStringLiteral("api/getfile.php?token=") + token +
                           QStringLiteral("&filetype=") + path.right(3));
    // The host reads the Base64 text as it is sent, "+", "/" and "=" included.
    request.body = QByteArray("&filedata=") + bytes.toBase64();
    return request;
}

} // namespace kovani

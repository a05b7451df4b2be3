// The upload of a picture or file to the web host: address and body of the POST request.
#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace kovani {

struct UploadRequest {
    QUrl address;
    QByteArray body;
    QString fileTitle; // the file's own name
    QString kind;      // "image", "catch" or "file"

    // Reads the file; nothing when it cannot be read or is empty. `url` is the web base address ending in
    // "/".
    static std::optional<UploadRequest> build(const QString& url, const QString& path, const QString& kind);
    // The file's name: the part of the path after its last separator.
    static QString titleOf(const QString& path);
};

} // namespace kovani

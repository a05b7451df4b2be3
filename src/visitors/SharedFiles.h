// Maps a GET path of the listener to a file: "/" is the share listing, anything else lies inside share.
#pragma once
#include <QString>

namespace kovani {

class SharedFiles {
public:
    explicit SharedFiles(QString appFolder);

    // The full local path of the file to serve; empty when the path names no regular file inside the
    // share folder ("..", absolute paths and links that lead out of the folder included).
    QString resolve(const QString& path) const;
    // Whether `localPath` is the share listing, which is served without a line in share.log.
    bool isListing(const QString& localPath) const;

    QString listingPath() const;
    QString shareFolder() const;

private:
    QString m_appFolder;
};

} // namespace kovani

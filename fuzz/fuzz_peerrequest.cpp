// Fuzzes what the listener makes of a read: the request kind, the GET path, and the file it leads to,
// which must be the share listing or lie inside the share folder.
#include "common/Gbk.h"
#include "visitors/PeerRequest.h"
#include "visitors/SharedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

using namespace kovani;

namespace {

struct ShareFixture {
    QTemporaryDir app;
    SharedFiles shared{app.path()};
    QString shareRoot;

    ShareFixture() {
        QDir().mkpath(app.filePath("share/sub"));
        QDir().mkpath(app.filePath("Plugins"));
        for (const char* name : {"share/a.txt", "share/sub/b.txt", "Plugins/share.xml", "secret.txt"}) {
            QFile file(app.filePath(name));
            if (file.open(QIODevice::WriteOnly)) file.write("x");
        }
        QFile::link(app.filePath("secret.txt"), app.filePath("share/out.txt"));
        QFile::link(app.path(), app.filePath("share/up"));
        shareRoot = QFileInfo(app.filePath("share")).canonicalFilePath() + QLatin1Char('/');
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ShareFixture fixture;
    const QString text = fromGbk(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const PeerRequest request = PeerRequest::classify(text);
    if (request.kind != PeerRequest::Kind::Get) return 0;
    const QString local = fixture.shared.resolve(request.path);
    if (local.isEmpty() || fixture.shared.isListing(local)) return 0;
    if (!QFileInfo(local).canonicalFilePath().startsWith(fixture.shareRoot)) std::abort();
    return 0;
}

#include "connection/KeyFile.h"

#include "common/Gbk.h"
#include "common/Md5.h"
#include "common/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

namespace kovani {

std::optional<QString> ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        lines.append(fromGbk(line));
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return lines.join(QStringLiteral("\r\n"));
}

bool SaveTextFile(const QString& path, const QString& text) {
    return SaveFileAtomically(path, toGbk(text) + "\r\n");
}

QString MakeRandomKey(int length, const QString& diskSerial) {
    QString key = MD5(diskSerial + QDateTime::currentDateTime().toString(Qt::TextDate));
    // The key stands for the account, so its characters come from the system's secure generator rather
    // than a generator seeded from the clock.
    QRandomGenerator& random = *QRandomGenerator::system();
    while (key.size() < length) {
        const char32_t code = char32_t(random.bounded(35, 97));
        if (code == U'&' || code == U'\'') continue;
        key.append(QChar(code));
    }
    return key.left(length);
}

} // namespace kovani

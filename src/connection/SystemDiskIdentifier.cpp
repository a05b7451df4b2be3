/*
 * Reads the identity of this machine's disks from the kernel. disks() lists the whole-disk names
 * found in the block folder and orders them, and ReadDiskIdentify picks one by index from that
 * list. It first asks the device node for ATA identify data and, when that fails or carries no
 * serial, reads the serial and model files that sysfs exposes. firstDiskSerial adds one more
 * fallback, an environment variable, used only when the base class finds no serial at all.
 */
#include "connection/SystemDiskIdentifier.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kovani {

namespace {

// Returns at most the first 256 bytes, as Latin-1 with surrounding whitespace trimmed; a file that
// cannot be opened gives an empty string, which the callers treat as absent.
QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.read(256)).trimmed();
}

} // namespace

SystemDiskIdentifier::SystemDiskIdentifier(QString sysBlock, QString dev)
    : m_sysBlock(std::move(sysBlock)), m_dev(std::move(dev)) {}

QStringList SystemDiskIdentifier::disks() const {
    // Partitions and other devices fail the match: sda1, nvme0n1p1 and loop0 are skipped, while
    // sda and nvme0n1 are kept.
    static const QRegularExpression wholeDisk(
        QStringLiteral("^(sd[a-z]+|hd[a-z]+|vd[a-z]+|xvd[a-z]+|nvme\\d+n\\d+)$"));
    QStringList names;
    const QStringList entries = QDir(m_sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : entries)
        if (wholeDisk.match(name).hasMatch()) names.append(name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b; // sdz before sdaa
    });
    return names;
}

std::optional<AtaIdentify> SystemDiskIdentifier::ReadDiskIdentify(int drive) {
    if (drive < 0 || drive >= kDrives) return std::nullopt;
    const QStringList names = disks();
    // The list is read again on each call, so an index refers to the disk order at the moment of
    // the call.
    if (drive >= names.size()) return std::nullopt;
    if (auto identify = identifyByIoctl(names[drive])) return identify;
    return identifyBySysfs(names[drive]);
}

QString SystemDiskIdentifier::firstDiskSerial() {
    const QString serial = DiskIdentifier::firstDiskSerial();
    if (!serial.isEmpty()) return serial;
    return qEnvironmentVariable(kSerialOverrideVariable).trimmed();
}

std::optional<AtaIdentify> SystemDiskIdentifier::identifyByIoctl(const QString& disk) const {
    const QByteArray path = QFile::encodeName(m_dev + QLatin1Char('/') + disk);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char data[512] = {};
    const int result = ::ioctl(fd, HDIO_GET_IDENTITY, data);
    ::close(fd);
    if (result != 0) return std::nullopt;
    // The kernel has already put the text fields of this copy into reading order.
    std::optional<AtaIdentify> identify = AtaIdentify::parse(
        QByteArrayView(reinterpret_cast<const char*>(data), sizeof data), AtaIdentify::TextOrder::Reading);
    // An identity without a serial counts as a failure, so the sysfs files still get their turn.
    if (!identify || identify->serial.isEmpty()) return std::nullopt;
    return identify;
}

std::optional<AtaIdentify> SystemDiskIdentifier::identifyBySysfs(const QString& disk) const {
    const QString base = m_sysBlock + QLatin1Char('/') + disk;
    AtaIdentify identify;
    identify.serial = readSmallFile(base + QStringLiteral("/device/serial"));
    if (identify.serial.isEmpty()) identify.serial = readSmallFile(base + QStringLiteral("/serial"));
    if (identify.serial.isEmpty()) return std::nullopt;
    identify.model = readSmallFile(base + QStringLiteral("/device/model"));
    return identify;
}

} // namespace kovani

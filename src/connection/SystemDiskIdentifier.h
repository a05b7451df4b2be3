// The disks of this machine: ATA identify through HDIO_GET_IDENTITY, else the serial that sysfs reports.
#pragma once
#include "connection/DiskIdentifier.h"

#include <QStringList>

namespace kovani {

class SystemDiskIdentifier : public DiskIdentifier {
public:
    // `sysBlock` is the folder that lists the block devices, `dev` the one that holds their nodes.
    explicit SystemDiskIdentifier(QString sysBlock = QStringLiteral("/sys/block"),
                                  QString dev = QStringLiteral("/dev"));

    std::optional<AtaIdentify> ReadDiskIdentify(int drive) override;
    QString firstDiskSerial() override;

    // Whole disks in name order (sd*, hd*, vd*, nvme*, ...), without loop, RAM and mapper devices.
    QStringList disks() const;

    // A serial for machines without a readable disk (containers, CI), taken when no drive gives one.
    static constexpr const char* kSerialOverrideVariable = "KOVANI_DISK_SERIAL";

private:
    std::optional<AtaIdentify> identifyByIoctl(const QString& disk) const;
    std::optional<AtaIdentify> identifyBySysfs(const QString& disk) const;

    QString m_sysBlock;
    QString m_dev;
};

} // namespace kovani

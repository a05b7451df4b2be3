/*
 * Turns the identify fields of a drive into text, and scans the drives for the first usable
 * serial.
 */
#include "connection/DiskIdentifier.h"

namespace kovani {

QString DiskIdentifier::DiskIdentity(int drive, int what) {
    const std::optional<AtaIdentify> identify = ReadDiskIdentify(drive);
    if (!identify) return {};
    if (what == 1) return identify->model;
    if (what == 2) return identify->serial;
    return identify->model + QLatin1Char(',') + identify->serial;
}

QString DiskIdentifier::firstDiskSerial() {
    // Drives are tried from 0 upward; a drive with an empty serial is skipped like one that cannot
    // be read.
    for (int drive = 0; drive < kDrives; ++drive) {
        const QString serial = DiskIdentity(drive, 2);
        if (!serial.isEmpty()) return serial;
    }
    return {};
}

} // namespace kovani

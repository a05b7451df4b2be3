// Reads the model and serial number of the first four disks; tests replace the reading.
#pragma once
#include "connection/AtaIdentify.h"

#include <QString>

#include <optional>

namespace kovani {

class DiskIdentifier {
public:
    static constexpr int kDrives = 4;

    virtual ~DiskIdentifier() = default;

    // The identify fields of drive 0..3; nothing when the disk cannot be read.
    virtual std::optional<AtaIdentify> ReadDiskIdentify(int drive) = 0;

    // what 1: model, 2: serial, anything else model + "," + serial; empty when the disk cannot be read.
    QString DiskIdentity(int drive, int what);
    // The serial of the first of drives 0 to 3 that gives one; empty when none does.
    virtual QString firstDiskSerial();
};

} // namespace kovani

// The text fields of a disk's ATA IDENTIFY data: two characters per 16-bit word, bytes swapped.
#pragma once
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kovani {

struct AtaIdentify {
    static constexpr int kUsedBytes = 256;
    static constexpr int kSerialOffset = 20, kSerialLength = 20;
    static constexpr int kFirmwareOffset = 46, kFirmwareLength = 8;
    static constexpr int kModelOffset = 54, kModelLength = 40;

    QString model;  // surrounding blanks removed
    QString serial; // surrounding blanks removed

    // How the text fields are stored: as the drive sends them (two characters per word, bytes swapped),
    // or already in reading order (as the Linux HDIO_GET_IDENTITY ioctl hands them out).
    enum class TextOrder { SwappedWords, Reading };

    // Nothing when fewer than the 256 used bytes are given.
    static std::optional<AtaIdentify> parse(QByteArrayView data, TextOrder order = TextOrder::SwappedWords);
};

} // namespace kovani

/*
 * Pulls the serial and model texts out of raw ATA IDENTIFY bytes, undoing the per-word byte swap
 * when asked, decoding them as GBK and trimming the padding.
 */
#include "connection/AtaIdentify.h"

#include "common/Gbk.h"

namespace kovani {

namespace {

QString fieldText(QByteArrayView data, int offset, int length, AtaIdentify::TextOrder order) {
    // parse has already checked for 256 bytes, which covers every offset plus length used here.
    QByteArray bytes(data.data() + offset, length);
    // Swapping each pair turns stored "oMed" into "Mode".
    if (order == AtaIdentify::TextOrder::SwappedWords)
        for (int i = 0; i + 1 < length; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    // A field shorter than its room is padded with NULs by some drives.
    bytes.replace('\0', ' ');
    return fromGbk(bytes).trimmed();
}

} // namespace

std::optional<AtaIdentify> AtaIdentify::parse(QByteArrayView data, TextOrder order) {
    if (data.size() < kUsedBytes) return std::nullopt;
    AtaIdentify identify;
    identify.serial = fieldText(data, kSerialOffset, kSerialLength, order);
    identify.model = fieldText(data, kModelOffset, kModelLength, order);
    return identify;
}

} // namespace kovani

/*
 * Encodes outgoing frames as GBK bytes with the separator each carrier expects.
 */
#include "connection/FrameFormat.h"

#include "common/Gbk.h"

namespace kovani::FrameFormat {

QByteArray relay(QStringView frame, QStringView number) {
    QByteArray out = toGbk(frame);
    out.append('\t').append(toGbk(number));
    return out;
}

QByteArray direct(QStringView frame) {
    QByteArray out = toGbk(frame);
    out.append('\0');
    return out;
}

QByteArray hello(QStringView userId) {
    // Account 12345 gives the bytes "99\t1\t12345".
    return QByteArray("99\t1\t") + toGbk(userId);
}

} // namespace kovani::FrameFormat

/*
 * Hashes the GBK bytes of the text, returning lower-case hexadecimal.
 */
#include "common/Md5.h"

#include "common/Gbk.h"

#include <QCryptographicHash>

namespace kovani {

QString MD5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(toGbk(text), QCryptographicHash::Md5).toHex());
}

} // namespace kovani

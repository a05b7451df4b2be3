// MD5 digest of a text's GBK bytes, as 32 lower-case hexadecimal characters.
#pragma once
#include <QString>

namespace kovani {
QString MD5(const QString& text);
}

// GBK (code page 936) conversion used for everything that leaves or enters the client as bytes.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kovani {

// Characters without a GBK form become "?", as the wire and the stored files expect.
QByteArray toGbk(QStringView text);
// Invalid byte sequences decode to U+FFFD; decoding never fails.
QString fromGbk(QByteArrayView bytes);

} // namespace kovani

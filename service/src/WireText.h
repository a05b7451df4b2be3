// Text conventions of the wire: GBK bytes on the sockets, TAB-joined fields, GBK percent-coding.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovani::service {

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// Fields can hold neither TAB nor NUL; line breaks are dropped too so a field stays one line.
QString cleanField(const QString& text);
QString joinFrame(const QStringList& fields);

// A frame as the relay and the poll carry it: the visitor number as the last field, except for the
// online frame "02", which names the visitor in its field 2.
QString relayForm(const QString& visitor, const QString& frame);

// Every byte of the GBK form that is not an ASCII letter or digit becomes %XX.
QString percentEncodeGbk(const QString& text);
// %XX sequences are taken as GBK bytes; anything else is kept as it is.
QString percentDecodeGbk(const QString& text);

} // namespace kovani::service

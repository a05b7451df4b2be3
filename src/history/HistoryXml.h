// History files as bytes: GB2312-declared XML in, and out with every character kept.
#pragma once
#include <QByteArray>
#include <QDomDocument>

namespace kovani {

class HistoryXml {
public:
    // False when the bytes are not a well-formed document whose element is "root".
    static bool parse(const QByteArray& bytes, QDomDocument& document);
    // Message text goes into CDATA; characters GB2312 cannot hold are written as character references
    // outside it, so they survive the declared encoding.
    static QByteArray serialize(const QDomDocument& document);
};

} // namespace kovani

// Small stateless text helpers: GBK percent-coding, URL splitting, regex replace, size and time texts.
#pragma once
#include <QString>

namespace kovani {

QString UrlEncode(QStringView text);
QString UrlDecode(const QString& text);

struct UrlParts {
    QString host; // with ":port" when the address names one
    QString path; // from the first "/" after the host
};
UrlParts SplitUrl(const QString& url);

// ECMAScript-style pattern, case-insensitive, every match replaced; "$1".."$9" name captured groups.
QString RegexReplace(const QString& pattern, const QString& replacement, const QString& source);

QString FormatSize(double bytes);
QString FormatTime(qint32 seconds);

} // namespace kovani

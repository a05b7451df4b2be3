// What the desktop shell may be asked to open: web addresses (http, https) and folders of the client.
#pragma once
#include <QString>
#include <QUrl>

namespace kovani {

// The address to open, or an invalid QUrl when the target is refused.
QUrl shellTargetUrl(const QString& target, const QString& appFolder);

} // namespace kovani

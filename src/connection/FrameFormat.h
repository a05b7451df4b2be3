// The outgoing forms of a frame on each carrier, as GBK bytes.
#pragma once
#include <QByteArray>
#include <QStringView>

namespace kovani::FrameFormat {

// On the relay: frame + TAB + visitor number, nothing after it.
QByteArray relay(QStringView frame, QStringView number);
// On a direct connection: frame + NUL.
QByteArray direct(QStringView frame);
// The relay's greeting after a connect: "99" TAB "1" TAB account number.
QByteArray hello(QStringView userId);

} // namespace kovani::FrameFormat

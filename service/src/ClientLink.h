// The way frames reach an operator's client: the relay connection or the direct bridge.
#pragma once
#include <QObject>
#include <QString>

namespace kovani::service {

class ClientLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // frame: code and fields joined by TAB, without the visitor number; visitor empty for frames
    // that are not about a visitor.
    virtual void sendToClient(const QString& visitor, const QString& frame) = 0;
    virtual void closeLink() = 0;
};

} // namespace kovani::service

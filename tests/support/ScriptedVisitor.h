// Speaks to the service's im.php the way the embed script in a visitor's browser does.
#pragma once
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

namespace kovani::test {

class ScriptedVisitor {
public:
    explicit ScriptedVisitor(QString baseUrl) : m_base(std::move(baseUrl)) {}

    // Reports the visitor online on the page of account id; extra fields go into the request
    // (referrer, page, title, chat, ...). Returns the HTTP status.
    int online(const QString& id, const QJsonObject& extra = {});
    int send(const QString& code, const QString& text = {});
    // One long poll; returns the frames it brought (empty on timeout). status: the HTTP status.
    QList<QStringList> poll(int* status = nullptr);
    int leave();
    int upload(const QString& name, const QByteArray& bytes);

    QString vid;
    QString token;

private:
    int postJson(const QString& mod, const QJsonObject& body, QJsonObject* answer = nullptr);

    QString m_base;
    QNetworkAccessManager m_network;
};

} // namespace kovani::test

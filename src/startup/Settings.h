// The options of section Config of Setting.ini, held in memory while the client runs.
#pragma once
#include <QString>

namespace kovani {

struct Settings {
    QString Url;
    QString DialogCss;
    qint16 AutoTip = 1;
    qint16 AutoRun = 0;
    qint16 AutoUpdate = 1;
    qint16 AutoDialogMsg = 1;
    qint16 AutoDialogAgree = 0;
    qint16 AutoDialogNotAgree = 0;
    qint16 AutoDialogHit = 0;
    qint16 AutoHide = 1;
    qint16 PlaySound = 1;
    QString Skin = QStringLiteral("Office2007");
    qint16 SendKey = 1;
    qint16 OpenRight = 1;
    qint32 Port = 2817;

    static constexpr qint32 kDefaultPort = 2817;
    static QString fileIn(const QString& appFolder);

    static Settings load(const QString& appFolder);
    // Writes the fourteen saved keys in their order; Url is never written.
    void save(const QString& appFolder) const;
};

} // namespace kovani

#include "startup/Settings.h"

#include "common/IniFile.h"

#include <QFileInfo>

#include <limits>

namespace kovani {

namespace {

const QString kSection = QStringLiteral("Config");

template <typename Int> Int readNumber(const QString& key, const QString& file) {
    bool ok = false;
    const qlonglong v = ReadIni(kSection, key, file).toLongLong(&ok);
    if (!ok || v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return 0;
    return Int(v);
}

} // namespace

QString Settings::fileIn(const QString& appFolder) {
    return appFolder + QStringLiteral("/Setting.ini");
}

Settings Settings::load(const QString& appFolder) {
    const QString file = fileIn(appFolder);
    Settings s;
    s.Url = ReadIni(kSection, QStringLiteral("Url"), file);
    s.DialogCss = ReadIni(kSection, QStringLiteral("DialogCss"), file);
    if (!QFileInfo::exists(file)) return s;

    s.AutoTip = readNumber<qint16>(QStringLiteral("AutoTip"), file);
    s.AutoRun = readNumber<qint16>(QStringLiteral("AutoRun"), file);
    s.AutoUpdate = readNumber<qint16>(QStringLiteral("AutoUpdate"), file);
    s.AutoDialogMsg = readNumber<qint16>(QStringLiteral("AutoDialogMsg"), file);
    s.AutoDialogAgree = readNumber<qint16>(QStringLiteral("AutoDialogAgree"), file);
    s.AutoDialogNotAgree = readNumber<qint16>(QStringLiteral("AutoDialogNotAgree"), file);
    s.AutoDialogHit = readNumber<qint16>(QStringLiteral("AutoDialogHit"), file);
    s.AutoHide = readNumber<qint16>(QStringLiteral("AutoHide"), file);
    s.PlaySound = readNumber<qint16>(QStringLiteral("PlaySound"), file);
    s.Skin = ReadIni(kSection, QStringLiteral("Skin"), file);
    s.SendKey = readNumber<qint16>(QStringLiteral("SendKey"), file);
    s.OpenRight = readNumber<qint16>(QStringLiteral("OpenRight"), file);
    s.Port = readNumber<qint32>(QStringLiteral("Port"), file);
    if (s.Port == 0) s.Port = kDefaultPort;
    return s;
}

void Settings::save(const QString& appFolder) const {
    const QString file = fileIn(appFolder);
    const auto num = [](qint32 v) { return QString::number(v); };
    const std::pair<const char*, QString> entries[] = {
        {"DialogCss", DialogCss},
        {"AutoTip", num(AutoTip)},
        {"AutoRun", num(AutoRun)},
        {"AutoUpdate", num(AutoUpdate)},
        {"AutoDialogMsg", num(AutoDialogMsg)},
        {"AutoDialogAgree", num(AutoDialogAgree)},
        {"AutoDialogNotAgree", num(AutoDialogNotAgree)},
        {"AutoDialogHit", num(AutoDialogHit)},
        {"AutoHide", num(AutoHide)},
        {"PlaySound", num(PlaySound)},
        {"Skin", Skin},
        {"SendKey", num(SendKey)},
        {"OpenRight", num(OpenRight)},
        {"Port", num(Port)},
    };
    for (const auto& [key, value] : entries)
        WriteIni(kSection, QString::fromLatin1(key), value, file);
}

} // namespace kovani

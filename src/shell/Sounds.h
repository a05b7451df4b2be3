// PlayWav: a sound by name, from the sound folder when a file of that name exists, else built in.
#pragma once
#include <QString>

namespace kovani {

class SoundOutput;
struct Settings;

class Sounds {
public:
    Sounds(const Settings& settings, const QString& appFolder, SoundOutput& output);

    void PlayWav(const QString& name);

    // The built-in clip of a name ("msg", "online", "system", "ring", "snapshot"): its resource number
    // (101 to 105) and path; 0 and empty for any other name.
    static qint16 builtInNumber(const QString& name);
    static QString builtInResource(const QString& name);

private:
    const Settings& m_settings;
    QString m_appFolder;
    SoundOutput& m_output;
};

} // namespace kovani

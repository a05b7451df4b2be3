/*
 * Plays a named sound only when the settings allow it: a matching file in the sound folder wins
 * and plays in the background, otherwise a built-in clip is read from resources and played to its
 * end.
 */
#include "shell/Sounds.h"

#include "shell/SoundOutput.h"
#include "startup/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace kovani {

namespace {
const char* const kBuiltIn[] = {"msg", "online", "system", "ring", "snapshot"};
}

Sounds::Sounds(const Settings& settings, const QString& appFolder, SoundOutput& output)
    : m_settings(settings), m_appFolder(appFolder), m_output(output) {}

qint16 Sounds::builtInNumber(const QString& name) {
    // Numbers follow the table order from 101, so "msg" gives 101 and "snapshot" 105.
    for (qint16 i = 0; i < qint16(std::size(kBuiltIn)); ++i)
        if (name == QLatin1String(kBuiltIn[i])) return qint16(101 + i);
    return 0;
}

QString Sounds::builtInResource(const QString& name) {
    if (builtInNumber(name) == 0) return {};
    return QStringLiteral(":/sounds/%1.wav").arg(name);
}

void Sounds::PlayWav(const QString& name) {
    if (m_settings.PlaySound == 0) return;
    const QString file = m_appFolder + QStringLiteral("/sound/") + name + QStringLiteral(".wav");
    if (QFileInfo::exists(file)) {
        m_output.playFileAsync(file);
        return;
    }
    const QString resource = builtInResource(name);
    // A built-in clip is dropped rather than queued while another sound plays, because
    // playClipSync only returns once the clip ends.
    if (resource.isEmpty() || m_output.isPlaying()) return;
    QFile clip(resource);
    if (!clip.open(QIODevice::ReadOnly)) return;
    m_output.playClipSync(clip.readAll());
}

} // namespace kovani

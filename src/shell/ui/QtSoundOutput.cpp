#include "shell/ui/QtSoundOutput.h"

#include "shell/WavClip.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <QUrl>

namespace kovani {

QtSoundOutput::QtSoundOutput() = default;

void QtSoundOutput::playFileAsync(const QString& path) {
    m_file.stop();
    m_file.setSource(QUrl::fromLocalFile(path));
    m_file.play();
}

bool QtSoundOutput::isPlaying() const {
    return m_clipPlaying || m_file.isPlaying();
}

void QtSoundOutput::playClipSync(const QByteArray& wav) {
    const auto clip = WavClip::parse(wav);
    if (!clip) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(clip->sampleRate);
    format.setChannelCount(clip->channels);
    format.setSampleFormat(clip->bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;

    // The clip plays to its end before the call returns; the bound keeps a stalled device from hanging
    // the client.
    const qint64 clipMs = qint64(clip->seconds() * 1000);
    const qint64 limitMs = clipMs + 1500;
    QAudioSink sink(device, format);
    QIODevice* out = sink.start();
    if (!out) return;
    m_clipPlaying = true;
    QElapsedTimer elapsed;
    elapsed.start();
    const QByteArray& samples = clip->samples;
    qsizetype written = 0;
    while (written < samples.size() && elapsed.elapsed() < limitMs) {
        const qint64 room = std::min<qint64>(sink.bytesFree(), samples.size() - written);
        const qint64 n = room > 0 ? out->write(samples.constData() + written, room) : 0;
        if (n > 0)
            written += n;
        else
            QThread::msleep(5);
    }
    // What was handed over still has to reach the speaker: wait out the clip's length and the device's
    // buffer before stopping, so the end is not cut off.
    const qint64 bufferMs = format.durationForBytes(sink.bufferSize()) / 1000;
    while (elapsed.elapsed() < std::min(clipMs + bufferMs, limitMs))
        QThread::msleep(5);
    sink.stop();
    m_clipPlaying = false;
}

} // namespace kovani

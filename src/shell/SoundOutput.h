// The sound device behind PlayWav: files play in the background, built-in clips to their end.
#pragma once
#include <QByteArray>
#include <QString>

namespace kovani {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Returns at once; cuts off a sound still playing; plays nothing when the file cannot be played.
    virtual void playFileAsync(const QString& path) = 0;
    // Returns when the clip (a WAV file's bytes) has ended.
    virtual void playClipSync(const QByteArray& wav) = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace kovani

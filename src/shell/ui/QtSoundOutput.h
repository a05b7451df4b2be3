// Sounds through Qt Multimedia: files in the background, built-in clips played to their end.
#pragma once
#include "shell/SoundOutput.h"

#include <QSoundEffect>

namespace kovani {

class QtSoundOutput : public SoundOutput {
public:
    QtSoundOutput();

    void playFileAsync(const QString& path) override;
    void playClipSync(const QByteArray& wav) override;
    bool isPlaying() const override;

private:
    QSoundEffect m_file;
    bool m_clipPlaying = false;
};

} // namespace kovani

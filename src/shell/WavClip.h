// The format and samples of a PCM WAV file, read from its bytes.
#pragma once
#include <QByteArray>
#include <optional>

namespace kovani {

struct WavClip {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    QByteArray samples;

    double seconds() const;

    // Only uncompressed PCM of 8 or 16 bits; anything else, or a damaged file, gives nothing.
    static std::optional<WavClip> parse(const QByteArray& bytes);
};

} // namespace kovani

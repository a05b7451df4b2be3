/*
 * Walks the RIFF chunks of a WAV file, takes the format from the fmt chunk and the samples from
 * the first data chunk after it, then rejects any format the player cannot take.
 */
#include "shell/WavClip.h"

#include <QtEndian>

namespace kovani {

double WavClip::seconds() const {
    const int frameBytes = channels * bitsPerSample / 8;
    if (frameBytes <= 0 || sampleRate <= 0) return 0.0;
    // Whole frames only: 44101 bytes of 16-bit mono at 22050 Hz give 22050 frames, exactly one
    // second.
    return double(samples.size() / frameBytes) / sampleRate;
}

std::optional<WavClip> WavClip::parse(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    WavClip clip;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(data + at + 4);
        const qsizetype body = at + 8;
        // The declared size is checked against the bytes left after the chunk header before any of
        // its body is read.
        if (size > quint32(bytes.size() - body)) {
            // A data chunk cut short still plays what is there; any other damaged chunk ends the reading.
            if (id != "data") return std::nullopt;
        }
        const qsizetype length = std::min<qsizetype>(size, bytes.size() - body);
        if (id == "fmt ") {
            if (length < 16 || qFromLittleEndian<quint16>(data + body) != 1) return std::nullopt;
            clip.channels = qFromLittleEndian<quint16>(data + body + 2);
            clip.sampleRate = int(qFromLittleEndian<quint32>(data + body + 4));
            clip.bitsPerSample = qFromLittleEndian<quint16>(data + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return std::nullopt;
            clip.samples = bytes.mid(body, length);
            break;
        }
        // Chunk bodies are padded to even length: a 17-byte chunk starting at 12 puts the next
        // header at 12 + 8 + 17 + 1 = 38.
        at = body + length + (length & 1);
    }
    if (!haveFormat || clip.samples.isEmpty() || clip.channels < 1 || clip.channels > 2 ||
        clip.sampleRate <= 0 || (clip.bitsPerSample != 8 && clip.bitsPerSample != 16))
        return std::nullopt;
    return clip;
}

} // namespace kovani

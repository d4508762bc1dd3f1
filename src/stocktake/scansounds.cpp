/*
 * Builds each result's tones as a 16-bit mono PCM WAV at 22050 samples a second. Play writes that
 * WAV once to the temporary folder as scan followed by the result's number, and keeps one
 * QSoundEffect per result in m_effects to replay it. The file and the effect are created on the
 * first Play of a result; later calls only play.
 */
#include "scansounds.h"

#include "data/temppath.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>
#include <cmath>

namespace {

constexpr int SampleRate = 22050;

void appendLe32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void appendLe16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

// found: one high short beep; elsewhere: rising two-tone; unknown: a long low buzz;
// repeated: two short mid beeps
std::vector<std::pair<int, int>> tonesOf(TScanResult result)
{
    switch (result) {
    case TScanResult::Found: return {{1760, 90}};
    case TScanResult::Moved: return {{660, 120}, {990, 160}};
    case TScanResult::Unknown: return {{220, 450}};
    case TScanResult::Duplicate: return {{880, 60}, {0, 60}, {880, 60}};
    case TScanResult::None: break;
    }
    return {};
}

} // namespace

QByteArray TScanSounds::Wave(const std::vector<std::pair<int, int>> &tones)
{
    QByteArray samples;
    for (const auto &[frequency, ms] : tones) {
        // Samples per tone, with the fraction dropped: 22050 × 90 / 1000 = 1984 for the 90 ms
        // found beep.
        const int count = SampleRate * ms / 1000;
        for (int i = 0; i < count; ++i) {
            // a few milliseconds of fade at both ends keep the tone from clicking
            const double fade = std::min({1.0, i / 200.0, (count - i) / 200.0});
            // Half of full scale, so the 16-bit value stays within about ±16383; a zero frequency
            // writes silent samples of the same length.
            const double value = frequency ? std::sin(2 * M_PI * frequency * i / SampleRate) * 0.5 * fade : 0.0;
            appendLe16(samples, quint16(qint16(value * 32767)));
        }
    }
    QByteArray wav("RIFF");
    // The RIFF size counts everything after this field: the 36 bytes of WAVE tag, format chunk and
    // data header, plus the samples.
    appendLe32(wav, quint32(36 + samples.size()));
    wav += "WAVEfmt ";
    appendLe32(wav, 16);
    appendLe16(wav, 1); // PCM
    appendLe16(wav, 1); // mono
    appendLe32(wav, SampleRate);
    // Byte rate and block align follow from mono 16-bit: two bytes per sample.
    appendLe32(wav, SampleRate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav += "data";
    appendLe32(wav, quint32(samples.size()));
    return wav + samples;
}

TScanSounds::TScanSounds(QObject *parent) : QObject(parent) {}

void TScanSounds::Play(TScanResult result)
{
    auto it = m_effects.find(result);
    if (it == m_effects.end()) {
        const QString file = TempPath() + QStringLiteral("scan%1.wav").arg(int(result));
        QFile f(file);
        // An existing file is reused as it is; the tones are written only when the file is
        // missing.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(Wave(tonesOf(result)));
        f.close();
        auto *effect = new QSoundEffect(this);
        // The effect is kept and reused for every later Play of this result.
        effect->setSource(QUrl::fromLocalFile(file));
        it = m_effects.emplace(result, effect).first;
    }
    it->second->play();
}

/*
 * Computes two short sounds as lists of samples between -1 and 1, packs them into WAV bytes in
 * memory and saves those that a folder lacks. Both start from click(); the total sound appends a
 * decaying two-tone bell before wav() packs it.
 */
#include "sounds.h"

#include "qv/datahome.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace qv::calc {

namespace {

constexpr int kRate = 22050;

QByteArray wav(const std::vector<double> &samples)
{
    QByteArray pcm;
    pcm.reserve(int(samples.size() * 2));
    for (double s : samples) {
        // Clamping first keeps the product within 30000 either way, which fits 16 bits; a louder
        // sum would otherwise wrap.
        const qint16 v = qint16(std::lround(std::clamp(s, -1.0, 1.0) * 30000));
        char b[2];
        qToLittleEndian(v, b);
        pcm.append(b, 2);
    }
    QByteArray out;
    auto u32 = [&out](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&out](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36.
    u32(36 + pcm.size());
    out += "WAVEfmt ";
    u32(16);
    u16(1);          // PCM
    u16(1);          // mono
    u32(kRate);
    u32(kRate * 2);  // bytes per second
    u16(2);          // block align
    u16(16);         // bits per sample
    out += "data";
    u32(pcm.size());
    out += pcm;
    return out;
}

// A mechanical key: a very short noise burst over a damped knock.
std::vector<double> click(double seconds, double pitch, double level)
{
    std::vector<double> s(size_t(seconds * kRate));
    // The fixed seed makes each run produce the same bytes.
    quint32 seed = 12345;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        seed = seed * 1103515245u + 12345u;
        // The 15 bits taken give 0 to 32767, so the noise runs from -1 to just under 1. It fades
        // in about 1 ms, the knock in about 6 ms.
        const double noise = (double((seed >> 16) & 0x7FFF) / 16384.0) - 1.0;
        s[i] = level * (0.55 * noise * std::exp(-t * 900) + 0.6 * std::sin(2 * M_PI * pitch * t) * std::exp(-t * 160));
    }
    return s;
}

} // namespace

QByteArray synthesizeKeySound() { return wav(click(0.045, 1400, 0.8)); }

QByteArray synthesizeTotalSound()
{
    // The click of the total bar followed by a small bell.
    std::vector<double> s = click(0.06, 900, 0.8);
    const size_t bell = size_t(0.32 * kRate);
    for (size_t i = 0; i < bell; ++i) {
        const double t = double(i) / kRate;
        // The bell rises over the first 2.5 ms, so it does not start with an abrupt step.
        const double env = std::exp(-t * 9) * std::min(1.0, t * 400);
        s.push_back(0.45 * env * (std::sin(2 * M_PI * 2093 * t) + 0.5 * std::sin(2 * M_PI * 3136 * t)));
    }
    return wav(s);
}

void ensureSoundFiles(const QString &folder)
{
    const struct { QString name; QByteArray (*make)(); } files[] = {
        {kKeySoundFile, synthesizeKeySound},
        {kTotalSoundFile, synthesizeTotalSound},
    };
    for (const auto &f : files) {
        const QString path = qv::findCaseInsensitive(folder, f.name);
        // An existing file is kept whatever it contains, so a replaced sound survives. QSaveFile
        // puts the new file in place only at commit, so no partial one is later taken for
        // complete.
        if (QFile::exists(path))
            continue;
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(f.make());
            out.commit();
        }
    }
}

} // namespace qv::calc

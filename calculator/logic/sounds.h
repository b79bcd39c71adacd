#pragma once
// The calculator's two key sounds, synthesised here (a short key click and a longer
// "total" ring), written as small PCM WAV files in the program's folder at first start.
#include <QByteArray>
#include <QString>

namespace qv::calc {

inline const QString kKeySoundFile = QStringLiteral("reg3.wav");
inline const QString kTotalSoundFile = QStringLiteral("reg_t.wav");

QByteArray synthesizeKeySound();
QByteArray synthesizeTotalSound();
// Writes each file that is missing from `folder`; a folder that cannot be written is
// left alone (the calculator is then silent).
void ensureSoundFiles(const QString &folder);

} // namespace qv::calc

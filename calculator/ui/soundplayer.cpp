#include "soundplayer.h"

#include "qv/datahome.h"

#include <QFile>
#include <QUrl>
#ifdef QV_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace qv::calc {

SoundPlayer::SoundPlayer(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &fileName)
{
    const QString path = qv::findCaseInsensitive(m_folder, fileName);
    if (!QFile::exists(path))
        return;
    if (m_sink) {
        m_sink(fileName);
        return;
    }
#ifdef QV_HAVE_MULTIMEDIA
    auto &slot = m_effects[path];
    if (!slot) {
        auto *effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
        effect->setVolume(0.6);
        slot.reset(effect);
    }
    auto *effect = static_cast<QSoundEffect *>(slot.get());
    // Played asynchronously: the keypad stays responsive while the sound runs.
    effect->play();
#endif
}

} // namespace qv::calc

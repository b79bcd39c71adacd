#pragma once
// Plays the calculator's WAV files from the program's folder. Without a sound device,
// without the file or without Qt Multimedia the calculator is simply silent.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace qv::calc {

class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(const QString &folder, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays `fileName` when it exists in the folder. Tests may take the plays instead.
    void play(const QString &fileName);
    void setSink(std::function<void(const QString &)> sink) { m_sink = std::move(sink); }

private:
    QString m_folder;
    std::function<void(const QString &)> m_sink;
    std::map<QString, std::unique_ptr<QObject>> m_effects;
};

} // namespace qv::calc

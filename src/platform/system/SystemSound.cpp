/*
 * Registers sound files under small ids and plays each request on a fresh media player.
 * registerSound() and play() share two hashes under a mutex. play() emits playbackRequested() on
 * the caller's thread and passes a call to playNow(), which makes the player, to Dispatch::main.
 */
#include "platform/system/SystemSound.h"

#include "platform/system/Dispatch.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUrl>

SystemSound &SystemSound::shared()
{
    // A function-local static, so the lambda runs once, thread-safely, on the first call.
    static SystemSound *sound = [] {
        auto *instance = new SystemSound;
        // Never destroyed; it lives on the main thread, where its media players are made.
        if (QCoreApplication::instance())
            instance->moveToThread(QCoreApplication::instance()->thread());
        return instance;
    }();
    return *sound;
}

SystemSound::SystemSound() = default;

quint32 SystemSound::registerSound(const QString &file)
{
    QMutexLocker lock(&m_mutex);
    // Checked before the existence test, so a known file keeps its id even if it is later removed.
    if (const auto known = m_ids.constFind(file); known != m_ids.constEnd())
        return *known;
    if (!QFileInfo::exists(file))
        return 0;

    QString playable = file;
    if (file.startsWith(QLatin1Char(':'))) {
        // Media back ends read plain files; resources are copied out once.
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sounds");
        QDir().mkpath(folder);
        playable = folder + QLatin1Char('/') + QFileInfo(file).fileName();
        // An earlier copy with the same name is removed first, because QFile::copy does not
        // overwrite.
        QFile::remove(playable);
        if (!QFile::copy(file, playable))
            return 0;
    }
    // Ids count up from 1 in registration order, so 0 stays free as the failure value: the third
    // file registered gets 3.
    const quint32 id = quint32(m_ids.size()) + 1;
    m_ids.insert(file, id);
    m_files.insert(id, playable);
    return id;
}

void SystemSound::play(quint32 id)
{
    QString file;
    {
        QMutexLocker lock(&m_mutex);
        // The lock is held only for the lookup; the signal and the dispatch run unlocked.
        file = m_files.value(id);
    }
    if (file.isEmpty())
        return;
    Q_EMIT playbackRequested(id);
    Dispatch::main(this, [this, file] { playNow(file); });
}

bool SystemSound::hasOutputDevice()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SystemSound::playNow(const QString &file)
{
    if (!hasOutputDevice())
        return;
    // One player per request so that requests overlap like system sounds; each goes away when done.
    auto *player = new QMediaPlayer(this);
    auto *output = new QAudioOutput(player);
    player->setAudioOutput(output);
    // The output is a child of the player, so deleteLater() on the player frees both.
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
}

#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

// Short alert sounds, like the system sound service: a sound file is registered once and gets an id;
// each playback request plays it from the start, overlapping earlier ones. Without an audio output
// device requests play nothing and report nothing.
// Thread-safe: registration works on any thread; playback happens on the main thread.
class SystemSound final : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static SystemSound &shared();

    // Registers a sound file (a file path or a ":/" resource); returns its id, or 0 when the file
    // does not exist. The same file registered twice gets the same id.
    [[nodiscard]] quint32 registerSound(const QString &file);
    // Requests playback of a registered sound; an unknown id (0 included) does nothing.
    void play(quint32 id);

    // Whether an audio output device exists to play on.
    [[nodiscard]] static bool hasOutputDevice();

Q_SIGNALS:
    // Emitted on the requesting thread for every accepted playback request.
    void playbackRequested(quint32 id);

private:
    SystemSound();
    void playNow(const QString &file);

    mutable QMutex m_mutex;
    QHash<QString, quint32> m_ids;   // registered source -> id
    QHash<quint32, QString> m_files; // id -> playable local file
};

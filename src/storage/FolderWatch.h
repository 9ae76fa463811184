#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <map>

namespace hibi {

// Tells when files of the data folder may have been changed by another program
// (a sync tool, the copy on another computer): the folder and the files the
// program has read are watched, a file is watched again after a rename replaced
// it, and where the system's watching does not reach (network folders) a poll
// compares each file's size, time and identity every few seconds. A burst of
// events is told once, when it has settled. Only a change of the bytes counts
// for the program: the receiver compares them.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(const QString &folder, QObject *parent = nullptr);

    // The files to watch besides the folder; they need not exist.
    void setFiles(const QStringList &paths);
    void setPollInterval(int milliseconds) { m_poll.setInterval(milliseconds); }
    // How long events must be quiet before `changed` is told.
    void setSettleTime(int milliseconds) { m_settle.setInterval(milliseconds); }

signals:
    void changed();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;
        quint64 identity = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    static Stamp stampOf(const QString &path);
    void somethingHappened();
    void poll();
    void rewatch();

    QString m_folder;
    QStringList m_files;
    std::map<QString, Stamp> m_stamps;   // the folder's and the files' at the last look
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_poll;
};

} // namespace hibi

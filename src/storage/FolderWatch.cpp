/*
 * Watches the data folder and the given files in two ways, system watch events and a timed poll of
 * stamps, and both only restart the settle timer. When that timer fires, rewatch re-adds every
 * path and takes fresh stamps before changed is emitted, so the next poll compares against the
 * state just after the change was reported. The constructor and setFiles also rewatch, which keeps
 * m_stamps keyed by the current folder and files.
 */
#include "storage/FolderWatch.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QFile>
#include <sys/stat.h>
#endif

namespace hibi {

FolderWatch::FolderWatch(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(400);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        rewatch();
        emit changed();
    });
    m_poll.setInterval(3000);
    connect(&m_poll, &QTimer::timeout, this, &FolderWatch::poll);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatch::somethingHappened);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::somethingHappened);
    m_poll.start();
    rewatch();
}

void FolderWatch::setFiles(const QStringList &paths)
{
    // An unchanged list keeps the present watches and stamps and does not rewatch.
    if (paths == m_files)
        return;
    m_files = paths;
    rewatch();
}

FolderWatch::Stamp FolderWatch::stampOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Time is in nanoseconds here and in milliseconds in the branch below; stamps are only
    // compared with others taken by the same build, so the two units never meet.
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch(), 0};
#endif
}

void FolderWatch::somethingHappened()
{
    // Restarting the single-shot timer pushes the report back: events every 100 ms for a second
    // give one changed, 400 ms after the last event.
    m_settle.start();
}

void FolderWatch::poll()
{
    std::map<QString, Stamp> stamps;
    stamps[m_folder] = stampOf(m_folder);
    for (const QString &file : m_files)
        stamps[file] = stampOf(file);
    if (stamps != m_stamps)
        somethingHappened();   // rewatch takes the new stamps once settled
}

void FolderWatch::rewatch()
{
    // A file renamed over a watched one is another file: the watch went with
    // the old one, so every path is watched afresh.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    QStringList paths;
    if (QFileInfo(m_folder).isDir())
        paths << m_folder;
    for (const QString &file : m_files)
        if (QFileInfo(file).isFile())
            paths << file;
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
    m_stamps.clear();
    m_stamps[m_folder] = stampOf(m_folder);
    for (const QString &file : m_files)
        m_stamps[file] = stampOf(file);
}

} // namespace hibi

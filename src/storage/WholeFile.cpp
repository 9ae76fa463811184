#include "storage/WholeFile.h"

#include "storage/Durable.h"
#include "storage/FileError.h"
#include "storage/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace hibi {

namespace {

#ifdef Q_OS_UNIX
// Closes a descriptor when it goes out of scope.
struct Handle
{
    int fd = -1;
    explicit Handle(int f) : fd(f) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// `shown` is the name the user knows the file by, for the messages.
void replace(const QString &path, const QByteArray &bytes, const QString &shown)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    // Every step below works in this one folder, whatever its name leads to later.
    const Handle folder(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        throw FileError::cannotCreate(shown);
    struct stat st;
    bool existed = false;
    if (::fstatat(folder.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            throw LinkRefused(path);
        if (!S_ISREG(st.st_mode))
            throw FileError::cannotCreate(shown);
        existed = true;
    } else if (errno != ENOENT) {
        throw FileError::cannotCreate(shown);
    }
    // O_EXCL|O_NOFOLLOW: a name taken by anything, a planted link included, is
    // passed over for another.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(TemporaryNameFor(info.fileName()));
        fd = ::openat(folder.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != ELOOP)
            break;
    }
    if (fd < 0)
        throw FileError::cannotCreate(shown);
    Handle file(fd);
    // The file's mode stays as it was; a new one gets the usual mode less the umask.
    // write() must take every byte and a sync that fails is a failed save: on a
    // full disk the old file stays, whole.
    const bool written = (!existed || ::fchmod(fd, st.st_mode & 07777) == 0) && writeAll(fd, bytes) && SyncFile(fd);
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (!written || closed != 0 || ::renameat(folder.fd, temporary.constData(), folder.fd, name.constData()) != 0) {
        ::unlinkat(folder.fd, temporary.constData(), 0);
        throw FileError::cannotCreate(shown);
    }
    // The new file was synced before it took the old one's place; the folder that
    // now names it was not.
    if (!SyncFolderHandle(folder.fd))
        throw FileError::cannotCreate(shown);
}
#else
void replace(const QString &path, const QByteArray &bytes, const QString &shown)
{
    if (IsLink(path))
        throw LinkRefused(path);
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw FileError::cannotCreate(shown);
    QSaveFile file(path);
    // write() must take every byte and flush() must succeed: on a full disk this Qt
    // would otherwise commit a truncated file over the old one.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
            && file.error() == QFileDevice::NoError && SyncFile(file);
    if (!ok || !file.commit()) {
        file.cancelWriting();
        throw FileError::cannotCreate(shown);
    }
    if (!SyncFolderOf(path))
        throw FileError::cannotCreate(shown);
}
#endif

} // namespace

void SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    replace(path, bytes, path);
}

void SaveChosenFile(const QString &path, const QByteArray &bytes)
{
    if (!IsLink(path)) {
        replace(path, bytes, path);
        return;
    }
    // A chain of links is followed to its end; one that leads nowhere yet, to the
    // name it gives.
    const QFileInfo link(path);
    const QString canonical = link.canonicalFilePath();
    replace(canonical.isEmpty() ? link.symLinkTarget() : canonical, bytes, path);
}

} // namespace hibi

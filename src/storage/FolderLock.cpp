#include "storage/FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace hibi {

namespace {

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

#ifdef Q_OS_LINUX
// An abstract socket: a name in the kernel, not a file, shared by every user of
// the computer and gone with the process that bound it.
sockaddr_un guardAddress(const QString &name, socklen_t &length)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    const size_t size = std::min(sizeof(address.sun_path) - 1, size_t(bytes.size()));
    std::memcpy(address.sun_path + 1, bytes.constData(), size);   // sun_path[0] stays 0
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size);
    return address;
}

// Binds the guard; -1 when another process holds it.
int bindGuard(const QString &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    socklen_t length = 0;
    const sockaddr_un address = guardAddress(name, length);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0 && ::listen(fd, 4) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    return error == EADDRINUSE ? -1 : -2;
}

// The process holding the guard, asked of the system.
qint64 guardHolder(const QString &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    socklen_t length = 0;
    const sockaddr_un address = guardAddress(name, length);
    qint64 pid = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
        ucred peer = {};
        socklen_t size = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
            pid = peer.pid;
    }
    ::close(fd);
    return pid;
}
#endif

// Where no abstract socket exists: a lock file in the temporary folder, which
// is one per computer there.
std::unique_ptr<QLockFile> fallbackGuard(const QString &name)
{
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

struct FolderLock::Guard
{
    int fd = -1;
    std::unique_ptr<QLockFile> fallback;
    ~Guard()
    {
#ifdef Q_OS_LINUX
        if (fd >= 0)
            ::close(fd);
#endif
    }
};

QString FolderLock::fileName()
{
    return QStringLiteral(".hibisi.lock");
}

QString FolderLock::guardName(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("hibisi-folder-") + QString::fromLatin1(hash.toHex().left(32));
}

FolderLock::FolderLock(const QString &folder)
    : m_guard(std::make_unique<Guard>())
{
    const QString name = guardName(folder);
#ifdef Q_OS_LINUX
    m_guard->fd = bindGuard(name);
    if (m_guard->fd == -1) {
        m_state = State::HeldByAnother;
        m_ownerPid = guardHolder(name);
        return;
    }
#endif
    if (m_guard->fd < 0) {
        m_guard->fallback = fallbackGuard(name);
        if (!m_guard->fallback->tryLock(0) && m_guard->fallback->error() == QLockFile::LockFailedError) {
            m_state = State::HeldByAnother;
            m_guard->fallback->getLockInfo(&m_ownerPid, nullptr, nullptr);
            return;
        }
    }

    // This copy has the folder on this computer. A lock file still there is
    // another computer's, or left by a crash: either way not a reason to stay
    // away. Its computer is named once; the lock then becomes ours.
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(fileName()));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (m_lock->getLockInfo(&pid, &host, &application) && !host.isEmpty()
            && host != QSysInfo::machineHostName())
            m_otherComputer = host;
        // Removing takes the name away, never what a link there points at.
        if (m_lock->removeStaleLockFile() && m_lock->tryLock(0))
            return;
    }
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName()));
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_lockProblem = QStringLiteral("ロックファイル %1 を置き換えられません（ほかのユーザーのファイルです）。").arg(path);
        break;
    default:
        m_lockProblem = QStringLiteral("ロックファイル %1 を作成できません。").arg(path);
        break;
    }
    m_lock.reset();
}

FolderLock::~FolderLock() = default;

FolderGuard::FolderGuard(const QString &folder)
{
    const QString name = FolderLock::guardName(folder);
#ifdef Q_OS_LINUX
    m_fd = bindGuard(name);
    if (m_fd >= 0)
        return;
#endif
    m_fallback = fallbackGuard(name);
    if (!m_fallback->tryLock(0))
        m_fallback.reset();
}

FolderGuard::~FolderGuard()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool FolderGuard::held() const
{
    return m_fd >= 0 || m_fallback;
}

} // namespace hibi

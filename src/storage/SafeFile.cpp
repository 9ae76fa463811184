/*
 * Looks at names themselves with lstat and opens files without following a final link, so a link
 * placed among the program's files is reported, through LinkRefused, instead of being read
 * through. ListFolder and ReadPlainFile return kinds and statuses that callers branch on.
 * TemporaryNameFor takes names first from a queue that tests fill with SetNextTemporaryNames, and
 * makes random ones after that. Non-Unix builds reach the same answers through QFileInfo, checking
 * for a link before asking what a name is.
 */
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hibi {

namespace {

// Function-local static, built on first use.
QStringList &nextTemporaryNames()
{
    static QStringList names;
    return names;
}

#ifdef Q_OS_UNIX
// The entry itself; false when there is none or it cannot be looked at.
bool statHere(const QString &path, struct stat &st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
#endif

} // namespace

bool IsLink(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return statHere(path, st) && S_ISLNK(st.st_mode);
#else
    return QFileInfo(path).isSymLink();
#endif
}

QString LinkTarget(const QString &path)
{
    if (!IsLink(path))
        return {};
    return QFileInfo(path).symLinkTarget();
}

bool ExistsHere(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return statHere(path, st);
#else
    const QFileInfo info(path);
    // QFileInfo::exists follows a link, so it reports false for a dangling link; isSymLink adds
    // that case back.
    return info.exists() || info.isSymLink();
#endif
}

bool IsPlainFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return statHere(path, st) && S_ISREG(st.st_mode);
#else
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
#endif
}

bool IsPlainFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return statHere(path, st) && S_ISDIR(st.st_mode);
#else
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#endif
}

std::vector<FolderEntry> ListFolder(const QString &folder)
{
    std::vector<FolderEntry> entries;
#ifdef Q_OS_UNIX
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        // File names are UTF-8 here, as QFile::decodeName takes them, without its detour.
        FolderEntry found{QString::fromUtf8(entry->d_name), FolderEntry::Other};
        unsigned char type = entry->d_type;
        // Some file systems leave d_type unknown; lstat then gives the kind of the name itself,
        // and an entry whose lstat fails stays Other.
        if (type == DT_UNKNOWN) {   // a file system that does not say: ask
            struct stat st{};
            if (::lstat(QFile::encodeName(prefix + found.name).constData(), &st) == 0)
                type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        found.kind = type == DT_REG   ? FolderEntry::File
                     : type == DT_DIR ? FolderEntry::Folder
                     : type == DT_LNK ? FolderEntry::Link
                                      : FolderEntry::Other;
        entries.push_back(std::move(found));
    }
    ::closedir(dir);
#else
    const QDir dir(folder);
    // isSymLink is tested first because isFile and isDir look through a link.
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::NoSort))
        entries.push_back({info.fileName(), info.isSymLink() ? FolderEntry::Link
                                            : info.isFile()  ? FolderEntry::File
                                            : info.isDir()   ? FolderEntry::Folder
                                                             : FolderEntry::Other});
#endif
    return entries;
}

FileError LinkRefused(const QString &path)
{
    // If the link has gone by the time the message is made, LinkTarget is empty and the message
    // shows a question mark.
    QString target = LinkTarget(path);
    return FileError(QStringLiteral("ファイル %1 はリンクで、%2 を指しています。"
                                    "ヒビシルシは自分のファイルをリンクを通して読み書きしないので、このファイルは使いません。")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                  QDir::toNativeSeparators(target.isEmpty() ? QStringLiteral("?") : target)));
}

bool MakePlainFolder(const QString &path, bool &made)
{
    made = false;
    if (IsPlainFolder(path))
        return true;
#ifdef Q_OS_UNIX
    // mkdir never follows a link at the name: one there, dangling or not, is EEXIST.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
        made = true;
        return true;
    }
    // If another process made the folder after the first check, this still succeeds with made left
    // false; a file or link at the name fails.
    return errno == EEXIST && IsPlainFolder(path);
#else
    // Anything already under the name, a dangling link included, is refused before making the
    // folder.
    if (ExistsHere(path))
        return false;
    made = QDir().mkdir(path);
    return made;
#endif
}

PlainRead ReadPlainFile(const QString &path)
{
    PlainRead result;
#ifdef Q_OS_UNIX
    // O_NOFOLLOW: a link at the name fails the open (ELOOP); O_NONBLOCK: a FIFO
    // opens at once and is turned down below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as Missing. Other failures are told apart with lstat: a link at the
        // name, which gives ELOOP, becomes Link, and everything else becomes Failed.
        if (errno == ENOENT)
            result.status = PlainRead::Missing;
        else if (IsLink(path))
            result.status = PlainRead::Link;
        else
            result.status = PlainRead::Failed;
        return result;
    }
    struct stat st;
    // fstat checks what was actually opened rather than the name again, so the name cannot be
    // swapped between the check and the read; a FIFO, device or folder is NotAFile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = PlainRead::NotAFile;
        return result;
    }
    QFile file;
    // With AutoCloseHandle, QFile owns fd once open succeeds; only a failed open leaves fd to be
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.status = PlainRead::Failed;
        return result;
    }
#else
    if (IsLink(path)) {
        result.status = PlainRead::Link;
        return result;
    }
    // status still holds its default, Missing.
    if (!ExistsHere(path))
        return result;
    if (!IsPlainFile(path)) {
        result.status = PlainRead::NotAFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = PlainRead::Failed;
        return result;
    }
#endif
    result.bytes = file.readAll();
    result.status = file.error() == QFileDevice::NoError ? PlainRead::Read : PlainRead::Failed;
    // A read that fails partway returns no bytes at all, never a prefix.
    if (result.status != PlainRead::Read)
        result.bytes.clear();
    return result;
}

QString TemporaryNameFor(const QString &fileName)
{
    QStringList &next = nextTemporaryNames();
    // Queued names are handed out in order, each once, before any random name.
    if (!next.isEmpty())
        return next.takeFirst();
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = fileName + QLatin1Char('.');
    // sizeof counts the terminating NUL, so bounded gets 62, one index per letter or digit; six
    // picks give 62^6, about 5.7e10, possible names.
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

void SetNextTemporaryNames(const QStringList &names)
{
    nextTemporaryNames() = names;
}

} // namespace hibi

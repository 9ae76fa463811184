#include "storage/Backups.h"

#include "calendar/Clock.h"
#include "storage/CalendarFile.h"
#include "storage/Durable.h"
#include "storage/FileError.h"
#include "storage/SafeFile.h"
#include "storage/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace hibi {

namespace {

const QString kBeforeRestore = QStringLiteral(".before-restore-");
// The names tried beside links before the backup gives up and says so.
constexpr int kAlternatives = 100;

QDate todayDate()
{
    const YearMonthDay16 t = Today();
    return QDate(t.year, t.month, t.day);
}

QStringList &notices()
{
    static QStringList pending;
    return pending;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// "<base>" for 1, "<base>-<n>" after it: the names beside a link.
QString numbered(const QString &base, int n)
{
    return n <= 1 ? base : base + QLatin1Char('-') + QString::number(n);
}

// The n of numbered(base, n) for `name`; 0 for another name.
int numberOf(QStringView name, QStringView base)
{
    if (!name.startsWith(base))
        return 0;
    if (name.size() == base.size())
        return 1;
    if (name[base.size()] != u'-')
        return 0;
    const QStringView digits = name.sliced(base.size() + 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 2 && QString::number(n) == digits ? n : 0;
}

QString dataFolderOf(const QString &dataFile)
{
    return QFileInfo(dataFile).absolutePath() + QLatin1Char('/');
}

// The names base, base-2, … in `parent` up to the first with nothing under it;
// those that are plain folders, not links.
QStringList plainFoldersInTurn(const QString &parent, const QString &base)
{
    QStringList folders;
    for (int n = 1; n <= kAlternatives; ++n) {
        const QString path = parent + numbered(base, n);
        if (!ExistsHere(path))
            break;
        if (IsPlainFolder(path))
            folders << path;
    }
    return folders;
}

QStringList backupRoots(const QString &dataFile)
{
    return plainFoldersInTurn(dataFolderOf(dataFile), kBackupFolderName);
}

QStringList todaysFolders(const QString &root)
{
    return plainFoldersInTurn(root + QLatin1Char('/'), todayDate().toString(Qt::ISODate));
}

struct DayFolder
{
    QDate day;
    int root = 0;     // which of the backup folders, in turn
    int number = 0;   // 1 for "<day>", n for "<day>-n"
    QString path;
};

// The day folders of every backup folder, plain folders only, oldest first.
QList<DayFolder> dayFolders(const QString &dataFile)
{
    QList<DayFolder> days;
    const QStringList roots = backupRoots(dataFile);
    for (int r = 0; r < roots.size(); ++r) {
        const QDir dir(roots[r]);
        for (const FolderEntry &entry : ListFolder(roots[r])) {
            // A plain folder under its own name, never a link to one.
            if (entry.kind != FolderEntry::Folder)
                continue;
            const QString &name = entry.name;
            const QDate day = QDate::fromString(name.left(10), Qt::ISODate);
            if (!day.isValid() || day.toString(Qt::ISODate) != name.left(10))
                continue;
            const int number = numberOf(name, name.left(10));
            if (number > 0)
                days << DayFolder{day, r, number, dir.filePath(name)};
        }
    }
    std::sort(days.begin(), days.end(), [](const DayFolder &a, const DayFolder &b) {
        return std::tie(a.day, a.root, a.number) < std::tie(b.day, b.root, b.number);
    });
    return days;
}

// Pruning never fails a save: a folder that will not go is only kept longer.
void prune(const QString &dataFile, QDate today)
{
    const QList<DayFolder> folders = dayFolders(dataFile);
    QList<QDate> days;
    for (const DayFolder &folder : folders)
        if (days.isEmpty() || days.last() != folder.day)
            days << folder.day;
    const QList<QDate> pruned = BackupDaysToPrune(days, today);
    QSet<QString> touched;
    for (const DayFolder &folder : folders)
        if (pruned.contains(folder.day) && QDir(folder.path).removeRecursively())
            touched << QFileInfo(folder.path).absolutePath();
    for (const QString &root : touched)
        (void)SyncFolder(root);
}

// Where a copy goes, and the links stepped around on the way there.
struct Slot
{
    QString root;
    QString day;
    QString copy;
    QStringList links;
};

// Where today's copy goes: the first backup folder name that is no link, and
// in it the first name of today's folder that is no link and holds no link
// under the file's name. Anything else in the way (a file where a folder
// goes) is no place for a copy: the copy fails there and says so.
Slot todaysSlot(const QString &dataFile)
{
    Slot slot;
    const QString folder = dataFolderOf(dataFile);
    for (int n = 1; n <= kAlternatives; ++n) {
        slot.root = folder + numbered(kBackupFolderName, n);
        if (!IsLink(slot.root))
            break;
        slot.links << slot.root;
    }
    const QString today = todayDate().toString(Qt::ISODate);
    for (int n = 1; n <= kAlternatives; ++n) {
        slot.day = slot.root + QLatin1Char('/') + numbered(today, n);
        slot.copy = slot.day + QLatin1Char('/') + QFileInfo(dataFile).fileName();
        if (IsLink(slot.day))
            slot.links << slot.day;
        else if (IsLink(slot.copy))
            slot.links << slot.copy;
        else
            break;
    }
    return slot;
}

// Today's copy of the file, when there is one.
std::optional<QString> todaysCopy(const QString &dataFile)
{
    const QString fileName = QFileInfo(dataFile).fileName();
    for (const QString &root : backupRoots(dataFile))
        for (const QString &day : todaysFolders(root))
            if (IsPlainFile(day + QLatin1Char('/') + fileName))
                return day + QLatin1Char('/') + fileName;
    return std::nullopt;
}

// Writes `bytes` as the copy slot.copy of `dataFile`, synced with the folders
// above it, so the copy is on the disk before the file changes.
void writeCopy(const QString &dataFile, const Slot &slot, const QByteArray &bytes)
{
    bool newRoot = false;
    bool newDay = false;
    if (!MakePlainFolder(slot.root, newRoot) || !MakePlainFolder(slot.day, newDay))
        throw FileError::cannotBackUp(dataFile, slot.copy);
    const bool somethingThere = ExistsHere(slot.copy);
    try {
        // The copy and its name in the day's folder are synced by the save; a
        // folder made for it needs its own name synced in the folder above.
        SaveWholeFile(slot.copy, bytes);
        if ((newDay && !SyncFolder(slot.root)) || (newRoot && !SyncFolderOf(slot.root)))
            throw FileError::cannotBackUp(dataFile, slot.copy);
    } catch (const FileError &) {
        // The copy is not there, or not for certain: it goes, with folders made for it.
        if (!somethingThere)
            QFile::remove(slot.copy);
        if (newDay)
            QDir().rmdir(slot.day);
        if (newRoot)
            QDir().rmdir(slot.root);
        throw FileError::cannotBackUp(dataFile, slot.copy);
    }
    for (const QString &link : slot.links)
        notices() << QStringLiteral("%1 はリンクで、%2 を指しています。バックアップはリンクの先には作らず、%3 に作りました。")
                             .arg(shown(link), QDir::toNativeSeparators(LinkTarget(link)), shown(slot.copy));
    if (newDay)
        prune(dataFile, todayDate());
}

// The number n of a name "<file name>.before-restore-<n>", or 0.
int beforeRestoreNumber(const QString &name, const QString &fileName)
{
    const QString prefix = fileName + kBeforeRestore;
    if (!name.startsWith(prefix, Qt::CaseSensitive))
        return 0;
    const QString digits = name.mid(prefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n > 0 && QString::number(n) == digits ? n : 0;
}

// Every name in a folder, links and other things included.
QStringList namesIn(const QString &folder)
{
    // Read straight from the folder: the list of a few hundred day folders asks
    // each for its names, and a QDir listing costs many times the reading.
    QStringList names;
    for (FolderEntry &entry : ListFolder(folder))
        names << std::move(entry.name);
    return names;
}

// The bytes before a restore stay restorable: today's copy when there is none,
// else a copy of their own beside it unless one of today's copies holds them.
void keepBeforeRestore(const QString &dataFile, const QByteArray &current)
{
    const auto copy = todaysCopy(dataFile);
    if (!copy) {
        writeCopy(dataFile, todaysSlot(dataFile), current);
        return;
    }
    const QString fileName = QFileInfo(dataFile).fileName();
    for (const QString &root : backupRoots(dataFile))
        for (const QString &day : todaysFolders(root))
            for (const QString &name : namesIn(day))
                if (name == fileName || beforeRestoreNumber(name, fileName)) {
                    const PlainRead read = ReadPlainFile(day + QLatin1Char('/') + name);
                    if (read.status == PlainRead::Read && read.bytes == current)
                        return;
                }
    // A number past every name in the folder, whatever stands under it.
    Slot slot;
    slot.day = QFileInfo(*copy).absolutePath();
    slot.root = QFileInfo(slot.day).absolutePath();
    int highest = 0;
    for (const QString &name : namesIn(slot.day))
        highest = std::max(highest, beforeRestoreNumber(name, fileName));
    slot.copy = slot.day + QLatin1Char('/') + fileName + kBeforeRestore + QString::number(highest + 1);
    writeCopy(dataFile, slot, current);
}

// Copies of a calendar are held to the calendar format; others only to being a
// file of their own.
bool isCalendar(const QString &dataFile)
{
    return dataFile.endsWith(kCalendarExtension, Qt::CaseInsensitive);
}

std::optional<QString> readProblem(const PlainRead &read, bool calendar)
{
    switch (read.status) {
    case PlainRead::Read: return calendar ? CalendarBytesProblem(read.bytes) : std::nullopt;
    case PlainRead::Link: return QStringLiteral("リンクです");
    case PlainRead::Missing: return QStringLiteral("ありません");
    case PlainRead::NotAFile: return QStringLiteral("ファイルではありません");
    case PlainRead::Failed: break;
    }
    return QStringLiteral("読み込めません");
}

} // namespace

QString BackupFolder(const QString &dataFile)
{
    return dataFolderOf(dataFile) + kBackupFolderName;
}

QString TodaysBackupPath(const QString &dataFile)
{
    if (const auto copy = todaysCopy(dataFile))
        return *copy;
    return todaysSlot(dataFile).copy;
}

bool BackedUpToday(const QString &dataFile)
{
    // Only a file is a copy: a link is none, and anything else there makes the
    // copy fail, and says so.
    return todaysCopy(dataFile).has_value();
}

QStringList TakeBackupNotices()
{
    return std::exchange(notices(), QStringList());
}

std::optional<QString> CalendarBytesProblem(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderSize)
        return QStringLiteral("途中で切れています");
    if ((std::uint8_t(bytes[0]) | (std::uint8_t(bytes[1]) << 8)) != kHeaderWord)
        return QStringLiteral("形式が違います");
    if ((bytes.size() - kHeaderSize) % kRecordSize != 0)
        return QStringLiteral("途中で切れています");
    // The records as the program reads them, through its own reader.
    QByteArray data = bytes;
    QBuffer device(&data);
    if (!device.open(QIODevice::ReadOnly))
        return QStringLiteral("読み込めません");
    std::optional<QString> problem;
    std::vector<bool> seen(10000, false);
    const DeviceResult result = ForEachRecordIn(device, [&](std::uint16_t year, const std::uint8_t *marks) {
        if (problem)
            return;
        if (year < 1 || year > 9999)
            problem = QStringLiteral("年の値が不正です");
        else if (seen[year])
            problem = QStringLiteral("同じ年が二度あります");
        else if (std::any_of(marks, marks + kYearCells, [](std::uint8_t m) { return m > 3; }))
            problem = QStringLiteral("印の値が不正です");
        else
            seen[year] = true;
    });
    if (result != DeviceResult::Ok)
        return QStringLiteral("読み込めません");
    return problem;
}

std::optional<QString> BackupCopyProblem(const QString &copy, QByteArray *bytes)
{
    PlainRead read = ReadPlainFile(copy);
    auto problem = readProblem(read, true);
    if (!problem && bytes)
        *bytes = std::move(read.bytes);
    return problem;
}

void BackUpBeforeChange(const QString &dataFile, const QByteArray &currentBytes)
{
    if (!BackedUpToday(dataFile))
        writeCopy(dataFile, todaysSlot(dataFile), currentBytes);
}

void SaveWholeFileBackedUp(const QString &path, const QByteArray &bytes)
{
    if (IsLink(path))
        throw LinkRefused(path);
    if (IsPlainFile(path) && !BackedUpToday(path)) {
        const PlainRead current = ReadPlainFile(path);
        if (current.status != PlainRead::Read)
            throw FileError::cannotBackUp(path, TodaysBackupPath(path));
        if (current.bytes != bytes)
            BackUpBeforeChange(path, current.bytes);
    }
    SaveWholeFile(path, bytes);
}

QList<QDate> BackupDaysToPrune(const QList<QDate> &days, QDate today)
{
    const QDate recentFrom = today.addDays(-13);
    const QDate monthsFrom = QDate(today.year(), today.month(), 1).addMonths(-11);
    auto monthOf = [](QDate d) { return d.year() * 12 + d.month(); };
    std::map<int, QDate> oldestOfMonth;
    for (const QDate &day : days)
        if (day >= monthsFrom && day <= today) {
            auto [at, added] = oldestOfMonth.emplace(monthOf(day), day);
            if (!added && day < at->second)
                at->second = day;
        }
    QList<QDate> pruned;
    for (const QDate &day : days) {
        const auto oldest = oldestOfMonth.find(monthOf(day));
        const bool keep = day >= recentFrom || (oldest != oldestOfMonth.end() && oldest->second == day);
        if (!keep)
            pruned << day;
    }
    std::sort(pruned.begin(), pruned.end());
    return pruned;
}

QList<BackupEntry> ListBackups(const QString &dataFile)
{
    const QString fileName = QFileInfo(dataFile).fileName();
    QList<BackupEntry> entries;
    const QList<DayFolder> folders = dayFolders(dataFile);
    // Anything under a copy's name but a folder is listed, so that a link or a
    // broken copy is seen as one that cannot be restored.
    const bool calendar = isCalendar(dataFile);
    auto add = [&entries, calendar](QDate day, const QString &path, bool beforeRestore) {
        if (!IsPlainFolder(path))
            entries << BackupEntry{day, path, beforeRestore, readProblem(ReadPlainFile(path), calendar).value_or(QString())};
    };
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        std::map<int, QString> restores;
        for (const QString &name : namesIn(folder->path))
            if (const int n = beforeRestoreNumber(name, fileName))
                restores.emplace(n, folder->path + QLatin1Char('/') + name);
        for (auto copy = restores.rbegin(); copy != restores.rend(); ++copy)
            add(folder->day, copy->second, true);
        const QString daily = folder->path + QLatin1Char('/') + fileName;
        if (ExistsHere(daily))
            add(folder->day, daily, false);
    }
    return entries;
}

void RestoreBackup(const QString &dataFile, const QString &backupCopy, bool throughLink)
{
    const PlainRead copy = ReadPlainFile(backupCopy);
    if (copy.status == PlainRead::Missing || copy.status == PlainRead::Failed)
        throw FileError::cannotOpen(backupCopy);
    if (copy.status == PlainRead::Link)
        throw LinkRefused(backupCopy);
    if (const auto problem = readProblem(copy, isCalendar(dataFile)))
        throw FileError(QStringLiteral("バックアップ %1 は読めません（%2）。復元しませんでした。").arg(shown(backupCopy), *problem));
    const bool link = IsLink(dataFile);
    if (link && !throughLink)
        throw LinkRefused(dataFile);
    if (link) {
        // Read where the link leads; one that leads nowhere has nothing to keep.
        const QFileInfo target(QFileInfo(dataFile).canonicalFilePath());
        if (target.exists()) {
            QFile file(target.filePath());
            const QByteArray current = target.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (!target.isFile() || file.error() != QFileDevice::NoError || current.size() != target.size())
                throw FileError::cannotOpen(dataFile);
            keepBeforeRestore(dataFile, current);
        }
        SaveChosenFile(dataFile, copy.bytes);
        return;
    }
    if (ExistsHere(dataFile)) {
        const PlainRead current = ReadPlainFile(dataFile);
        if (current.status != PlainRead::Read)
            throw FileError::cannotOpen(dataFile);
        keepBeforeRestore(dataFile, current.bytes);
    }
    SaveWholeFile(dataFile, copy.bytes);
}

void BackUpBeforeRemoving(const QString &dataFile)
{
    if (BackedUpToday(dataFile))
        return;
    QFile file(dataFile);
    const QByteArray current = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (file.error() != QFileDevice::NoError || current.size() != file.size())
        throw FileError::cannotBackUp(dataFile, TodaysBackupPath(dataFile));
    BackUpBeforeChange(dataFile, current);
}

} // namespace hibi

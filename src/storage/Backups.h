#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hibi {

// Before a calendar file or the settings file changes for the first time on a
// day, its bytes are copied to <folder of the file>/backup/<YYYY-MM-DD>/<file
// name>, today's date from Today(). The copy and the folders above it are synced
// before the file itself is touched. A file that does not exist yet, or whose
// bytes stay as they are, needs no copy. When the copy cannot be made, the
// change is refused with FileError::cannotBackUp: a save that fails is said and
// its marks stay in memory, a change without its backup could lose more.

//
// A copy is never written through a link. Where someone put a link in place of
// the backup folder, of a day's folder or of the copy itself, the copy goes
// beside it instead: "backup-2" (-3, …) for the backup folder, "<YYYY-MM-DD>-2"
// (-3, …) for the day's folder, and a notice (TakeBackupNotices) names the link
// and where it leads. Only folders and files that are no links count as copies.

inline const QString kBackupFolderName = QStringLiteral("backup");

struct BackupEntry
{
    QDate date;                   // the day whose folder holds the copy
    QString path;                 // the copy
    bool beforeRestore = false;   // the file's bytes just before a restore that day
    QString problem;              // why the copy cannot be restored; empty for a good copy
    friend bool operator==(const BackupEntry &, const BackupEntry &) = default;
};

// <folder of the file>/backup
QString BackupFolder(const QString &dataFile);
// Where today's copy of `dataFile` is, or would be.
QString TodaysBackupPath(const QString &dataFile);
// Whether one of today's folders holds a copy of the file: a regular file, no link.
bool BackedUpToday(const QString &dataFile);

// The notices of links stepped around since the last call, each naming the
// link and where it leads; the backups were made all the same, beside them.
QStringList TakeBackupNotices();

// Why `bytes` are no calendar file to put back (a header word of 100, whole
// records of years 1 to 9999 without a repeat, mark bytes 0 to 3), in the words
// the restore list shows; nothing for a good calendar file.
std::optional<QString> CalendarBytesProblem(const QByteArray &bytes);
// The same for a copy on the disk: also a link, or anything but a regular file,
// or a file that cannot be read. `bytes` takes a good copy's bytes.
std::optional<QString> BackupCopyProblem(const QString &copy, QByteArray *bytes = nullptr);

// Makes today's copy of `dataFile` from `currentBytes`, its bytes before the
// change, unless today's copy is there already. Making a new day's folder prunes
// the older ones (BackupDaysToPrune). Throws FileError::cannotBackUp.
void BackUpBeforeChange(const QString &dataFile, const QByteArray &currentBytes);

// Today's copy of `dataFile` from its bytes as they are, before it is removed or
// moved away; nothing when today's copy is there already. Throws FileError.
void BackUpBeforeRemoving(const QString &dataFile);

// SaveWholeFile, after the day's copy of the file's old bytes when they change.
void SaveWholeFileBackedUp(const QString &path, const QByteArray &bytes);

// Of the days that have a backup folder, those whose folders go: every day before
// today but the 14 days up to today and, of each of the 12 months up to this
// one, the month's oldest day. Days after today (a clock set back) stay.
QList<QDate> BackupDaysToPrune(const QList<QDate> &days, QDate today);

// The copies of `dataFile`, newest first: by day, and within a day the copies
// taken before restores (the latest first) before the day's first copy. Each is
// checked: a link, or anything but a regular file, is listed with its problem,
// and so is a copy of a calendar (".hsd") that is no calendar file
// (BackupCopyProblem).
QList<BackupEntry> ListBackups(const QString &dataFile);

// Puts the bytes of `backupCopy` in place of `dataFile`, atomically and durably.
// The copy is checked first as ListBackups does, and refused with its problem.
// The file's bytes before the restore are kept first, so the restore can be
// undone from ListBackups: as today's copy when there is none yet, else as
// "<file name>.before-restore-<n>" in today's folder, unless one of today's
// copies holds those bytes already. A file that is a link is refused
// (LinkRefused) unless `throughLink`, for a link the user agreed to write
// through; its target is then replaced and the link stays. Throws FileError.
void RestoreBackup(const QString &dataFile, const QString &backupCopy, bool throughLink = false);

} // namespace hibi

/*
 * Recognizes the copies that sync tools leave beside the program's own files, and puts their bytes
 * away. ConflictOriginal maps a file name to the name it duplicates. FindConflictCopies applies it
 * to a folder's regular, non-hidden files and uses a set of those names as the existence test.
 * PutAwayConflictCopy and KeepOtherVersion both store bytes in the day's backup folder
 * (Backups.h): the first moves a merged copy there, and the second keeps the other side's bytes
 * without writing over an earlier copy.
 */
#include "storage/ConflictCopies.h"

#include "storage/Backups.h"
#include "storage/CalendarFile.h"
#include "storage/NoteFile.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include "storage/Durable.h"
#include "storage/FileError.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace hibi {

namespace {

bool programEnding(const QString &ext)
{
    // The comparison is case-sensitive, so "A.HSD" is not a program file.
    return ext == kCalendarExtension || ext == kNoteExtension || ext == QStringLiteral(".ini");
}

} // namespace

std::optional<QString> ConflictOriginal(const QString &fileName, const std::function<bool(const QString &)> &exists)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A name with no dot, or one whose only dot comes first, such as ".ini", has no stem.
    if (dot <= 0)
        return std::nullopt;
    const QString ext = fileName.mid(dot);
    if (!programEnding(ext))
        return std::nullopt;
    const QString stem = fileName.left(dot);
    // Most names are plain: only those with a tool's marks go to the patterns.
    if (!stem.contains(QStringLiteral("conflict"), Qt::CaseInsensitive) && !stem.endsWith(u')'))
        return std::nullopt;
    // Each pattern captures the stem in front of the tool's marks; for example, "Work (conflicted
    // copy).hsd" gives "Work.hsd".
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("^(.+)\\.sync-conflict-\\d{8}-\\d{6}-[A-Za-z0-9]{7}$")),
        QRegularExpression(QStringLiteral("^(.+) \\([^()]*conflicted copy[^()]*\\)$"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^(.+) \\(conflict[^()]*\\)$"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^(.+)_conflict-.+$"), QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch m = pattern.match(stem);
        if (m.hasMatch())
            return m.captured(1) + ext;
    }
    // A stem that ends in " (n)" is also a name a user might choose, so it counts only when the
    // plain name exists: "Diary (2).hsd" without "Diary.hsd" beside it is a calendar of its own.
    static const QRegularExpression numbered(QStringLiteral("^(.+) \\(\\d{1,3}\\)$"));
    const QRegularExpressionMatch m = numbered.match(stem);
    if (m.hasMatch() && exists(m.captured(1) + ext))
        return m.captured(1) + ext;
    return std::nullopt;
}

QList<ConflictCopy> FindConflictCopies(const QString &folder)
{
    const QDir dir(folder);
    // Regular files not hidden, by name, read straight from the folder.
    QStringList names;
    for (const FolderEntry &entry : ListFolder(folder))
        if (entry.kind == FolderEntry::File && !entry.name.startsWith(QLatin1Char('.')))
            names << entry.name;
    std::sort(names.begin(), names.end());
    const QSet<QString> present(names.begin(), names.end());
    QList<ConflictCopy> copies;
    for (const QString &name : names) {
        const auto original = ConflictOriginal(name, [&present](const QString &n) { return present.contains(n); });
        // Of the settings files only our own one has copies that matter.
        if (original && (!original->endsWith(QStringLiteral(".ini")) || *original == kSettingsFileName))
            copies << ConflictCopy{dir.filePath(name), dir.filePath(*original)};
    }
    return copies;
}

QString PutAwayConflictCopy(const QString &copy)
{
    // The backup comes first; if it throws, the copy stays in place.
    BackUpBeforeRemoving(copy);
    const QString kept = TodaysBackupPath(copy);
    // The copy only counts as gone once the folder entry is synced; on failure the backup already
    // made stays.
    if (!QFile::remove(copy) || !SyncFolderOf(copy))
        throw FileError::cannotDelete(copy);
    return kept;
}

QString KeepOtherVersion(const QString &dataFile, const QByteArray &bytes)
{
    // The other side's bytes are the file's bytes before this program's change:
    // the day's copy when there is none yet, else a copy of their own beside it.
    if (!BackedUpToday(dataFile)) {
        // When there is no backup yet today, these bytes become the day's backup itself.
        BackUpBeforeChange(dataFile, bytes);
        return TodaysBackupPath(dataFile);
    }
    const QString daily = TodaysBackupPath(dataFile);
    // Tries ".other-1", ".other-2" and so on, skipping names that exist or are links (even
    // dangling ones), until it reaches the first free name.
    for (int n = 1;; ++n) {
        const QString copy = daily + QStringLiteral(".other-") + QString::number(n);
        const QFileInfo there(copy);
        if (there.exists() || there.isSymLink())
            continue;
        SaveWholeFile(copy, bytes);
        return copy;
    }
}

} // namespace hibi

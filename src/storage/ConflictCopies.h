#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace hibi {

// Sync tools keep the other computer's version of a file changed on both sides
// beside it, under a name of their own: "<name>.sync-conflict-YYYYMMDD-HHMMSS-
// XXXXXXX.<ext>", "<name> (… conflicted copy …).<ext>", "<name>_conflict-….<ext>",
// or "<name> (1).<ext>" beside "<name>.<ext>". For the program's files (calendars,
// their notes, the settings file) such a copy is the other side of that file,
// never a file of its own.

// The name of the file `fileName` is a conflict copy of, or nothing. `exists`
// tells whether the folder holds a file of a name: "<name> (1)" is only a copy
// when it duplicates one.
std::optional<QString> ConflictOriginal(const QString &fileName, const std::function<bool(const QString &)> &exists);

struct ConflictCopy
{
    QString path;       // the copy
    QString original;   // the file it is the other side of, in the same folder
    friend bool operator==(const ConflictCopy &, const ConflictCopy &) = default;
};

// The conflict copies of the program's files in `folder`, by name.
QList<ConflictCopy> FindConflictCopies(const QString &folder);

// The other side's bytes of `dataFile`, kept in the day's backup folder beside
// its copies when both sides changed the same days. Returns where they went;
// throws FileError when they could not be kept.
QString KeepOtherVersion(const QString &dataFile, const QByteArray &bytes);

// Puts a conflict copy away once it is merged: its bytes go to the day's backup
// folder under its own name and it leaves the data folder. Returns where it
// went; throws FileError, leaving it in place, when it cannot be kept.
QString PutAwayConflictCopy(const QString &copy);

} // namespace hibi

#pragma once

#include "storage/FileError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace hibi {

// Whoever can write into the data folder can put a symbolic link where one of
// the program's own files or folders goes, and a program that follows it reads
// or writes wherever its user may. These look at a name itself (lstat), never at
// what a link leads to, and read without following a link at the last name.

// Whether the name is a symbolic link, dangling or not.
bool IsLink(const QString &path);
// Where a link leads, made absolute; empty when `path` is no link.
QString LinkTarget(const QString &path);
// Anything at all under the name, a dangling link included.
bool ExistsHere(const QString &path);
// A regular file, or a folder, under the name itself, not through a link.
bool IsPlainFile(const QString &path);
bool IsPlainFolder(const QString &path);

// The names in a folder, read straight from it (a folder of 100,000 calendars
// is listed several times at start), with what each is at its own name.
struct FolderEntry
{
    enum Kind { File, Folder, Link, Other };
    QString name;
    Kind kind = Other;
};
std::vector<FolderEntry> ListFolder(const QString &folder);

// One of the program's own files is a link: named, with where it leads, and
// that nothing is read or written through it.
FileError LinkRefused(const QString &path);

// Makes the folder `path` unless a folder is there, never through a link at
// its name; its parent must be a plain folder the caller reached. False when
// anything else is there or it cannot be made; `made` when it was made now.
bool MakePlainFolder(const QString &path, bool &made);

// A file read whole without following a link at its name, and without waiting
// on a FIFO.
struct PlainRead
{
    enum Status { Read, Missing, Link, NotAFile, Failed };
    Status status = Missing;
    QByteArray bytes;   // for Read
};
PlainRead ReadPlainFile(const QString &path);

// The name of a temporary file beside `fileName`: "<fileName>." and six letters
// or digits, the pattern a leftover save is recognised by.
QString TemporaryNameFor(const QString &fileName);
// Tests: the next temporary names handed out, before random ones.
void SetNextTemporaryNames(const QStringList &names);

} // namespace hibi

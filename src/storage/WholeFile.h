#pragma once

#include <QByteArray>
#include <QString>

namespace hibi {

// Replaces the file at `path` with `bytes` through a temporary file beside it,
// which takes the file's place only once every byte is on disk: a crash, a kill
// or a full disk leaves the old file whole, and once it returns the new bytes and
// the folder's new entry survive a power cut. The temporary file is made new
// (never opened through a link someone put under its name) and renamed over the
// file, which replaces a name and never writes through it; an existing file's
// mode is kept. Throws FileError ("を作成できません") when it cannot be done, also
// for a FIFO or a device at `path`, which a temporary file would replace.
//
// For the program's own files: a link at `path` is refused (LinkRefused) and
// left as it is.
void SaveWholeFile(const QString &path, const QByteArray &bytes);

// The same for a file the user chose (an export): a link at `path` is the
// user's way to the file meant, so its target is replaced and the link stays.
void SaveChosenFile(const QString &path, const QByteArray &bytes);

} // namespace hibi

/*
 * Reads and writes a calendar's note file, which has one UTF-8 line per day: a YYYY-MM-DD date, a
 * tab, then the note with backslash, newline and tab escaped. ParseNotes accepts a file only when
 * every line is well formed, so ReadNotes throws instead of returning part of a file that
 * SaveNotes would then write over. Saving writes the whole file with a backup, or removes the file
 * when no note is left.
 */
#include "storage/NoteFile.h"

#include "storage/Backups.h"
#include "storage/Durable.h"
#include "storage/FileError.h"
#include "storage/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chrono>

namespace hibi {

namespace {

// The backslash is doubled, so a note holding a backslash followed by the letter n is written as
// three characters and never reads back as a line break.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

std::optional<QString> unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // escaped never leaves a raw tab or CR, so a line holding one was not written by this
        // code, and the whole parse fails.
        if (c == u'\t' || c == u'\r')
            return std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end of a line has nothing to escape.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<int> dateKey(QStringView text)
{
    using namespace std::chrono;
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    bool ok[3] = {};
    const int y = text.first(4).toInt(&ok[0]);
    const int m = text.sliced(5, 2).toInt(&ok[1]);
    const int d = text.sliced(8, 2).toInt(&ok[2]);
    // A month field of "-1" passes toInt; it is the range test that turns it away, along with year
    // 0.
    if (!ok[0] || !ok[1] || !ok[2] || y < 1 || m < 1 || d < 1)
        return std::nullopt;
    // The calendar check rejects days a month does not have, such as day 30 of February.
    if (!year_month_day{year{y}, month(unsigned(m)), day(unsigned(d))}.ok())
        return std::nullopt;
    return NoteKey(y, m, d);
}

} // namespace

QString NoteFilePath(const QString &programFolder, const QString &calendarName)
{
    return programFolder + calendarName + kNoteExtension;
}

std::optional<Notes> ParseNotes(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    Notes notes;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line may end in CR LF where the file was edited elsewhere.
        const QString line = lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i];
        // A file that ends in a line break splits into a last empty string. An empty line anywhere
        // else has no tab and fails.
        if (line.isEmpty() && i == lines.size() - 1)
            break;   // after the last line's break
        const qsizetype tab = line.indexOf(u'\t');
        const auto key = tab < 0 ? std::nullopt : dateKey(QStringView(line).first(tab));
        const auto note = key ? unescaped(line.sliced(tab + 1)) : std::nullopt;
        // NotesToBytes never writes an empty note, and a repeated day gives no way to tell which
        // note wins, so either case rejects the file.
        if (!note || note->isEmpty() || notes.count(*key))
            return std::nullopt;
        notes[*key] = *note;
    }
    return notes;
}

QByteArray NotesToBytes(const Notes &notes)
{
    QString text;
    for (const auto &[key, note] : notes) {
        // Dropping empty notes keeps the output in the form ParseNotes accepts.
        if (note.isEmpty())
            continue;
        // The key is split back as key/10000, key/100%100 and key%100, zero-padded to 4, 2 and 2
        // digits.
        text += QStringLiteral("%1-%2-%3\t")
                        .arg(key / 10000, 4, 10, QLatin1Char('0'))
                        .arg(key / 100 % 100, 2, 10, QLatin1Char('0'))
                        .arg(key % 100, 2, 10, QLatin1Char('0'));
        text += escaped(note) + u'\n';
    }
    return text.toUtf8();
}

Notes ReadNotes(const QString &path)
{
    // A link is no note file of ours, wherever it leads: like a file that cannot
    // be read, it is named and never written.
    const PlainRead read = ReadPlainFile(path);
    if (read.status == PlainRead::Missing)
        return {};
    if (read.status == PlainRead::Link)
        throw LinkRefused(path);
    if (read.status != PlainRead::Read)
        throw FileError::cannotOpen(path);
    const auto notes = ParseNotes(read.bytes);
    if (!notes)
        throw FileError(QStringLiteral("ファイル %1 はメモのファイルとして読めません。メモは書き換えずに残します。")
                                .arg(QFileInfo(path).absoluteFilePath()));
    return *notes;
}

void SaveNotes(const QString &path, const Notes &notes)
{
    if (IsLink(path))
        throw LinkRefused(path);
    const QByteArray bytes = NotesToBytes(notes);
    if (!bytes.isEmpty()) {
        SaveWholeFileBackedUp(path, bytes);
        return;
    }
    // No notes left: no file, its last bytes kept in the day's backup.
    const QFileInfo info(path);
    if (!info.exists())
        return;
    BackUpBeforeRemoving(path);
    // The folder is synced after the removal, and a failure of either step is reported as cannot
    // delete.
    if (!QFile::remove(path) || !SyncFolderOf(path))
        throw FileError::cannotDelete(path);
}

} // namespace hibi

/*
 * Turns every listed calendar's marks and notes into one UTF-8 CSV table, with one row per date
 * and a mark column plus a note column per calendar. ExportCalendars refuses targets that are
 * program files, then builds a source for each calendar and runs ExportCsv inside the calendar's
 * readFiles. Only after that does it save the bytes to the chosen file; ExportReport then words
 * the outcome. A calendar or note file that cannot be read goes into the unreadable list instead
 * of failing the export.
 */
#include "storage/CsvExport.h"

#include "calendar/MonthGrid.h"
#include "storage/CalendarFile.h"
#include "storage/FileError.h"
#include "storage/NoteFile.h"
#include "storage/OpenCalendar.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <set>
#include <vector>

namespace hibi {

namespace {

// A date as one number that sorts like the date: YYYYMMDD.
int dateKey(int year, int month, int day)
{
    // Month and day take two digits each, so keys sort by year, then month, then day; dateField
    // splits a key back with /10000, /100%100 and %100.
    return year * 10000 + month * 100 + day;
}

// The marks of one calendar by date; throws FileError when its file cannot be read.
std::map<int, std::uint8_t> readMarks(const QString &path)
{
    std::map<int, std::uint8_t> marks;
    std::set<int> seen;
    ForEachYearRecord(path, [&](std::uint16_t year, const std::uint8_t *cells) {
        // A year stored twice counts with its first record, as the readers take it.
        // Years the program cannot show (0, beyond 9999) are no dates to export.
        if (!IsSupportedYear(year) || !seen.insert(year).second)
            return;
        for (int month = 1; month <= 12; ++month) {
            // Only the days of the month: a stray byte in a cell without a day
            // belongs to no date.
            const int days = DaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                const GridCell cell = CellOfDay(year, month, day);
                // A day's byte is found through its grid column and row, not through its day
                // number.
                const std::uint8_t mark = cells[FileCellIndex(month, cell.col, cell.row)];
                // Only these three marks go out; any other byte, 0 included, gives the date no
                // mark entry.
                if (mark == Maru || mark == Batu || mark == Sankaku)
                    marks[dateKey(year, month, day)] = mark;
            }
        }
    });
    return marks;
}

QByteArray dateField(int key)
{
    // Zero-padded: a key of 50307 prints as "0005-03-07".
    return QStringLiteral("%1-%2-%3")
            .arg(key / 10000, 4, 10, QLatin1Char('0'))
            .arg(key / 100 % 100, 2, 10, QLatin1Char('0'))
            .arg(key % 100, 2, 10, QLatin1Char('0'))
            .toUtf8();
}

QByteArray markField(std::uint8_t mark)
{
    switch (mark) {
    case Maru: return QStringLiteral("○").toUtf8();
    case Batu: return QStringLiteral("×").toUtf8();
    case Sankaku: return QStringLiteral("△").toUtf8();
    default: return QByteArray();
    }
}

} // namespace

QByteArray CsvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    // Quotes are added only when the field holds a comma, quote, CR or LF; inner quotes are
    // doubled, so a"b,c becomes "a""b,c".
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

CsvExport ExportCsv(const QList<CalendarSource> &calendars)
{
    CsvExport result;
    QByteArray heading = CsvField(QStringLiteral("日付"));
    // Every date with a mark or a note, and each column's field on it.
    std::map<int, std::vector<QByteArray>> rows;
    std::size_t columns = 0;
    auto put = [&](int date, std::size_t column, const QByteArray &field) {
        std::vector<QByteArray> &row = rows[date];
        // Two slots per calendar is the most columns there can be, because unreadable calendars
        // add none.
        row.resize(2 * std::size_t(calendars.size()));
        row[column] = field;
    };
    for (const CalendarSource &calendar : calendars) {
        std::map<int, std::uint8_t> marks;
        try {
            marks = readMarks(calendar.path);
        } catch (const FileError &e) {
            result.unreadable << UnreadableCalendar{calendar.name, e.message()};
            continue;
        }
        heading += ',' + CsvField(calendar.name);
        for (const auto &[date, mark] : marks)
            put(date, columns, markField(mark));
        ++columns;
        // A calendar without a notes path has only its mark column.
        if (calendar.notesPath.isEmpty())
            continue;
        const QString noteHeading = calendar.name + QStringLiteral(" メモ");
        heading += ',' + CsvField(noteHeading);
        // A notes file that cannot be read still keeps its heading and an empty column, because
        // ReadNotes throws before anything is put.
        try {
            for (const auto &[date, note] : ReadNotes(calendar.notesPath))
                if (IsSupportedYear(date / 10000))
                    put(date, columns, CsvField(note));
        } catch (const FileError &e) {
            result.unreadable << UnreadableCalendar{noteHeading, e.message()};
        }
        ++columns;
    }

    QByteArray &out = result.bytes;
    // The UTF-8 byte order mark leads, and CRLF ends every line.
    out = QByteArray("\xEF\xBB\xBF") + heading + "\r\n";
    for (auto &[date, fields] : rows) {
        // `columns` never exceeds the slots that put made, so this never shrinks a row; slots past
        // `columns` are not written.
        fields.resize(std::max(fields.size(), columns));
        out += dateField(date);
        for (std::size_t column = 0; column < columns; ++column)
            out += ',' + fields[column];
        out += "\r\n";
    }
    return result;
}

std::optional<QString> ExportTargetProblem(const QString &target, const QString &programFolder)
{
    // Only the program's own data or settings files are refused; any other path passes.
    if (!IsProgramFile(target, programFolder))
        return std::nullopt;
    return QStringLiteral("%1 はヒビシルシのデータか設定のファイルなので、書き出し先にできません。")
            .arg(QDir::toNativeSeparators(target));
}

CsvExport ExportCalendars(OpenCalendar &calendar, const QString &target)
{
    // The check comes before anything is read, so a refused target throws without reading or
    // writing.
    if (const auto problem = ExportTargetProblem(target, calendar.ProgramFolder()))
        throw FileError(*problem);
    QList<CalendarSource> sources;
    for (const QString &name : calendar.calendars().names())
        sources << CalendarSource{name, calendar.calendarPath(name), NoteFilePath(calendar.ProgramFolder(), name)};
    // The target is written only after the whole CSV is built; unreadable calendars do not stop
    // the save.
    const CsvExport exported = calendar.readFiles([&] { return ExportCsv(sources); });
    SaveChosenFile(target, exported.bytes);
    return exported;
}

QString ExportReport(const QString &target, const CsvExport &exported)
{
    const QString where = QDir::toNativeSeparators(target);
    if (exported.unreadable.isEmpty())
        return QStringLiteral("%1 に書き出しました。").arg(where);
    QString text = QStringLiteral("%1 に書き出しましたが、次のデータは読み込めなかったため入っていません。").arg(where);
    // Each item that could not be read gets its own CRLF line, with its name and the error
    // message.
    for (const UnreadableCalendar &c : exported.unreadable)
        text += QStringLiteral("\r\n・%1（%2）").arg(c.name, c.message);
    return text;
}

} // namespace hibi

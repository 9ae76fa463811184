#include "document/CsvExport.h"

#include "calendar/MonthGrid.h"
#include "document/OpenCalendar.h"
#include "storage/CalendarFile.h"
#include "storage/FileError.h"
#include "storage/NoteFile.h"
#include "storage/ProgramFolder.h"
#include "storage/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace hibi {

namespace {

// A date as one number that sorts like the date: YYYYMMDD.
int dateKey(int year, int month, int day)
{
    return year * 10000 + month * 100 + day;
}

// Every date of a table has a slot of its own in date order, 31 to a month
// and 12 months to a year, whether the day exists or not.
constexpr int kSlotsPerYear = 12 * 31;

constexpr int slotOf(int year, int month, int day)
{
    return year * kSlotsPerYear + (month - 1) * 31 + day - 1;
}

// One column of the table: its dates (as slots) ascending and the field of
// each, a mark (its byte) or a note (its field, made once).
struct Column
{
    std::vector<int> dates;
    std::vector<std::uint8_t> marks;   // a marks column
    std::vector<QByteArray> notes;     // a notes column
};

// The marks of one calendar, dates ascending; throws FileError when its file
// cannot be read.
Column readMarks(const QString &path)
{
    Column column;
    std::vector<std::pair<int, std::uint8_t>> found;
    std::set<int> seen;
    bool ascending = true;
    ForEachYearRecord(path, [&](std::uint16_t year, const std::uint8_t *cells) {
        // A year stored twice counts with its first record, as the readers take it.
        // Years the program cannot show (0, beyond 9999) are no dates to export.
        if (!IsSupportedYear(year) || !seen.insert(year).second)
            return;
        ascending = ascending && (found.empty() || found.back().first < slotOf(year, 1, 1));
        for (int month = 1; month <= 12; ++month) {
            // Only the days of the month: a stray byte in a cell without a day
            // belongs to no date. The days follow the 1st cell by cell.
            const GridCell first = CellOfDay(year, month, 1);
            const std::uint8_t *day1 = cells + FileCellIndex(month, first.col, first.row);
            const int days = DaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                const std::uint8_t mark = day1[day - 1];
                if (mark == Maru || mark == Batu || mark == Sankaku)
                    found.emplace_back(slotOf(year, month, day), mark);
            }
        }
    });
    // Records may stand in any order of years; each year's days are in order.
    if (!ascending)
        std::sort(found.begin(), found.end());
    column.dates.reserve(found.size());
    column.marks.reserve(found.size());
    for (const auto &[date, mark] : found) {
        column.dates.push_back(date);
        column.marks.push_back(mark);
    }
    return column;
}

int keyOfSlot(int slot)
{
    const int year = slot / kSlotsPerYear;
    const int inYear = slot % kSlotsPerYear;
    return dateKey(year, inYear / 31 + 1, inYear % 31 + 1);
}

constexpr std::size_t kDateLength = 10;   // YYYY-MM-DD

char *putDate(char *out, int key)
{
    const int year = key / 10000;
    const int month = key / 100 % 100;
    const int day = key % 100;
    *out++ = char('0' + year / 1000);
    *out++ = char('0' + year / 100 % 10);
    *out++ = char('0' + year / 10 % 10);
    *out++ = char('0' + year % 10);
    *out++ = '-';
    *out++ = char('0' + month / 10);
    *out++ = char('0' + month % 10);
    *out++ = '-';
    *out++ = char('0' + day / 10);
    *out++ = char('0' + day % 10);
    return out;
}

// ○ × △ in UTF-8.
QByteArrayView markBytes(std::uint8_t mark)
{
    switch (mark) {
    case Maru: return QByteArrayView("\xE2\x97\x8B", 3);
    case Batu: return QByteArrayView("\xC3\x97", 2);
    case Sankaku: return QByteArrayView("\xE2\x96\xB3", 3);
    default: return {};
    }
}

char *put(char *out, QByteArrayView bytes)
{
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
    return out + bytes.size();
}

} // namespace

QByteArray CsvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

CsvExport ExportCsv(const QList<CalendarSource> &calendars)
{
    CsvExport result;
    QByteArray heading = CsvField(QStringLiteral("日付"));
    std::vector<Column> columns;
    columns.reserve(2 * std::size_t(calendars.size()));
    for (const CalendarSource &calendar : calendars) {
        Column marks;
        try {
            marks = readMarks(calendar.path);
        } catch (const FileError &e) {
            result.unreadable << UnreadableCalendar{calendar.name, e.message()};
            continue;
        }
        heading += ',' + CsvField(calendar.name);
        columns.push_back(std::move(marks));
        if (calendar.notesPath.isEmpty())
            continue;
        const QString noteHeading = calendar.name + QStringLiteral(" メモ");
        heading += ',' + CsvField(noteHeading);
        Column notes;
        try {
            for (const auto &[date, note] : ReadNotes(calendar.notesPath))
                if (IsSupportedYear(date / 10000)) {
                    notes.dates.push_back(slotOf(date / 10000, date / 100 % 100, date % 100));
                    notes.notes.push_back(CsvField(note));
                }
        } catch (const FileError &e) {
            result.unreadable << UnreadableCalendar{noteHeading, e.message()};
        }
        columns.push_back(std::move(notes));
    }

    // Every date of any column, once, ascending: a row each. The dates are
    // marked in their slots, which read back in date order.
    int lowest = std::numeric_limits<int>::max();
    int highest = -1;
    std::size_t fieldBytes = 0;
    for (const Column &column : columns) {
        if (column.dates.empty())
            continue;
        lowest = std::min(lowest, column.dates.front());
        highest = std::max(highest, column.dates.back());
        for (std::size_t i = 0; i < column.dates.size(); ++i)
            fieldBytes += size_t(column.notes.empty() ? markBytes(column.marks[i]).size() : column.notes[i].size());
    }
    // The rows, and for each the fields on its date in column order: counted
    // per row, then laid out in one array (the columns taken in order).
    std::vector<int> dates;
    std::vector<std::uint32_t> rowOfSlot;
    if (highest >= 0) {
        rowOfSlot.assign(size_t(highest - lowest + 1), 0);
        for (const Column &column : columns)
            for (const int date : column.dates)
                rowOfSlot[size_t(date - lowest)] = 1;
        for (std::size_t i = 0; i < rowOfSlot.size(); ++i)
            if (rowOfSlot[i]) {
                rowOfSlot[i] = std::uint32_t(dates.size());
                dates.push_back(keyOfSlot(lowest + int(i)));
            }
    }
    std::vector<std::uint32_t> firstField(dates.size() + 1, 0);
    for (const Column &column : columns)
        for (const int date : column.dates)
            ++firstField[rowOfSlot[size_t(date - lowest)] + 1];
    for (std::size_t r = 1; r < firstField.size(); ++r)
        firstField[r] += firstField[r - 1];
    struct Field
    {
        std::uint32_t column;
        std::uint32_t index;
    };
    std::vector<Field> fields(firstField.back());
    {
        std::vector<std::uint32_t> filled(firstField.begin(), firstField.end() - 1);
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (std::size_t i = 0; i < columns[c].dates.size(); ++i)
                fields[filled[rowOfSlot[size_t(columns[c].dates[i] - lowest)]]++] = {std::uint32_t(c), std::uint32_t(i)};
    }

    // The rows straight into the file's bytes, its length known beforehand: a
    // run of commas up to each field.
    const QByteArrayView bom("\xEF\xBB\xBF", 3);
    const QByteArrayView lineEnd("\r\n", 2);
    const std::size_t length = size_t(bom.size() + heading.size() + lineEnd.size())
                               + dates.size() * (kDateLength + columns.size() + size_t(lineEnd.size())) + fieldBytes;
    QByteArray &out = result.bytes;
    out = QByteArray(qsizetype(length), Qt::Uninitialized);
    char *at = put(put(put(out.data(), bom), heading), lineEnd);
    for (std::size_t r = 0; r < dates.size(); ++r) {
        at = putDate(at, dates[r]);
        std::size_t written = 0;   // columns whose comma is out
        for (std::uint32_t f = firstField[r]; f < firstField[r + 1]; ++f) {
            const Column &column = columns[fields[f].column];
            const std::size_t commas = fields[f].column + 1 - written;
            std::memset(at, ',', commas);
            at += commas;
            written = fields[f].column + 1;
            at = put(at, column.notes.empty() ? markBytes(column.marks[fields[f].index])
                                              : QByteArrayView(column.notes[fields[f].index]));
        }
        std::memset(at, ',', columns.size() - written);
        at += columns.size() - written;
        at = put(at, lineEnd);
    }
    Q_ASSERT(at == out.data() + out.size());
    return result;
}

std::optional<QString> ExportTargetProblem(const QString &target, const QString &programFolder)
{
    if (!IsProgramFile(target, programFolder))
        return std::nullopt;
    return QStringLiteral("%1 はヒビシルシのデータか設定のファイルなので、書き出し先にできません。")
            .arg(QDir::toNativeSeparators(target));
}

CsvExport ExportCalendars(OpenCalendar &calendar, const QString &target)
{
    if (const auto problem = ExportTargetProblem(target, calendar.ProgramFolder()))
        throw FileError(*problem);
    QList<CalendarSource> sources;
    for (const QString &name : calendar.calendars().names())
        sources << CalendarSource{name, calendar.calendarPath(name), NoteFilePath(calendar.ProgramFolder(), name)};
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
    for (const UnreadableCalendar &c : exported.unreadable)
        text += QStringLiteral("\r\n・%1（%2）").arg(c.name, c.message);
    return text;
}

} // namespace hibi

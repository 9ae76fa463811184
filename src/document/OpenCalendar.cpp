#include "document/OpenCalendar.h"

#include "calendar/MonthGrid.h"
#include "storage/Backups.h"
#include "storage/CalendarFile.h"
#include "storage/Catalogue.h"
#include "storage/ConflictCopies.h"
#include "storage/FileError.h"
#include "storage/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace hibi {

OpenCalendar::OpenCalendar(const QString &programFolder, QObject *parent)
    : QObject(parent), m_folder(programFolder)
{
}

QString OpenCalendar::calendarPath(const QString &name) const
{
    return CalendarFilePath(m_folder, name);
}

namespace {

// The calendars of the folder by name; a sync tool's conflict copy is the
// other side of a calendar, never one of its own.
QStringList calendarNamesIn(const QString &folder)
{
    const QStringList files = ScanCalendarFiles(folder);
    const QSet<QString> present(files.begin(), files.end());
    QStringList names;
    names.reserve(files.size());
    for (const QString &file : files)
        if (!ConflictOriginal(file, [&present](const QString &original) { return present.contains(original); }))
            names << file.chopped(kCalendarExtension.size());
    return names;
}

// A file's bytes as they are, for a copy kept of them; empty when unreadable.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDate dateOfCell(int year, const YearMarks::Cell &c)
{
    return QDate(year, c.month, DayOfCell(year, c.month, c.col, c.row));
}

} // namespace

void OpenCalendar::listCalendars(const QStringList &savedOrder, const QString &lastSelection)
{
    const QStringList found = calendarNamesIn(m_folder);
    const CalendarList list = BuildCalendarList(found, savedOrder, lastSelection);
    m_list.reset(list.names, list.selected);
}

std::uint8_t OpenCalendar::markOfDay(int day) const
{
    const GridCell c = CellOfDay(m_year, m_month, day);
    return m_marks.at(m_month, c.col, c.row);
}

std::uint8_t &OpenCalendar::cellOf(int month, int day)
{
    const GridCell c = CellOfDay(m_year, month, day);
    return m_marks.at(month, c.col, c.row);
}

QString OpenCalendar::notePath(const QString &name) const
{
    return NoteFilePath(m_folder, name);
}

QString OpenCalendar::noteOf(int year, int month, int day) const
{
    const auto it = m_notes.find(NoteKey(year, month, day));
    return it == m_notes.end() ? QString() : it->second;
}

void OpenCalendar::readNotes()
{
    m_notesOf = CurrentCalendarName();
    m_notes.clear();
    m_notesProblem.reset();
    try {
        m_notes = ReadNotes(notePath(m_notesOf));
    } catch (const FileError &e) {
        m_notesProblem = e.message();
    }
}

void OpenCalendar::applyNote(int year, int month, int day, const QString &text)
{
    if (m_notesProblem)
        throw FileError(*m_notesProblem);
    // The change goes onto the notes as the file holds them now: notes another
    // program wrote since they were read stay.
    const QString path = notePath(CurrentCalendarName());
    Notes notes = ReadNotes(path);
    const int key = NoteKey(year, month, day);
    auto noteIn = [key](const Notes &in) {
        const auto it = in.find(key);
        return it == in.end() ? QString() : it->second;
    };
    const bool othersChanged = notes != m_notes;
    const QString theirs = noteIn(notes);
    const bool conflict = theirs != noteIn(m_notes) && theirs != text;
    const QByteArray theirBytes = conflict ? bytesOf(path) : QByteArray();
    if (text.isEmpty())
        notes.erase(key);
    else
        notes[key] = text;
    SaveNotes(path, notes);
    m_notes = std::move(notes);
    if (conflict)
        reportConflicts(CurrentCalendarName(), {QDate(year, month, day)}, path, theirBytes);
    emit noteChanged(month, day);
    if (othersChanged)
        emit reloadedFromFiles();
}

void OpenCalendar::setNote(int day, const QString &typed)
{
    // Line breaks are LF alone in the file; a CR would not come back from it.
    const QString text = QString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(u'\r');
    const QString before = noteOfDay(day);
    if (before == text)
        return;
    applyNote(m_year, m_month, day, text);
    MarkChange change{CurrentCalendarName(), m_year, m_month, day, 0, 0, false};
    change.note = true;
    change.noteBefore = before;
    change.noteAfter = text;
    m_history.record(change);
    emit historyChanged();
}

void OpenCalendar::mayWrite(const QString &path)
{
    if (!IsLink(path))
        return;
    QString folder = QFileInfo(m_folder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QFileInfo(m_folder).absoluteFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? LinkTarget(path) : canonical;
    if (target.startsWith(folder + QLatin1Char('/')))
        return;
    auto answer = m_linkAnswers.find(path);
    if (answer == m_linkAnswers.end())
        answer = m_linkAnswers.emplace(path, m_askLink && m_askLink(path, target)).first;
    if (!answer->second)
        throw LinkRefused(path);
}

bool OpenCalendar::inBuffer(const QString &calendar, int year) const
{
    return m_loaded && year == m_year && calendar == CurrentCalendarName();
}

void OpenCalendar::flush()
{
    // A year that could not be read holds no marks of the user's: writing it
    // would wipe the year's record. One that holds nothing new is not written:
    // a write of the same bytes is a conflict on the other computer.
    // A file whose last record was cut short (a crash elsewhere) is made whole
    // again, as before this program looked for outside changes.
    if (!m_loaded)
        return;
    const qint64 size = QFileInfo(CalendarPath()).size();
    const bool cutShort = size > kHeaderSize && (size - kHeaderSize) % kRecordSize != 0;
    if (!pending() && !cutShort)
        return;
    mayWrite(CalendarPath());
    const MergedSave save = SaveYearMarksMerged(CalendarPath(), m_year, m_base, m_marks);
    takeMerge(save.merge, save.merge.marks, save.theirs);
}

void OpenCalendar::takeMerge(const YearMerge &merge, const hibi::YearMarks &fileNow, const QByteArray &theirs)
{
    const bool shownChanges = merge.marks != m_marks;
    m_marks = merge.marks;
    m_base = fileNow;
    if (!merge.conflicts.empty()) {
        QList<QDate> days;
        for (const YearMarks::Cell &c : merge.conflicts)
            days << dateOfCell(m_year, c);
        reportConflicts(CurrentCalendarName(), days, CalendarPath(), theirs);
    }
    if (shownChanges)
        emit reloadedFromFiles();
}

void OpenCalendar::reportConflicts(const QString &calendar, const QList<QDate> &days, const QString &dataFile,
                                   const QByteArray &theirs)
{
    // The other side's version is kept whole; when even that fails, the days
    // are still named, so the user can look.
    QString kept;
    try {
        kept = KeepOtherVersion(dataFile, theirs);
    } catch (const FileError &) {
    }
    emit conflictsKept(calendar, days, kept);
}

bool OpenCalendar::takeOutsideChanges()
{
    bool changed = false;
    // A file that is not there or cannot be read just now (a sync tool between
    // its delete and its create, a share gone for a moment) is no change: the
    // next look finds it.
    const QString path = CalendarPath();
    if (m_loaded && QFileInfo(path).isFile()) {
        try {
            const hibi::YearMarks now = ReadYearMarks(path, m_year);
            if (now != m_base) {
                const YearMerge merge = MergeYearMarks(m_base, m_marks, now);
                takeMerge(merge, now, merge.conflicts.empty() ? QByteArray() : bytesOf(path));
                changed = true;
            }
        } catch (const FileError &) {
        }
    }
    changed |= takeOutsideNotes();
    takeOutsideCalendars();
    emit filesLookedAt();
    return changed;
}

bool OpenCalendar::takeOutsideNotes()
{
    const QString path = notePath(m_notesOf);
    if (!QFileInfo(path).isFile())
        return false;
    try {
        Notes notes = ReadNotes(path);
        if (notes == m_notes && !m_notesProblem)
            return false;
        m_notes = std::move(notes);
        m_notesProblem.reset();
    } catch (const FileError &) {
        return false;
    }
    emit reloadedFromFiles();
    return true;
}

OpenCalendar::ConflictMerge OpenCalendar::mergeConflictCopy(const QString &copy, const QString &original)
{
    const QFileInfo originalInfo(original);
    ConflictMerge result;
    result.calendar = originalInfo.completeBaseName();
    const bool current = result.calendar == CurrentCalendarName();
    if (originalInfo.suffix() == kNoteExtension.mid(1)) {
        const Notes theirs = ReadNotes(copy);
        Notes ours = ReadNotes(original);
        const Notes before = ours;
        for (const auto &[key, note] : theirs) {
            const auto [at, added] = ours.emplace(key, note);
            if (!added && at->second != note)
                result.days << QDate(key / 10000, key / 100 % 100, key % 100);
        }
        if (ours != before)
            SaveNotes(original, ours);
        if (current && m_notesOf == result.calendar && !m_notesProblem) {
            m_notes = ours;
            emit reloadedFromFiles();
        }
    } else {
        // The buffer goes to the file first, so the file holds all of ours.
        if (current)
            flush();
        mayWrite(original);
        std::vector<std::pair<int, hibi::YearMarks>> years;
        ForEachYearRecord(copy, [&years](std::uint16_t year, const std::uint8_t *marks) {
            // The first record of a year counts, as the reader of a calendar finds it.
            if (!IsSupportedYear(year)
                || std::any_of(years.begin(), years.end(), [year](const auto &y) { return y.first == year; }))
                return;
            hibi::YearMarks m;
            m.fromFileOrder(marks, kYearCells);
            years.emplace_back(year, m);
        });
        for (const auto &[year, theirs] : years) {
            const hibi::YearMarks ours = ReadYearMarks(original, year);
            const YearMerge merge = MergeYearMarks(hibi::YearMarks(), ours, theirs);
            if (merge.marks != ours)
                SaveYearMarks(original, year, merge.marks);
            for (const YearMarks::Cell &c : merge.conflicts)
                result.days << dateOfCell(year, c);
        }
        if (current && m_loaded) {
            m_marks = m_base = ReadYearMarks(original, m_year);
            emit reloadedFromFiles();
        }
        if (m_list.indexOf(result.calendar) < 0 && QFileInfo::exists(original))
            m_list.add(result.calendar);
    }
    std::sort(result.days.begin(), result.days.end());
    result.keptAt = PutAwayConflictCopy(copy);
    return result;
}

void OpenCalendar::takeOutsideCalendars()
{
    // A calendar made elsewhere joins the list; one whose file went stays, as
    // its marks may still be in the buffer.
    for (const QString &name : calendarNamesIn(m_folder))
        if (m_list.indexOf(name) < 0)
            m_list.add(name);
}

bool OpenCalendar::switchTo(const QString &calendar, int year, int month, Buffer buffer, Reread reread)
{
    if (!IsSupportedYear(year) || month < 1 || month > 12)
        return false;
    const bool leaving = calendar != CurrentCalendarName() || year != m_year || reread == Reread::Always || !m_loaded;
    if (!leaving) {
        m_month = month;   // inside the year: the marks are all in memory
        emit shownChanged(false);
        return true;
    }

    auto commit = [&](const hibi::YearMarks &marks, bool loaded) {
        int index = m_list.indexOf(calendar);
        if (index < 0)
            index = m_list.add(calendar);
        m_year = year;
        m_month = month;
        m_marks = marks;
        m_base = marks;
        m_loaded = loaded;
        m_list.select(index);
        if (m_notesOf != calendar || reread == Reread::Always)
            readNotes();
        emit shownChanged(true);
        emit historyChanged();   // the undo items name the year and calendar when they are not the ones shown
    };
    hibi::YearMarks next;
    try {
        if (buffer == Buffer::Save)
            flush();
        // Read before anything changes: when the new year cannot be read, the
        // view stays on a year that is saved and nothing is lost.
        next = ReadYearMarks(calendarPath(calendar), year);
    } catch (const FileError &) {
        if (buffer == Buffer::Discard)
            commit(hibi::YearMarks(), false);   // the old buffer is gone: show the place, not loaded
        throw;
    }
    commit(next, true);
    return true;
}

bool OpenCalendar::setMark(int day, std::uint8_t mark)
{
    if (!m_loaded) {
        emit markRefused();
        return false;
    }
    std::uint8_t &cell = cellOf(m_month, day);
    if (cell == mark)
        return true;
    m_history.record({CurrentCalendarName(), m_year, m_month, day, cell, mark, false});
    cell = mark;
    emit markChanged(m_month, day);
    emit historyChanged();
    return true;
}

void OpenCalendar::writeDayMark(const QString &calendar, int year, int month, int day, std::uint8_t mark)
{
    std::uint8_t before = 0;
    if (inBuffer(calendar, year)) {
        before = cellOf(month, day);
    } else {
        const hibi::YearMarks marks = ReadYearMarks(calendarPath(calendar), year);
        const GridCell c = CellOfDay(year, month, day);
        before = marks.at(month, c.col, c.row);
    }
    mayWrite(calendarPath(calendar));
    WriteDayMark(calendarPath(calendar), year, month, day, Mark(mark));
    if (inBuffer(calendar, year)) {
        const GridCell c = CellOfDay(year, month, day);
        m_base.at(month, c.col, c.row) = mark;   // the file has it now
        if (before != mark) {
            cellOf(month, day) = mark;
            emit markChanged(month, day);
        }
    }
    if (before != mark) {
        m_history.record({calendar, year, month, day, before, mark, true});
        emit historyChanged();
    }
}

bool OpenCalendar::canUndo(Changes which) const
{
    return m_history.canUndo() && (which == Changes::Any || m_history.nextUndo().bulk);
}

bool OpenCalendar::canRedo(Changes which) const
{
    return m_history.canRedo() && (which == Changes::Any || m_history.nextRedo().bulk);
}

std::optional<MarkChange> OpenCalendar::undo(Changes which)
{
    return step(true, which);
}

std::optional<MarkChange> OpenCalendar::redo(Changes which)
{
    return step(false, which);
}

std::optional<MarkChange> OpenCalendar::step(bool undoing, Changes which)
{
    if (undoing ? !canUndo(which) : !canRedo(which))
        return std::nullopt;
    const MarkChange change = undoing ? m_history.nextUndo() : m_history.nextRedo();
    if (!applyChange(change, undoing, which))
        return std::nullopt;
    if (undoing)
        m_history.undone();
    else
        m_history.redone();
    emit historyChanged();
    return change;
}

bool OpenCalendar::applyChange(const MarkChange &change, bool undoing, Changes which)
{
    const std::uint8_t mark = undoing ? change.before : change.after;
    const bool buffered = inBuffer(change.calendar, change.year);
    if (change.bulk && (which == Changes::BulkInput || !buffered)) {
        // As the bulk input does: straight into the file, and the buffer follows.
        mayWrite(calendarPath(change.calendar));
        WriteDayMark(calendarPath(change.calendar), change.year, change.month, change.day, Mark(mark));
        if (buffered) {
            const GridCell c = CellOfDay(change.year, change.month, change.day);
            m_base.at(change.month, c.col, c.row) = mark;
            cellOf(change.month, change.day) = mark;
            emit markChanged(change.month, change.day);
        }
        return true;
    }
    if (change.restore) {
        // The view goes to the calendar first, its pending marks written, then
        // the file is put back and read again.
        if (!switchTo(change.calendar, m_year, m_month))
            return false;
        flush();
        putBack(change.calendar, undoing ? change.fileBefore : change.fileAfter);
        switchTo(change.calendar, m_year, m_month, Buffer::Discard, Reread::Always);
        return true;
    }
    if (change.note) {
        // A note needs no marks: in the year shown, also one that did not load,
        // only the month moves.
        if (change.calendar == CurrentCalendarName() && change.year == m_year) {
            m_month = change.month;
            emit shownChanged(false);
        } else if (!switchTo(change.calendar, change.year, change.month)) {
            return false;
        }
        applyNote(change.year, change.month, change.day, undoing ? change.noteBefore : change.noteAfter);
        return true;
    }
    // The view goes there first, through the one switch, so the buffer rule holds.
    if (!switchTo(change.calendar, change.year, change.month))
        return false;
    if (!m_loaded) {
        emit markRefused();
        return false;
    }
    cellOf(change.month, change.day) = mark;
    emit markChanged(change.month, change.day);
    return true;
}

void OpenCalendar::createCalendar(const QString &name)
{
    flush();
    CreateCalendarFile(calendarPath(name), m_year, hibi::YearMarks());
    switchTo(name, m_year, m_month, Buffer::Discard);   // saved just above
}

void OpenCalendar::renameCalendar(const QString &name)
{
    // A calendar without a file has nothing to rename. One whose file cannot be
    // renamed keeps its name, so the list and its file stay together.
    const QString from = CalendarPath();
    const QString to = calendarPath(name);
    const bool movedCalendar = QFileInfo::exists(from);
    if (movedCalendar)
        RenameCalendarFile(from, to);
    // The notes go along; when they cannot, the calendar keeps its old name.
    const QString notesFrom = notePath(CurrentCalendarName());
    if (QFileInfo::exists(notesFrom)) {
        try {
            RenameCalendarFile(notesFrom, notePath(name));
        } catch (const FileError &) {
            if (movedCalendar)
                RenameCalendarFile(to, from);
            throw;
        }
    }
    m_history.forgetCalendar(CurrentCalendarName());
    m_list.rename(m_list.selected(), name);
    // The notes are read under the new name: those that went along, or for a
    // calendar without notes of its own those a file of that name already
    // holds, as a new calendar takes them; they are never written over.
    readNotes();
    emit shownChanged(false);
    emit historyChanged();
}

void OpenCalendar::restoreCalendar(const QString &backupCopy)
{
    flush();
    const QString path = CalendarPath();
    mayWrite(path);
    const PlainRead before = ReadPlainFile(path);
    RestoreBackup(path, backupCopy, IsLink(path));
    // One step of the history: the bytes it replaced are kept among the
    // backups, so Ctrl+Z puts them back; the changes before it stay in order.
    MarkChange change{CurrentCalendarName(), m_year, m_month, 0, 0, 0, false};
    change.restore = true;
    change.fileBefore = before.bytes;
    change.fileAfter = ReadPlainFile(path).bytes;
    m_history.record(change);
    emit historyChanged();
    switchTo(CurrentCalendarName(), m_year, m_month, Buffer::Discard, Reread::Always);
}

void OpenCalendar::putBack(const QString &calendar, const QByteArray &bytes)
{
    const QString path = calendarPath(calendar);
    QString copy;
    for (const BackupEntry &entry : ListBackups(path)) {
        QByteArray kept;
        if (entry.problem.isEmpty() && !BackupCopyProblem(entry.path, &kept) && kept == bytes) {
            copy = entry.path;
            break;
        }
    }
    if (copy.isEmpty())
        throw FileError(QStringLiteral("「%1」のその内容は、バックアップに残っていないため戻せません。").arg(calendar));
    mayWrite(path);
    RestoreBackup(path, copy, IsLink(path));
}

void OpenCalendar::deleteCalendar()
{
    // A calendar file that will not go keeps its calendar in the list, notes and
    // all. A note file that will not go after it stays where it is, whole, and
    // is named once the calendar is gone.
    DeleteCalendarFile(CalendarPath());
    std::optional<QString> notesLeft;
    try {
        DeleteCalendarFile(notePath(CurrentCalendarName()));
    } catch (const FileError &e) {
        notesLeft = e.message();
    }
    m_history.forgetCalendar(CurrentCalendarName());
    m_list.remove(m_list.selected());
    emit historyChanged();
    // The deleted calendar's marks are not saved; the last entry is shown.
    switchTo(m_list.name(m_list.count() - 1), m_year, m_month, Buffer::Discard, Reread::Always);
    if (notesLeft)
        throw FileError(*notesLeft);
}

} // namespace hibi

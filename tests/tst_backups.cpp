// The day's backups of the calendar files and the settings file: taken before the
// first change of a day, pruned to two weeks and a year of months, listed and
// restored; a backup that cannot be made stops the change.
#include "TestFiles.h"

#include "calendar/Clock.h"
#include "settings/Settings.h"
#include "storage/Backups.h"
#include "storage/CalendarFile.h"
#include "storage/Catalogue.h"
#include "storage/FileError.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace hibi;
using namespace hibi::test;

namespace {

using Change = std::function<void(const QString &path)>;

const QByteArray kTwoYears = header() + record(2024, {{2, 29, Maru}}) + record(2025, {{1, 1, Batu}});

// Parses a YYYY-MM-DD literal. A string in any other form gives an invalid QDate, so test data
// must spell out all ten characters.
QDate day(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Fixes the program's today to the given day, which names the backup folder the next change writes
// into. cleanup undoes it with std::nullopt.
void pin(const char *iso)
{
    const QDate d = day(iso);
    SetFixedToday(YearMonthDay16{d.year(), d.month(), d.day()});
}

// Builds the absolute path with the platform's separators, the form FileError messages quote, so
// the expected texts match on every system.
QString fullPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Every file and folder below `folder`, relative to it.
QStringList everything(const QString &folder)
{
    QStringList names;
    // Hidden and System entries are included so that a stray temporary file or dot file shows up
    // in comparisons. The sort makes the result independent of the order the directory is read in.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

// Registers the callback type so QFETCH can carry a change as a data column.
Q_DECLARE_METATYPE(Change)

class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstChangeOfTheDayIsBackedUp_data();
    void firstChangeOfTheDayIsBackedUp();
    void nothingToBackUp_data();
    void nothingToBackUp();
    void settingsBackedUpOncePerDay();
    void cutShortPieceIsInTheBackup();
    void daysToPrune_data();
    void daysToPrune();
    void newDayPrunesTheFolders();
    void restoreRoundTrip();
    void restoreOfADeletedCalendar();
    void backupThatCannotBeMade_data();
    void backupThatCannotBeMade();
    void catalogueSeesNoBackups();

private:
    // m_folder already ends in a slash, so the name is appended directly.
    QString path(const QString &name = QStringLiteral("A.hsd")) const { return m_folder + name; }
    QString copyOn(const char *iso, const QString &name = QStringLiteral("A.hsd")) const
    {
        // A file's copy for a day sits beside it at backup/<day>/<same name>. For example,
        // copyOn("2026-03-10") gives <folder>backup/2026-03-10/A.hsd.
        return m_folder + QStringLiteral("backup/") + QLatin1String(iso) + QLatin1Char('/') + name;
    }
    // Held by pointer so that init can give each test function a fresh temporary folder, replacing
    // the previous one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The trailing slash lets path() and copyOn() join names by plain concatenation.
    m_folder = m_dir->path() + QLatin1Char('/');
    // A deleted calendar goes to a trash of the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral(".share"))));
    // Every test starts on 2026-03-10, so a test's first change writes into backup/2026-03-10
    // unless it moves the clock.
    pin("2026-03-10");
}

void TestBackups::cleanup()
{
    // Clears the fixed day and the environment so that no later test inherits them.
    SetFixedToday(std::nullopt);
    qunsetenv("XDG_DATA_HOME");
}

void TestBackups::firstChangeOfTheDayIsBackedUp_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<Change>("again");   // another change the same day
    // Each row pairs a first change with a second of the same kind. In the "calendar deleted" row,
    // the second change creates the file anew, and it must still leave the morning's copy alone.
    QTest::newRow("year rewritten in place")
            << Change([](const QString &p) { SaveYearMarks(p, 2024, marksOf(2024, {{3, 1, Sankaku}})); })
            << Change([](const QString &p) { SaveYearMarks(p, 2024, marksOf(2024, {{3, 2, Maru}})); });
    QTest::newRow("year appended")
            << Change([](const QString &p) { SaveYearMarks(p, 2026, marksOf(2026, {{3, 10, Maru}})); })
            << Change([](const QString &p) { SaveYearMarks(p, 2027, marksOf(2027, {{1, 1, Maru}})); });
    QTest::newRow("day written in place") << Change([](const QString &p) { WriteDayMark(p, 2025, 1, 2, Batu); })
                                          << Change([](const QString &p) { WriteDayMark(p, 2025, 1, 3, Batu); });
    QTest::newRow("day appended") << Change([](const QString &p) { WriteDayMark(p, 2026, 5, 5, Maru); })
                                  << Change([](const QString &p) { WriteDayMark(p, 2026, 5, 6, Maru); });
    QTest::newRow("calendar deleted") << Change([](const QString &p) { DeleteCalendarFile(p); })
                                      << Change([](const QString &p) { WriteDayMark(p, 2026, 5, 6, Maru); });
}

void TestBackups::firstChangeOfTheDayIsBackedUp()
{
    QFETCH(Change, change);
    QFETCH(Change, again);
    writeFile(path(), kTwoYears);
    change(path());
    QCOMPARE(readFile(copyOn("2026-03-10")), kTwoYears);
    // After one change, the backup folder holds exactly one day folder with one file in it, and
    // nothing else.
    QCOMPARE(everything(m_folder + "backup"), (QStringList{"2026-03-10", "2026-03-10/A.hsd"}));

    // The day's copy stays the bytes from before its first change.
    again(path());
    QCOMPARE(readFile(copyOn("2026-03-10")), kTwoYears);

    // The next day's first change makes a folder of its own.
    const QByteArray before = readFile(path());
    // Moving the clock on one day makes the next change the first of a new day.
    pin("2026-03-11");
    WriteDayMark(path(), 2025, 12, 31, Sankaku);
    QCOMPARE(readFile(copyOn("2026-03-11")), before);
    QCOMPARE(readFile(copyOn("2026-03-10")), kTwoYears);
    // ListBackups puts the newest day first. The third field is false for plain day copies;
    // restoreRoundTrip shows it true for before-restore copies.
    QCOMPARE(ListBackups(path()), (QList<BackupEntry>{{day("2026-03-11"), copyOn("2026-03-11"), false, {}},
                                                       {day("2026-03-10"), copyOn("2026-03-10"), false, {}}}));
}

void TestBackups::nothingToBackUp_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<Change>("change");
    // No row here may create a backup folder: a file that was not there has no bytes to keep, and
    // the rows with fileThere true either leave every byte as it was or only rename the file.
    QTest::newRow("new file by a year's save") << false << Change([](const QString &p) {
        SaveYearMarks(p, 2026, marksOf(2026, {{1, 1, Maru}}));
    });
    QTest::newRow("new file by a day's mark") << false << Change([](const QString &p) { WriteDayMark(p, 2026, 1, 1, Maru); });
    QTest::newRow("new calendar") << false << Change([](const QString &p) { CreateCalendarFile(p, 2026, YearMarks()); });
    QTest::newRow("year saved as it is") << true << Change([](const QString &p) {
        SaveYearMarks(p, 2025, marksOf(2025, {{1, 1, Batu}}));
    });
    // 2030 has no record in kTwoYears, and saving a year without marks must neither add one nor
    // count as a change.
    QTest::newRow("year without marks, no record") << true << Change([](const QString &p) {
        SaveYearMarks(p, 2030, YearMarks());
    });
    QTest::newRow("day marked as it is") << true << Change([](const QString &p) { WriteDayMark(p, 2024, 2, 29, Maru); });
    QTest::newRow("missing file deleted") << false << Change([](const QString &p) { DeleteCalendarFile(p); });
    QTest::newRow("file renamed") << true << Change([](const QString &p) { RenameCalendarFile(p, p + ".renamed"); });
}

void TestBackups::nothingToBackUp()
{
    QFETCH(bool, fileThere);
    QFETCH(Change, change);
    if (fileThere)
        writeFile(path(), kTwoYears);
    change(path());
    // Not even an empty backup folder may be left when nothing is copied.
    QVERIFY(!QFileInfo::exists(m_folder + "backup"));
}

void TestBackups::settingsBackedUpOncePerDay()
{
    // The settings file lives in the same folder as the calendars, so its copy goes into the same
    // day folder under the name hibisi.ini.
    const QString ini = path("hibisi.ini");
    SettingsStore store(ini);
    ProgramSettings settings = store.load();
    store.save(settings, SettingsWriter::Close);   // a new file: nothing before it
    QVERIFY(!QFileInfo::exists(m_folder + "backup"));
    const QByteArray first = readFile(ini);

    settings.lastCalendar = QStringLiteral("予定");
    store.save(settings, SettingsWriter::Close);
    // The first save that changes an existing file copies the bytes it had before that save.
    QCOMPARE(readFile(copyOn("2026-03-10", "hibisi.ini")), first);
    settings.appearance.TodayLineWidth = 2;
    // A second save on the same day, through the dialog writer this time, must leave the morning's
    // copy as it is.
    store.save(settings, SettingsWriter::Dialog);
    QCOMPARE(readFile(copyOn("2026-03-10", "hibisi.ini")), first);
    QVERIFY(readFile(ini) != first);

    // The next day, a save that changes no byte makes no copy.
    pin("2026-03-11");
    store.save(settings, SettingsWriter::Dialog);
    QVERIFY(!QFileInfo::exists(m_folder + "backup/2026-03-11"));
    // The settings file's backups are listed the same way as a calendar's, here the single copy of
    // 2026-03-10.
    QCOMPARE(ListBackups(ini), (QList<BackupEntry>{{day("2026-03-10"), copyOn("2026-03-10", "hibisi.ini"), false, {}}}));
}

// A record cut short at the end of the file is overwritten by the next year
// appended; the day's copy keeps the piece as it was.
void TestBackups::cutShortPieceIsInTheBackup()
{
    // The first 300 bytes of a full record stand for a record cut short at the end of the file.
    // The check that fewer than 298 of them are zero bytes ensures the piece holds real data, so
    // losing it would be noticed.
    const QByteArray piece = record(2026, {{1, 1, Maru}, {2, 3, Batu}}).left(300);
    QVERIFY(piece.count('\0') < 298);
    const QByteArray original = kTwoYears + piece;
    writeFile(path(), original);
    SaveYearMarks(path(), 2027, marksOf(2027, {{7, 7, Sankaku}}));
    // Appending 2027 starts right after the two whole records, over the piece, so the file ends
    // with three complete records.
    QCOMPARE(readFile(path()), kTwoYears + record(2027, {{7, 7, Sankaku}}));
    QCOMPARE(readFile(copyOn("2026-03-10")), original);
}

void TestBackups::daysToPrune_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<QDate>>("days");
    QTest::addColumn<QList<QDate>>("pruned");
    // Inclusive list of days from `from` to `to`, stepping `step` days.
    auto range = [](const char *from, const char *to, int step = 1) {
        QList<QDate> days;
        for (QDate d = day(from); d <= day(to); d = d.addDays(step))
            days << d;
        return days;
    };
    QTest::newRow("no folders") << day("2026-03-20") << QList<QDate>() << QList<QDate>();
    // With today 2026-03-20, the last 14 days counting today (03-07 to 03-20) stay, and so does
    // the oldest folder of each month, here 02-09 and 03-01. The other 24 of the 40 days are
    // pruned.
    QTest::newRow("40 days in a row: two weeks and the first of each month")
            << day("2026-03-20") << range("2026-02-09", "2026-03-20")
            << range("2026-02-10", "2026-02-28") + range("2026-03-02", "2026-03-06");
    QList<QDate> twiceAMonth;
    QList<QDate> twiceAMonthPruned;
    // Expected result: the 1st stays only from 2025-04 on, giving twelve months back to today's
    // month. Every 15th goes except 2026-03-15, which falls inside the two weeks.
    for (QDate month = day("2024-09-01"); month <= day("2026-03-01"); month = month.addMonths(1)) {
        twiceAMonth << month << month.addDays(14);
        if (month < day("2025-04-01"))
            twiceAMonthPruned << month;
        if (month < day("2026-03-01"))
            twiceAMonthPruned << month.addDays(14);
    }
    // The expected list is compared element by element, so it must be in the ascending order
    // BackupDaysToPrune returns.
    std::sort(twiceAMonthPruned.begin(), twiceAMonthPruned.end());
    QTest::newRow("the 1st and 15th for a year and a half: the 1st of the last 12 months")
            << day("2026-03-20") << twiceAMonth << twiceAMonthPruned;
    // 2025-03-31 is pruned as one month too old, while 2025-04-30 stays as April's oldest.
    // 2026-03-05 stays as March's oldest, 03-06 falls one day before the two weeks, and 03-07 is
    // their first day.
    QTest::newRow("edges of the two weeks and of the twelve months")
            << day("2026-03-20")
            << QList<QDate>{day("2025-03-31"), day("2025-04-30"), day("2026-03-05"), day("2026-03-06"), day("2026-03-07"),
                            day("2026-03-20")}
            << QList<QDate>{day("2025-03-31"), day("2026-03-06")};
    // Folders dated after today are never pruned. The two January 2025 days are both more than
    // twelve months back, so both go.
    QTest::newRow("days after today stay (a clock set back)")
            << day("2026-03-20") << QList<QDate>{day("2025-01-01"), day("2025-01-02"), day("2026-04-01"), day("2027-01-01")}
            << QList<QDate>{day("2025-01-01"), day("2025-01-02")};
    // Today 2026-01-05 keeps 2025-12-23 onward as the two weeks and months back to February 2025.
    // 2025-01-31 is too old, 2025-02-01 and 2025-12-01 are their months' oldest, and 12-02 and
    // 12-22 are pruned.
    QTest::newRow("a year's turn: last December's oldest stays")
            << day("2026-01-05") << QList<QDate>{day("2025-01-31"), day("2025-02-01"), day("2025-12-01"), day("2025-12-02"),
                                                 day("2025-12-22"), day("2025-12-23")}
            << QList<QDate>{day("2025-01-31"), day("2025-12-02"), day("2025-12-22")};
}

void TestBackups::daysToPrune()
{
    QFETCH(QDate, today);
    QFETCH(QList<QDate>, days);
    QFETCH(QList<QDate>, pruned);
    // BackupDaysToPrune works only on the list of days and today's date, so the rule is checked
    // here without any folders.
    QCOMPARE(BackupDaysToPrune(days, today), pruned);
}

// Pruning runs when a new day's folder is made, on the day folders only.
void TestBackups::newDayPrunesTheFolders()
{
    writeFile(path(), kTwoYears);
    // Each hand-made day folder gets a copy of A.hsd so that ListBackups has something to list in
    // it.
    for (const char *iso : {"2025-01-15", "2025-06-01", "2025-06-20", "2026-02-01", "2026-02-02", "2026-03-01"}) {
        QVERIFY(QDir().mkpath(m_folder + "backup/" + iso));
        writeFile(copyOn(iso), header());
    }
    QVERIFY(QDir().mkpath(m_folder + "backup/mine"));
    writeFile(m_folder + "backup/notes.txt", "x");
    // Only folders count as days, so a file with a day's name must be left alone like the other
    // foreign entries.
    writeFile(m_folder + "backup/2025-01-16", "a file, not a day's folder");

    // Making 2026-03-10's folder triggers the prune. 2025-01-15 goes as more than twelve months
    // old, 2025-06-20 and 2026-02-02 go as not their month's oldest, and 2025-06-01, 2026-02-01
    // and 2026-03-01 stay.
    WriteDayMark(path(), 2026, 3, 10, Maru);
    QCOMPARE(QDir(m_folder + "backup").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"2025-01-16", "2025-06-01", "2026-02-01", "2026-03-01", "2026-03-10", "mine", "notes.txt"}));
    // ListBackups shows only day folders holding a copy of this file, newest first. "mine",
    // notes.txt and the day-named file do not appear.
    QCOMPARE(ListBackups(path()), (QList<BackupEntry>{{day("2026-03-10"), copyOn("2026-03-10"), false, {}},
                                                       {day("2026-03-01"), copyOn("2026-03-01"), false, {}},
                                                       {day("2026-02-01"), copyOn("2026-02-01"), false, {}},
                                                       {day("2025-06-01"), copyOn("2025-06-01"), false, {}}}));

    // A folder of an old day put back by hand goes only when another day begins.
    QVERIFY(QDir().mkpath(m_folder + "backup/2025-06-20"));
    // The day's folder already exists, so this change makes no folder and runs no prune, and the
    // folder put back survives.
    WriteDayMark(path(), 2026, 3, 11, Maru);
    QVERIFY(QFileInfo::exists(m_folder + "backup/2025-06-20"));
    pin("2026-03-11");
    // The first change of 2026-03-11 makes a new folder and so prunes again, removing 2025-06-20
    // as not June's oldest.
    WriteDayMark(path(), 2026, 3, 12, Maru);
    QVERIFY(!QFileInfo::exists(m_folder + "backup/2025-06-20"));
}

// A restore keeps what it replaces, so it can itself be taken back.
void TestBackups::restoreRoundTrip()
{
    // v0, v1 and v2 are the file after no marks added, after 2024-03-01 ○, and after 2025-01-02 ×
    // as well. The day copies end up holding v0 on 03-10 and v1 on 03-11.
    const QByteArray v0 = kTwoYears;
    const QByteArray v1 = header() + record(2024, {{2, 29, Maru}, {3, 1, Maru}}) + record(2025, {{1, 1, Batu}});
    const QByteArray v2 = header() + record(2024, {{2, 29, Maru}, {3, 1, Maru}}) + record(2025, {{1, 1, Batu}, {1, 2, Batu}});
    writeFile(path(), v0);
    WriteDayMark(path(), 2024, 3, 1, Maru);   // day 1: v0 kept
    QCOMPARE(readFile(path()), v1);
    pin("2026-03-11");
    WriteDayMark(path(), 2025, 1, 2, Batu);   // day 2: v1 kept
    QCOMPARE(readFile(path()), v2);

    // Today (03-11) already has a day copy, so the bytes the restore replaces, v2, go into a
    // numbered before-restore file beside it.
    RestoreBackup(path(), copyOn("2026-03-10"));
    QCOMPARE(readFile(path()), v0);
    const QString beforeFirst = copyOn("2026-03-11", "A.hsd.before-restore-1");
    QCOMPARE(readFile(beforeFirst), v2);
    // The before-restore copy is listed before the plain copy of the same day and carries the flag
    // set to true.
    QCOMPARE(ListBackups(path()), (QList<BackupEntry>{{day("2026-03-11"), beforeFirst, true, {}},
                                                       {day("2026-03-11"), copyOn("2026-03-11"), false, {}},
                                                       {day("2026-03-10"), copyOn("2026-03-10"), false, {}}}));

    // Undone: the bytes from before the restore come back, and those it replaces
    // are kept in turn.
    RestoreBackup(path(), beforeFirst);
    QCOMPARE(readFile(path()), v2);
    // The number counts up, so the second restore's leftovers become before-restore-2 and nothing
    // is overwritten.
    QCOMPARE(readFile(copyOn("2026-03-11", "A.hsd.before-restore-2")), v0);
    QCOMPARE(ListBackups(path()).size(), 4);
    QCOMPARE(ListBackups(path()).first().path, copyOn("2026-03-11", "A.hsd.before-restore-2"));

    // Bytes one of today's copies already holds are not copied again.
    RestoreBackup(path(), copyOn("2026-03-11"));
    QCOMPARE(readFile(path()), v1);
    // v1 is the 2026-03-11 day copy already, so no before-restore-3 appears and the list keeps
    // four entries.
    QCOMPARE(ListBackups(path()).size(), 4);

    // On a day without a copy yet, the bytes before the restore are the day's copy.
    pin("2026-03-12");
    RestoreBackup(path(), copyOn("2026-03-10"));
    QCOMPARE(readFile(path()), v0);
    // On 2026-03-12 the replaced bytes v1 become the day copy itself, and no before-restore file
    // is made.
    QCOMPARE(readFile(copyOn("2026-03-12")), v1);
    QCOMPARE(everything(m_folder + "backup/2026-03-12"), QStringList{"A.hsd"});
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{"A.hsd"});   // no temporary file left

    // A copy that is not there changes nothing.
    const QString missing = copyOn("2026-01-01");
    // Restoring from a path with no file must throw the "cannot open" FileError, quoting the
    // copy's full path, and leave the calendar at v0.
    try {
        RestoreBackup(path(), missing);
        QFAIL("a missing copy was restored");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), QStringLiteral("ファイル %1 は開けません").arg(fullPath(missing)));
    }
    QCOMPARE(readFile(path()), v0);
}

void TestBackups::restoreOfADeletedCalendar()
{
    writeFile(path(), kTwoYears);
    // Deleting counts as a change, so the bytes go into the day copy before the file is removed.
    DeleteCalendarFile(path());
    QVERIFY(!QFileInfo::exists(path()));
    QCOMPARE(ListBackups(path()), (QList<BackupEntry>{{day("2026-03-10"), copyOn("2026-03-10"), false, {}}}));
    // With no file in place, the restore has nothing to keep, so no before-restore copy is added
    // and the list stays at one entry.
    RestoreBackup(path(), ListBackups(path()).first().path);
    QCOMPARE(readFile(path()), kTwoYears);
    QCOMPARE(ListBackups(path()).size(), 1);
}

// Whatever stands where the copy must go, the change is refused with a message
// that says so, and the file keeps its bytes; once the way is clear the change
// goes through with its copy.
void TestBackups::backupThatCannotBeMade_data()
{
    QTest::addColumn<QString>("blocker");   // a file where a folder must be, or a folder where the copy must be
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Change>("change");
    const Change saveYear([](const QString &p) { SaveYearMarks(p, 2025, marksOf(2025, {{6, 6, Maru}})); });
    const Change dayMark([](const QString &p) { WriteDayMark(p, 2026, 6, 6, Maru); });
    const Change remove([](const QString &p) { DeleteCalendarFile(p); });
    const Change settings([](const QString &p) {
        SettingsStore store(p);
        ProgramSettings s = store.load();
        s.lastCalendar = QStringLiteral("別");
        store.save(s, SettingsWriter::Close);
    });
    // The restore row reads from a .old file that the test writes next to the target file.
    const Change restore([](const QString &p) { RestoreBackup(p, p + ".old"); });
    QTest::newRow("a file named backup: year saved") << "backup" << false << "A.hsd" << saveYear;
    QTest::newRow("a file named backup: day marked") << "backup" << false << "A.hsd" << dayMark;
    QTest::newRow("a file named backup: calendar deleted") << "backup" << false << "A.hsd" << remove;
    QTest::newRow("a file named backup: settings saved") << "backup" << false << "hibisi.ini" << settings;
    QTest::newRow("a file named backup: restored") << "backup" << false << "A.hsd" << restore;
    // A plain file stands where the day's folder must be made.
    QTest::newRow("a file named as the day's folder") << "backup/2026-03-10" << false << "A.hsd" << saveYear;
    // A folder stands at the exact path the copy must take.
    QTest::newRow("a folder where the copy goes") << "backup/2026-03-10/A.hsd" << true << "A.hsd" << dayMark;
}

void TestBackups::backupThatCannotBeMade()
{
    QFETCH(QString, blocker);
    QFETCH(bool, folder);
    QFETCH(QString, file);
    QFETCH(Change, change);
    // Settings rows start from a small ini text, so the save has existing bytes to copy; calendar
    // rows start from kTwoYears.
    const QByteArray original = file == "hibisi.ini" ? QByteArray("[cale]\r\nfile=予定\r\n") : kTwoYears;
    writeFile(path(file), original);
    // Written for every row so the snapshot below has the same shape each time; only the restore
    // row reads it.
    writeFile(path(file) + ".old", header() + record(2020));
    // Parents of the blocker are made first. For backup/2026-03-10 that is the backup folder, so
    // only the blocker itself stands in the way.
    QVERIFY(QDir().mkpath(QFileInfo(path(blocker)).absolutePath()));
    if (folder)
        QVERIFY(QDir().mkpath(path(blocker)));
    else
        writeFile(path(blocker), "mine");
    // Snapshot of every entry, used to prove that the refused change creates and leaves nothing.
    const QStringList before = everything(m_folder);

    QString message;
    try {
        change(path(file));
    } catch (const FileError &e) {
        message = e.message();
    }
    // The message names the file and the full path of the copy that could not be made, and says
    // the file was not changed.
    QCOMPARE(message, QStringLiteral("ファイル %1 のバックアップを %2 に作成できません。ファイルは変更していません。")
                              .arg(fullPath(path(file)), fullPath(copyOn("2026-03-10", file))));
    QCOMPARE(readFile(path(file)), original);
    QCOMPARE(everything(m_folder), before);   // nothing made, nothing left behind

    if (folder)
        QVERIFY(QDir(path(blocker)).removeRecursively());
    else
        QVERIFY(QFile::remove(path(blocker)));
    // With the blocker gone, the same change goes through and its copy holds the original bytes.
    change(path(file));
    QCOMPARE(readFile(copyOn("2026-03-10", file)), original);
}

// Backups live below the folder: the catalogue lists the folder's own files only.
void TestBackups::catalogueSeesNoBackups()
{
    writeFile(path(), kTwoYears);
    WriteDayMark(path(), 2026, 1, 1, Maru);
    // The backup of A.hsd exists before the rename, so the scan below runs with a copy sitting
    // under backup.
    QVERIFY(QFileInfo::exists(copyOn("2026-03-10")));
    RenameCalendarFile(path(), path("B.hsd"));
    // ScanCalendarFiles does not descend into backup, so only the renamed B.hsd is found.
    QCOMPARE(ScanCalendarFiles(m_folder), QStringList{"B.hsd"});
    // The copy of A.hsd under backup does not keep the name A taken.
    QVERIFY(!CalendarNameTaken(QStringLiteral("A"), {}, m_folder));
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"

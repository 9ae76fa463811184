// A data folder shared through a sync tool or by two computers: two open
// calendars on one folder stand for the two computers, and the sync tool between
// them replaces files by renaming a temporary file over them, deletes and makes
// them again, touches them, or leaves a conflict copy. Nothing either side did is
// lost, nothing is written that did not change, and no lock locks anyone out.
#include "calendar/Clock.h"
#include "document/OpenCalendar.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "storage/Backups.h"
#include "storage/CalendarFile.h"
#include "storage/ConflictCopies.h"
#include "storage/FileError.h"
#include "storage/FolderLock.h"
#include "storage/FolderWatch.h"
#include "storage/NoteFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <utime.h>
#endif

using namespace hibi;
using namespace hibi::test;

namespace {

YearMarks::Cell cellOf(int year, int month, int day)
{
    const GridCell c = CellOfDay(year, month, day);
    return {month, c.col, c.row};
}

} // namespace

class TestSyncFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mergePerDay_data();
    void mergePerDay();
    void outsideReplaceIsShownAndKept();
    void pendingMarksMeetOutsideChanges_data();
    void pendingMarksMeetOutsideChanges();
    void sameDayOnBothSidesKeepsOursAndTheirs();
    void touchesAndOwnWritesAreNoChange();
    void deletedAndMadeAgain();
    void everyWritePathMergesFirst();
    void noChangeWritesNothing();
    void conflictCopyNames_data();
    void conflictCopyNames();
    void conflictCopyIsMergedAndPutAway();
    void lockNeverLocksOut_data();
    void lockNeverLocksOut();
    void lockThatIsALink();
    void oneCopyPerFolderOnThisComputer();
    void watchSeesRenameReplace();

private:
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    QString file(const QString &name) const { return path(name + ".hsd"); }
    std::unique_ptr<OpenCalendar> open(const QString &name, int year, int month);
    static void mark(OpenCalendar &c, int day, int mark) { QVERIFY(c.setMark(day, std::uint8_t(mark))); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSyncFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(".data")));
    SetFixedToday(YearMonthDay16{2026, 12, 11});
}

void TestSyncFolder::cleanup()
{
    SetFixedToday(std::nullopt);
    m_dir.reset();
}

std::unique_ptr<OpenCalendar> TestSyncFolder::open(const QString &name, int year, int month)
{
    auto c = std::make_unique<OpenCalendar>(m_dir->path() + QLatin1Char('/'));
    c->calendars().reset({name}, 0);
    c->switchTo(name, year, month, OpenCalendar::Buffer::Discard, OpenCalendar::Reread::Always);
    return c;
}

// One day, three sides: as read (base), here (ours), the file now (theirs).
void TestSyncFolder::mergePerDay_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("ours");
    QTest::addColumn<int>("theirs");
    QTest::addColumn<int>("merged");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("nobody changed it") << 1 << 1 << 1 << 1 << false;
    QTest::newRow("we set it") << 0 << 1 << 0 << 1 << false;
    QTest::newRow("they set it") << 0 << 0 << 2 << 2 << false;
    QTest::newRow("they cleared it") << 3 << 3 << 0 << 0 << false;
    QTest::newRow("we cleared it") << 3 << 0 << 3 << 0 << false;
    QTest::newRow("both set the same") << 0 << 2 << 2 << 2 << false;
    QTest::newRow("both set others: ours stays") << 0 << 1 << 2 << 1 << true;
    QTest::newRow("we cleared, they changed") << 1 << 0 << 3 << 0 << true;
}

void TestSyncFolder::mergePerDay()
{
    QFETCH(int, base);
    QFETCH(int, ours);
    QFETCH(int, theirs);
    QFETCH(int, merged);
    QFETCH(bool, conflict);
    // The day in question, beside days only one side touched.
    const YearMarks b = marksOf(2026, {{12, 5, base}, {1, 1, 1}});
    const YearMarks o = marksOf(2026, {{12, 5, ours}, {1, 1, 1}, {2, 2, 2}});
    const YearMarks t = marksOf(2026, {{12, 5, theirs}, {3, 3, 3}});
    const YearMerge m = MergeYearMarks(b, o, t);
    QCOMPARE(m.marks, marksOf(2026, {{12, 5, merged}, {2, 2, 2}, {3, 3, 3}}));
    const std::vector<YearMarks::Cell> expected = conflict ? std::vector{cellOf(2026, 12, 5)} : std::vector<YearMarks::Cell>{};
    QCOMPARE(m.conflicts.size(), expected.size());
    QVERIFY(m.conflicts == expected);
}

// ○ on the 3rd shown; the sync tool brings × on the 5th: it is shown with nothing
// pending, and the △ set on the 7th afterwards is saved beside both.
void TestSyncFolder::outsideReplaceIsShownAndKept()
{
    writeFile(file("日記"), header() + record(2026, {{12, 3, Maru}}));
    const auto here = open("日記", 2026, 12);
    QSignalSpy reloaded(here.get(), &OpenCalendar::reloadedFromFiles);
    replaceByRename(file("日記"), header() + record(2026, {{12, 3, Maru}, {12, 5, Batu}}));
    QVERIFY(here->takeOutsideChanges());
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(here->markOfDay(5), std::uint8_t(Batu));
    QVERIFY(!here->pending());
    mark(*here, 7, Sankaku);
    here->flush();
    QCOMPARE(readFile(file("日記")), header() + record(2026, {{12, 3, Maru}, {12, 5, Batu}, {12, 7, Sankaku}}));
}

// A mark still only in memory when the file changes outside: whether the window
// noticed the change first or not, the save keeps both.
void TestSyncFolder::pendingMarksMeetOutsideChanges_data()
{
    QTest::addColumn<bool>("noticed");
    QTest::newRow("noticed before the save") << true;
    QTest::newRow("met by the save itself") << false;
}

void TestSyncFolder::pendingMarksMeetOutsideChanges()
{
    QFETCH(bool, noticed);
    writeFile(file("日記"), header() + record(2025, {{6, 1, Maru}}) + record(2026, {{12, 3, Maru}}));
    const auto here = open("日記", 2026, 12);
    mark(*here, 4, Maru);
    // The other computer: × on the 9th, and a change in another year.
    replaceByRename(file("日記"), header() + record(2025, {{6, 1, Maru}, {6, 2, Batu}})
                                  + record(2026, {{12, 3, Maru}, {12, 9, Batu}}));
    if (noticed) {
        QVERIFY(here->takeOutsideChanges());
        QCOMPARE(here->markOfDay(9), std::uint8_t(Batu));
        QVERIFY(here->pending());
    }
    here->flush();
    QCOMPARE(readFile(file("日記")), header() + record(2025, {{6, 1, Maru}, {6, 2, Batu}})
                                     + record(2026, {{12, 3, Maru}, {12, 4, Maru}, {12, 9, Batu}}));
    QCOMPARE(here->markOfDay(9), std::uint8_t(Batu));
    QVERIFY(!here->pending());
}

// Both sides changed the 4th: ours stays in the file, theirs is kept whole in
// the backup folder, and the day is named.
void TestSyncFolder::sameDayOnBothSidesKeepsOursAndTheirs()
{
    writeFile(file("A"), header() + record(2026));
    const auto here = open("A", 2026, 12);
    QSignalSpy conflicts(here.get(), &OpenCalendar::conflictsKept);
    mark(*here, 4, Maru);
    const QByteArray theirs = header() + record(2026, {{12, 4, Batu}, {12, 10, Sankaku}});
    replaceByRename(file("A"), theirs);
    here->flush();
    QCOMPARE(readFile(file("A")), header() + record(2026, {{12, 4, Maru}, {12, 10, Sankaku}}));
    QCOMPARE(conflicts.size(), 1);
    QCOMPARE(conflicts[0][0].toString(), QStringLiteral("A"));
    QCOMPARE(conflicts[0][1].value<QList<QDate>>(), QList<QDate>{QDate(2026, 12, 4)});
    const QString kept = conflicts[0][2].toString();
    QVERIFY(kept.startsWith(BackupFolder(file("A"))));
    QCOMPARE(readFile(kept), theirs);
}

// A touch changes the time, not the bytes; this program's own save changes the
// bytes it knows of: neither is an outside change.
void TestSyncFolder::touchesAndOwnWritesAreNoChange()
{
    writeFile(file("A"), header() + record(2026, {{12, 3, Maru}}));
    const auto here = open("A", 2026, 12);
    QSignalSpy reloaded(here.get(), &OpenCalendar::reloadedFromFiles);
    QVERIFY(::utime(QFile::encodeName(file("A")).constData(), nullptr) == 0);
    QVERIFY(!here->takeOutsideChanges());
    mark(*here, 8, Batu);
    here->flush();
    QVERIFY(!here->takeOutsideChanges());
    QCOMPARE(reloaded.size(), 0);
    QCOMPARE(here->markOfDay(8), std::uint8_t(Batu));
}

// Between a sync tool's delete and its create the file is missing: that is no
// change, and a save then puts the marks here back.
void TestSyncFolder::deletedAndMadeAgain()
{
    writeFile(file("A"), header() + record(2026, {{12, 3, Maru}}));
    const auto here = open("A", 2026, 12);
    QVERIFY(QFile::remove(file("A")));
    QVERIFY(!here->takeOutsideChanges());
    QCOMPARE(here->markOfDay(3), std::uint8_t(Maru));
    writeFile(file("A"), header() + record(2026, {{12, 3, Maru}, {12, 20, Batu}}));
    QVERIFY(here->takeOutsideChanges());
    QCOMPARE(here->markOfDay(20), std::uint8_t(Batu));
    // Gone again while a mark is pending: the save makes the file anew.
    mark(*here, 21, Sankaku);
    QVERIFY(QFile::remove(file("A")));
    here->flush();
    QCOMPARE(readFile(file("A")), header() + record(2026, {{12, 3, Maru}, {12, 20, Batu}, {12, 21, Sankaku}}));
}

// The file changes between the program's read and its write, at every path that
// writes: the year buffer, the bulk input's day, a note, the settings, a restore.
void TestSyncFolder::everyWritePathMergesFirst()
{
    writeFile(file("A"), header() + record(2026, {{12, 3, Maru}}));
    const auto here = open("A", 2026, 12);

    // The bulk input writes one day; another day the sync tool brought stays.
    replaceByRename(file("A"), header() + record(2026, {{12, 3, Maru}, {12, 6, Batu}}));
    here->writeDayMark("A", 2026, 12, 11, Sankaku);
    QCOMPARE(readFile(file("A")), header() + record(2026, {{12, 3, Maru}, {12, 6, Batu}, {12, 11, Sankaku}}));

    // The buffer: the 6th came from outside, the 12th is ours.
    mark(*here, 12, Maru);
    here->flush();
    QCOMPARE(readFile(file("A")),
             header() + record(2026, {{12, 3, Maru}, {12, 6, Batu}, {12, 11, Sankaku}, {12, 12, Maru}}));

    // A note: the other computer's note on the 2nd stays beside ours on the 3rd.
    here->setNote(1, QStringLiteral("ours first"));
    writeFile(NoteFilePath(m_dir->path() + '/', "A"), "2026-12-01\tours first\n2026-12-02\ttheirs\n");
    here->setNote(3, QStringLiteral("ours"));
    QCOMPARE(readFile(NoteFilePath(m_dir->path() + '/', "A")),
             QByteArray("2026-12-01\tours first\n2026-12-02\ttheirs\n2026-12-03\tours\n"));
    QCOMPARE(here->noteOfDay(2), QStringLiteral("theirs"));

    // The settings: a key the other computer changed stays, ours is written.
    const QString ini = path("hibisi.ini");
    writeFile(ini, "[pos]\r\ntop=100\r\nleft=200\r\n[today]\r\ncolor=clBlue\r\n");
    SettingsStore store(ini);
    ProgramSettings settings = store.load();
    writeFile(ini, "[pos]\r\ntop=100\r\nleft=200\r\n[today]\r\ncolor=clRed\r\n");
    settings.bounds.top = 300;
    store.save(settings, SettingsWriter::Close);
    const IniFile saved = IniFile::load(ini);
    QCOMPARE(saved.readInteger("pos", "top", 0), 300);
    QCOMPARE(saved.value("today", "color"), std::optional<QString>("clRed"));
    settings.appearance.MarkLineWidth = 7;   // the dialog's OK: its own change only
    store.save(settings, SettingsWriter::Dialog);
    QCOMPARE(IniFile::load(ini).value("today", "color"), std::optional<QString>("clRed"));
    QCOMPARE(IniFile::load(ini).readInteger("backcolor", "linewidth", 0), 7);

    // A restore keeps the bytes it replaces, the outside change among them.
    const QByteArray before = header() + record(2026, {{12, 3, Maru}, {12, 6, Batu}, {12, 11, Sankaku}, {12, 12, Maru}, {12, 30, Batu}});
    const QString copy = path("old.hsd");
    writeFile(copy, header() + record(2026, {{12, 1, Maru}}));
    replaceByRename(file("A"), before);
    here->restoreCalendar(copy);
    QCOMPARE(readFile(file("A")), header() + record(2026, {{12, 1, Maru}}));
    bool kept = false;
    for (const BackupEntry &entry : ListBackups(file("A")))
        kept |= readFile(entry.path) == before;
    QVERIFY(kept);
}

// Nothing changed, nothing written: no new bytes, inode or time that the other
// computer would take for a change.
void TestSyncFolder::noChangeWritesNothing()
{
    writeFile(file("A"), header() + record(2026, {{12, 3, Maru}}));
    const QString ini = path("hibisi.ini");
    SettingsStore store(ini);
    ProgramSettings settings = store.load();
    for (SettingsWriter writer : kSettingsWriters)
        store.save(settings, writer);   // the first time, each writer's keys go into the file
    const auto here = open("A", 2026, 12);
    const FileStamp calendar = stampOf(file("A"));
    const FileStamp settingsFile = stampOf(ini);
    auto backups = [this] {
        QStringList names;
        QDirIterator it(path("backup"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        return names;
    };
    const QStringList backupsBefore = backups();
    QTest::qWait(20);   // a later write would show in the time
    mark(*here, 5, Maru);
    mark(*here, 5, NoMark);   // back as it was
    here->flush();
    SettingsStore again(ini);
    settings = again.load();
    for (SettingsWriter writer : kSettingsWriters)
        again.save(settings, writer);
    QCOMPARE(stampOf(file("A")), calendar);
    QCOMPARE(stampOf(ini), settingsFile);
    QCOMPARE(backups(), backupsBefore);
    // Moving the window is a change.
    settings.bounds.left += 10;
    again.save(settings, SettingsWriter::Close);
    QVERIFY(!(stampOf(ini) == settingsFile));
}

void TestSyncFolder::conflictCopyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");
    QTest::newRow("Syncthing") << "日記.sync-conflict-20261210-093000-ABCDEF1.hsd" << "日記.hsd";
    QTest::newRow("Syncthing, notes") << "日記.sync-conflict-20261210-093000-ABCDEF1.notes" << "日記.notes";
    QTest::newRow("Syncthing, settings") << "hibisi.sync-conflict-20261210-093000-ABCDEF1.ini" << "hibisi.ini";
    QTest::newRow("Dropbox") << "日記 (other-pc's conflicted copy 2026-12-10).hsd" << "日記.hsd";
    QTest::newRow("Nextcloud") << "日記 (conflicted copy 2026-12-10 093000).hsd" << "日記.hsd";
    QTest::newRow("Nextcloud, newer") << "日記 (conflict 2026-12-10 093000).hsd" << "日記.hsd";
    QTest::newRow("underscore") << "日記_conflict-20261210-093000.hsd" << "日記.hsd";
    QTest::newRow("numbered beside its calendar") << "日記 (1).hsd" << "日記.hsd";
    QTest::newRow("numbered, no such calendar: a calendar") << "旅行 (1).hsd" << "";
    QTest::newRow("plain calendar") << "日記.hsd" << "";
    QTest::newRow("seven letters or none") << "日記.sync-conflict-20261210-093000-ABC.hsd" << "";
    QTest::newRow("another ending") << "日記.sync-conflict-20261210-093000-ABCDEF1.txt" << "";
}

void TestSyncFolder::conflictCopyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    const auto found = ConflictOriginal(name, [](const QString &n) { return n == QStringLiteral("日記.hsd"); });
    QCOMPARE(found.value_or(QString()), original);
}

// The copy a sync tool left is merged day by day into its calendar and its
// notes, never listed as a calendar, and put away whole into the backup folder.
void TestSyncFolder::conflictCopyIsMergedAndPutAway()
{
    writeFile(file("日記"), header() + record(2026, {{12, 3, Maru}, {12, 4, Maru}}));
    const QString copyName = QStringLiteral("日記.sync-conflict-20261210-093000-ABCDEF1");
    const QByteArray copyBytes = header() + record(2026, {{12, 4, Batu}, {12, 5, Batu}}) + record(2025, {{1, 1, Sankaku}});
    writeFile(file(copyName), copyBytes);
    writeFile(path(copyName + ".notes"), "2026-12-05\ttheirs\n");
    writeFile(path("日記.notes"), "2026-12-01\tours\n");

    auto here = std::make_unique<OpenCalendar>(m_dir->path() + QLatin1Char('/'));
    here->listCalendars({}, QString());
    QCOMPARE(here->calendars().names(), QStringList{"日記"});
    here->switchTo("日記", 2026, 12, OpenCalendar::Buffer::Discard, OpenCalendar::Reread::Always);
    mark(*here, 20, Sankaku);   // pending while the copy is merged

    const QList<ConflictCopy> copies = FindConflictCopies(m_dir->path());
    QCOMPARE(copies.size(), 2);
    for (const ConflictCopy &copy : copies) {
        const OpenCalendar::ConflictMerge merged = here->mergeConflictCopy(copy.path, copy.original);
        QCOMPARE(merged.calendar, QStringLiteral("日記"));
        QVERIFY(!QFile::exists(copy.path));
        QCOMPARE(readFile(merged.keptAt), copy.path.endsWith(".hsd") ? copyBytes : QByteArray("2026-12-05\ttheirs\n"));
        if (copy.path.endsWith(".hsd"))
            QCOMPARE(merged.days, QList<QDate>{QDate(2026, 12, 4)});
    }
    QCOMPARE(readFile(file("日記")), header() + record(2026, {{12, 3, Maru}, {12, 4, Maru}, {12, 5, Batu}, {12, 20, Sankaku}})
                                     + record(2025, {{1, 1, Sankaku}}));
    QCOMPARE(here->markOfDay(5), std::uint8_t(Batu));
    QCOMPARE(readFile(path("日記.notes")), QByteArray("2026-12-01\tours\n2026-12-05\ttheirs\n"));
    QCOMPARE(here->noteOfDay(5), QStringLiteral("theirs"));
    QVERIFY(FindConflictCopies(m_dir->path()).isEmpty());
}

// A lock in the folder never keeps the program out: another computer's, a crashed
// one's, an empty or a garbled one, or none that can be made.
void TestSyncFolder::lockNeverLocksOut_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QString>("otherComputer");
    QTest::addColumn<bool>("problem");
    QTest::newRow("another computer's") << QByteArray("4242\nhibisi\nother-pc\n") << "other-pc" << false;
    QTest::newRow("a crash here") << QByteArray("999999\nhibisi\n" + QSysInfo::machineHostName().toUtf8() + "\n")
                                  << "" << false;
    QTest::newRow("empty") << QByteArray() << "" << false;
    QTest::newRow("garbled") << QByteArray("\x93\xfa\x00\x7f garbage \xff\xfe", 15) + QByteArray(35, '\xa5') << "" << false;
    QTest::newRow("a folder where the lock goes") << QByteArray("folder") << "" << true;
}

void TestSyncFolder::lockNeverLocksOut()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, otherComputer);
    QFETCH(bool, problem);
    const QString lockPath = path(FolderLock::fileName());
    if (problem)
        QVERIFY(QDir().mkdir(lockPath));
    else
        writeFile(lockPath, lock);
    {
        const FolderLock held(m_dir->path());
        QCOMPARE(held.state(), FolderLock::State::Held);
        QCOMPARE(held.otherComputer(), otherComputer);
        QCOMPARE(held.lockProblem().has_value(), problem);
        if (!problem) {
            // The lock is ours now, naming this computer for the other one.
            qint64 pid = 0;
            QString host;
            QVERIFY(QLockFile(lockPath).getLockInfo(&pid, &host, nullptr));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            QCOMPARE(host, QSysInfo::machineHostName());
        }
    }
    QCOMPARE(QFileInfo(lockPath).isDir(), problem);
    QVERIFY(problem || !QFileInfo::exists(lockPath));
}

// A link where the lock goes is taken away as a lock, never written through:
// the file it leads to stays as it was.
void TestSyncFolder::lockThatIsALink()
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    writeFile(victim, "4242\nhibisi\nother-pc\n");
    QVERIFY(QFile::link(victim, path(FolderLock::fileName())));
    {
        const FolderLock held(m_dir->path());
        QCOMPARE(held.state(), FolderLock::State::Held);
        QVERIFY(!QFileInfo(path(FolderLock::fileName())).isSymLink());
    }
    QCOMPARE(readFile(victim), QByteArray("4242\nhibisi\nother-pc\n"));
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"victim"});
}

// On this computer one copy has the folder, whatever the lock file says; when
// that copy ends, the next one starts.
void TestSyncFolder::oneCopyPerFolderOnThisComputer()
{
    auto first = std::make_unique<FolderGuard>(m_dir->path());
    QVERIFY(first->held());
    {
        QVERIFY(QDir().mkdir(path(FolderLock::fileName())));   // no lock file can be made
        const FolderLock second(m_dir->path() + "/.");          // the same folder by another path
        QCOMPARE(second.state(), FolderLock::State::HeldByAnother);
        QCOMPARE(second.ownerPid(), QCoreApplication::applicationPid());
    }
    first.reset();
    const FolderLock third(m_dir->path());
    QCOMPARE(third.state(), FolderLock::State::Held);
}

// The watch sees a file renamed over a watched one, and again the next time,
// and a file changed where the system's watch is not asked (the poll).
void TestSyncFolder::watchSeesRenameReplace()
{
    writeFile(file("A"), header() + record(2026));
    FolderWatch watch(m_dir->path());
    watch.setFiles({file("A")});
    watch.setSettleTime(50);
    watch.setPollInterval(200);
    QSignalSpy changed(&watch, &FolderWatch::changed);
    replaceByRename(file("A"), header() + record(2026, {{12, 1, Maru}}));
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, 5000);
    QTest::qWait(300);
    changed.clear();
    replaceByRename(file("A"), header() + record(2026, {{12, 2, Maru}}));
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, 5000);
}

QTEST_GUILESS_MAIN(TestSyncFolder)
#include "tst_syncfolder.moc"

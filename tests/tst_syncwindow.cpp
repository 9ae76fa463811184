// The main window on a folder a sync tool shares with another computer: what the
// other side writes shows within seconds and survives the next close, a close
// with nothing done writes nothing, and a conflict copy the sync tool leaves is
// merged on the question's default and leaves the folder, its bytes kept.
#include "storage/Backups.h"
#include "storage/ConflictCopies.h"
#include "storage/FolderWatch.h"

#include "WindowTest.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

using namespace hibi;
using namespace hibi::test;

namespace {

QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    names.sort();
    return names;
}

} // namespace

class TestSyncWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void outsideChangeIsShownAndSurvivesTheClose_data();
    void outsideChangeIsShownAndSurvivesTheClose();
    void closeWithNothingDoneWritesNothing();
    void conflictCopyIsMergedOnTheDefault();
    void bothSidesOnOneDayAreNamed();
};

// ○ on the 3rd; the other computer adds × on the 5th. With nothing pending the
// window shows it within seconds; with ○ on the 4th still in memory it is merged
// at the close, or shown and kept when the window saw it first.
void TestSyncWindow::outsideChangeIsShownAndSurvivesTheClose_data()
{
    QTest::addColumn<bool>("pendingMark");
    QTest::newRow("nothing pending") << false;
    QTest::newRow("a mark pending") << true;
}

void TestSyncWindow::outsideChangeIsShownAndSurvivesTheClose()
{
    QFETCH(bool, pendingMark);
    writeFile(file("日記"), kHeader + record(2026, {{3, 3, Maru}}));
    QVERIFY(openWindow());
    if (pendingMark)
        clickDay(4);
    replaceByRename(file("日記"), kHeader + record(2026, {{3, 3, Maru}, {3, 5, Batu}}));
    QTRY_COMPARE_WITH_TIMEOUT(markOf(3, 5), std::uint8_t(Batu), 10000);
    QVERIFY(savePicture(window(), pendingMark ? "sync-merged-pending" : "sync-shown"));
    clickDay(7);
    QVERIFY(window()->close());
    const QByteArray expected = pendingMark
            ? kHeader + record(2026, {{3, 3, Maru}, {3, 4, Maru}, {3, 5, Batu}, {3, 7, Maru}})
            : kHeader + record(2026, {{3, 3, Maru}, {3, 5, Batu}, {3, 7, Maru}});
    QCOMPARE(readFile(file("日記")), expected);
    QVERIFY(messages().boxes.isEmpty());   // quietly
}

// A start and a close with nothing done leave every file as it was: the same
// bytes, inode and time, and no new backup, so the other computer sees no change.
void TestSyncWindow::closeWithNothingDoneWritesNothing()
{
    writeFile(file("A"), kHeader + record(2026, {{3, 3, Maru}}));
    QVERIFY(openWindow());
    QVERIFY(window()->close());   // the first close writes the settings file
    const QStringList files = filesBelow(folder());
    QMap<QString, FileStamp> stamps;
    for (const QString &f : files)
        stamps[f] = stampOf(f);
    QTest::qWait(20);
    QVERIFY(openWindow());
    clickDay(9);
    clickDay(9);   // on and off again
    QVERIFY(window()->close());
    QCOMPARE(filesBelow(folder()), files);
    for (const QString &f : files)
        QVERIFY(stampOf(f) == stamps[f]);
}

// A conflict copy left while the program was not running, and one that comes
// while it runs: each asked about once, merged on the default answer, gone from
// the folder and kept whole in the backup folder; never listed as a calendar.
void TestSyncWindow::conflictCopyIsMergedOnTheDefault()
{
    writeFile(file("日記"), kHeader + record(2026, {{3, 3, Maru}}));
    const QString atStart = folder() + "日記.sync-conflict-20261210-093000-ABCDEF1.hsd";
    const QByteArray atStartBytes = kHeader + record(2026, {{3, 6, Batu}});
    writeFile(atStart, atStartBytes);
    QVERIFY(openWindow());
    QCOMPARE(calendarList()->count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(atStart), 5000);
    QCOMPARE(messages().boxes.size(), 1);
    QCOMPARE(messages().boxes[0].kind, MessageBoxes::Kind::QuestionYesNo);
    QVERIFY(messages().boxes[0].text.contains("日記.sync-conflict-20261210-093000-ABCDEF1.hsd"));
    QCOMPARE(markOf(3, 6), std::uint8_t(Batu));
    QCOMPARE(readFile(TodaysBackupPath(atStart)), atStartBytes);

    // Another while the program runs, a Dropbox-style one.
    const QString later = folder() + "日記 (other-pc's conflicted copy 2026-03-10).hsd";
    writeFile(later, kHeader + record(2026, {{3, 8, Sankaku}}));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(later), 10000);
    QCOMPARE(markOf(3, 8), std::uint8_t(Sankaku));
    QCOMPARE(messages().boxes.size(), 2);
    QCOMPARE(calendarList()->count(), 1);
    QVERIFY(window()->close());
    QCOMPARE(readFile(file("日記")), kHeader + record(2026, {{3, 3, Maru}, {3, 6, Batu}, {3, 8, Sankaku}}));
}

// The same day changed here and on the other computer: ours stays, the day is
// named, and the other computer's file is kept in the backup folder.
void TestSyncWindow::bothSidesOnOneDayAreNamed()
{
    writeFile(file("A"), kHeader + record(2026));
    QVERIFY(openWindow());
    clickDay(12);   // ○, pending
    const QByteArray theirs = kHeader + record(2026, {{3, 12, Batu}});
    replaceByRename(file("A"), theirs);
    QTRY_VERIFY_WITH_TIMEOUT(!messages().boxes.isEmpty(), 10000);
    const QString told = messages().boxes[0].text;
    QVERIFY2(told.contains("2026年3月12日"), qPrintable(told));
    QCOMPARE(markOf(3, 12), std::uint8_t(Maru));
    QVERIFY(window()->close());
    QCOMPARE(readFile(file("A")), kHeader + record(2026, {{3, 12, Maru}}));
    bool kept = false;
    for (const QString &f : filesBelow(folder() + "backup"))
        kept |= readFile(f) == theirs;
    QVERIFY(kept);
}

QTEST_MAIN(TestSyncWindow)
#include "tst_syncwindow.moc"

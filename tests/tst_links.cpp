// Links planted in the data folder, and backups that are no calendar files,
// met through the window: the day's backup is made beside a link, never through
// it, and the mark still reaches the calendar; a note file or a settings file
// that is a link is named and never written; a temporary name taken by a link is
// passed over; a copy that is a link or not a calendar file is listed as
// 読めません with its reason and cannot be restored. Nothing in the folder the
// links lead to changes.
#include "WindowTest.h"

#include "storage/Backups.h"
#include "storage/SafeFile.h"
#include "storage/WholeFile.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace hibi;
using namespace hibi::test;

namespace {

const QByteArray kBefore = kHeader + record(2026, {{3, 3, Maru}});
const QByteArray kMarked = kHeader + record(2026, {{3, 3, Maru}, {3, 4, Batu}});
// A good calendar file in the outside folder, which a link may lead to.
const QByteArray kOutsideCalendar = kHeader + record(2020, {{1, 1, Maru}, {1, 2, Maru}});
const QByteArray kOutsideNotes = "2026-03-10\t外のメモ\n";
const QByteArray kOutsideIni = "[cale]\r\nfile=外\r\n";

// Every file below `folder` with a digest of its bytes, and every link with
// where it leads: what must stay as it is.
QStringList fingerprint(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (IsLink(path))
            lines << name + " -> " + LinkTarget(path);
        else if (IsPlainFile(path))
            lines << name + " " + QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
        else
            lines << name + "/";
    }
    lines.sort();
    return lines;
}

} // namespace

class TestLinks : public WindowTest
{
    Q_OBJECT

private slots:
    void backupBesideALink_data();
    void backupBesideALink();
    void ownFileThatIsALink_data();
    void ownFileThatIsALink();
    void temporaryNameTakenByALink();
    void calendarKeptElsewhere_data();
    void calendarKeptElsewhere();
    void hostileBackupCannotBeRestored_data();
    void hostileBackupCannotBeRestored();
    void wholeFileSaves();

private:
    // The folder beside the data folder the links lead to, with files in it.
    bool makeOutside();
    QString outside(const QString &name = QString()) const { return m_outside->path() + QLatin1Char('/') + name; }
    void link(const QString &target, const QString &at)
    {
        QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
        QVERIFY(QFile::link(target, at));
    }
    // The rows of the restore dialog opened from the menu; `operate` then works
    // the dialog before it is closed.
    QStringList restoreRows(const std::function<void(QWidget *)> &operate);

    std::unique_ptr<QTemporaryDir> m_outside;
    QStringList m_outsideBefore;
};

bool TestLinks::makeOutside()
{
    TakeBackupNotices();
    m_outside = std::make_unique<QTemporaryDir>();
    if (!m_outside->isValid() || !QDir().mkpath(outside("2026-03-10")))
        return false;
    for (const auto &[name, bytes] : {std::pair{"victim.hsd", kOutsideCalendar}, std::pair{"victim.notes", kOutsideNotes},
                                      std::pair{"victim.ini", kOutsideIni}}) {
        QFile f(outside(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    m_outsideBefore = fingerprint(outside());
    return m_outsideBefore.size() == 4;
}

QStringList TestLinks::restoreRows(const std::function<void(QWidget *)> &operate)
{
    QStringList rows;
    bool shown = false;
    whenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>("lvbackups");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(' ').trimmed();
        }
        operate(dialog);
        if (dialog->isVisible())
            mouseClick(dialog->findChild<QPushButton *>("btnclose"), Qt::LeftButton);
        shown = true;
    });
    action("mnurestore")->trigger();
    [&] { QVERIFY(shown); }();
    return rows;
}

// A link where the day's copy goes: the copy is made beside it under another
// name, the user is told which link and where it leads, and the mark is saved.
void TestLinks::backupBesideALink_data()
{
    QTest::addColumn<QString>("at");           // where the link is planted, in the data folder
    QTest::addColumn<QString>("target");       // in the outside folder
    QTest::addColumn<QString>("copy");         // where the day's copy goes instead
    QTest::newRow("the backup folder") << "backup" << "" << "backup-2/2026-03-10/A.hsd";
    QTest::newRow("the day's folder") << "backup/2026-03-10" << "2026-03-10" << "backup/2026-03-10-2/A.hsd";
    QTest::newRow("the day's copy, leading nowhere") << "backup/2026-03-10/A.hsd" << "missing.hsd"
                                                     << "backup/2026-03-10-2/A.hsd";
    QTest::newRow("the day's copy, to a file outside") << "backup/2026-03-10/A.hsd" << "victim.hsd"
                                                       << "backup/2026-03-10-2/A.hsd";
    QTest::newRow("the day's folder and then its next name") << "backup/2026-03-10,backup/2026-03-10-2" << "2026-03-10"
                                                             << "backup/2026-03-10-3/A.hsd";
}

void TestLinks::backupBesideALink()
{
    QVERIFY(makeOutside());
    QFETCH(QString, at);
    QFETCH(QString, target);
    QFETCH(QString, copy);
    writeFile(file("A"), kBefore);
    const QStringList links = at.split(',');
    const QString leadsTo = target.isEmpty() ? m_outside->path() : outside(target);
    for (const QString &name : links)
        link(leadsTo, folder() + name);

    QVERIFY(openWindow());
    clickDay(4, Qt::RightButton);
    QVERIFY(window()->close());
    QCOMPARE(readFile(file("A")), kMarked);
    QCOMPARE(readFile(folder() + copy), kBefore);
    QVERIFY(IsPlainFile(folder() + copy));
    for (const QString &name : links)
        QCOMPARE(LinkTarget(folder() + name), leadsTo);
    QCOMPARE(fingerprint(outside()), m_outsideBefore);

    // Said once in a box, naming each link and where it leads, and where the
    // copy went.
    QCOMPARE(messages().boxes.size(), 1);
    QCOMPARE(messages().boxes[0].kind, MessageBoxes::Kind::Information);
    const QStringList notices = messages().boxes[0].text.split("\r\n");
    QCOMPARE(notices.size(), links.size());
    for (int i = 0; i < links.size(); ++i) {
        QVERIFY2(notices[i].startsWith(QDir::toNativeSeparators(folder() + links[i]) + " はリンクで、"
                                       + QDir::toNativeSeparators(leadsTo)),
                 qPrintable(notices[i]));
        QVERIFY(notices[i].contains(QDir::toNativeSeparators(folder() + copy)));
    }

    // The copy counts as the day's: the next change makes none, and the restore
    // list shows it, with a planted file link as a copy that cannot be read.
    QVERIFY(BackedUpToday(file("A")));
    QVERIFY(openWindow());
    clickDay(5);
    QVERIFY(window()->close());
    QCOMPARE(readFile(folder() + copy), kBefore);
    QCOMPARE(messages().boxes.size(), 1);
    QVERIFY(openWindow());
    QStringList expected{"2026年3月10日 1 0 0"};
    if (at.endsWith("A.hsd"))
        expected << "2026年3月10日 読めません（リンクです）";
    QCOMPARE(restoreRows([](QWidget *) {}), expected);
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
}

// A note file or the settings file that is a link is refused as one that cannot
// be read, named with where it leads, and never written.
void TestLinks::ownFileThatIsALink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::newRow("note file") << "A.notes" << "victim.notes";
    QTest::newRow("note file leading nowhere") << "A.notes" << "missing.notes";
    QTest::newRow("settings file") << "hibisi.ini" << "victim.ini";
    QTest::newRow("settings file leading nowhere") << "hibisi.ini" << "missing.ini";
}

void TestLinks::ownFileThatIsALink()
{
    QVERIFY(makeOutside());
    QFETCH(QString, name);
    QFETCH(QString, target);
    writeFile(file("A"), kBefore);
    link(outside(target), folder() + name);
    const QString said = QStringLiteral("ファイル %1 はリンクで、%2 を指しています。")
                                 .arg(QDir::toNativeSeparators(folder() + name),
                                      QDir::toNativeSeparators(QFileInfo(outside(target)).absoluteFilePath()));

    QVERIFY(openWindow());
    if (name.endsWith(".notes")) {
        keyClick(monthGrid(), Qt::Key_N);   // no editor: it is said why
        QCOMPARE(messages().boxes.size(), 1);
    } else {
        QCOMPARE(messages().boxes.size(), 1);   // said at the start
    }
    QVERIFY2(messages().texts()[0].startsWith(said), qPrintable(messages().texts()[0]));
    clickDay(4, Qt::RightButton);   // marks go on
    QVERIFY(window()->close());
    QCOMPARE(readFile(file("A")), kMarked);
    QCOMPARE(LinkTarget(folder() + name), QFileInfo(outside(target)).absoluteFilePath());
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
    // Nothing written in its place either, nor a copy of it kept.
    QCOMPARE(QDir(folder()).entryList({name + "*"}, QDir::AllEntries | QDir::System | QDir::Hidden), QStringList{name});
    QVERIFY(!QFileInfo::exists(folder() + "backup/2026-03-10/" + name));

    // Called anyway, a save is refused with the same words.
    try {
        if (name.endsWith(".notes"))
            SaveWholeFileBackedUp(folder() + name, "2026-03-11\tx\n");
        else
            SaveWholeFile(folder() + name, "[pos]\r\n");
        QFAIL("written through a link");
    } catch (const FileError &e) {
        QVERIFY(e.message().startsWith(said));
    }
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
}

// The temporary file of a save is made new: a link under its name is passed over
// for another name, and stays as it was.
void TestLinks::temporaryNameTakenByALink()
{
    QVERIFY(makeOutside());
    writeFile(file("A"), kBefore);
    link(outside("victim.ini"), folder() + "hibisi.ini.plant1");
    SetNextTemporaryNames({"hibisi.ini.plant1", "hibisi.ini.plant2"});
    QVERIFY(openWindow());
    QVERIFY(window()->close());
    SetNextTemporaryNames({});
    QCOMPARE(messages().texts(), QStringList());
    QVERIFY(IsPlainFile(iniPath()));
    QVERIFY(readFile(iniPath()).contains("file=A"));
    QCOMPARE(LinkTarget(folder() + "hibisi.ini.plant1"), QFileInfo(outside("victim.ini")).absoluteFilePath());
    QStringList left = QDir(folder()).entryList({"hibisi.ini*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"hibisi.ini", "hibisi.ini.plant1"}));
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
}

// A calendar whose file is a link to a file kept outside the folder is read as
// it is; writing through the link is asked once, and without a yes the file
// outside stays as it was while the mark stays in the window.
void TestLinks::calendarKeptElsewhere_data()
{
    QTest::addColumn<bool>("agreed");
    QTest::newRow("written through once agreed") << true;
    QTest::newRow("left alone without a yes") << false;
}

void TestLinks::calendarKeptElsewhere()
{
    QFETCH(bool, agreed);
    QVERIFY(makeOutside());
    link(outside("victim.hsd"), file("外"));
    QVERIFY(openWindow());
    SetFixedToday(YearMonthDay16{2020, 1, 10});   // the month the file outside holds
    action("thismonth")->trigger();
    QCOMPARE(markOf(1, 1), std::uint8_t(Maru));
    clickDay(5);
    messages().answer = agreed;
    const bool saved = window()->runCommand([this] { window()->calendar().flush(); });
    QCOMPARE(saved, agreed);
    QCOMPARE(messages().boxes.size(), agreed ? 1 : 2);
    QCOMPARE(messages().boxes[0].kind, MessageBoxes::Kind::WarningYesNo);
    QVERIFY(messages().boxes[0].text.contains(QDir::toNativeSeparators(QFileInfo(outside("victim.hsd")).canonicalFilePath())));
    clickDay(6);
    messages().answer = true;   // the close may then end without saving
    QVERIFY(window()->close());
    QCOMPARE(messages().boxes.size(), agreed ? 1 : 3);   // asked once; the refused save said, the close asked
    QVERIFY(IsLink(file("外")));
    if (agreed) {
        QCOMPARE(readFile(outside("victim.hsd")), kHeader + record(2020, {{1, 1, Maru}, {1, 2, Maru}, {1, 5, Maru}, {1, 6, Maru}}));
    } else {
        QCOMPARE(fingerprint(outside()), m_outsideBefore);
    }
}

// A copy that is a link or no calendar file is listed as 読めません with its
// reason; 復元 stays off for it, and a restore called anyway changes nothing.
void TestLinks::hostileBackupCannotBeRestored_data()
{
    QTest::addColumn<QByteArray>("bytes");   // the copy's bytes; empty: a link to a calendar file outside
    QTest::addColumn<QString>("reason");
    QByteArray random(1014, '\0');
    QRandomGenerator generator(31);
    for (char &c : random)
        c = char(generator.bounded(256));
    random[0] = char(0x4D);   // a header word that is not 100, whatever the generator gives
    QByteArray badMark = kHeader + record(2025, {{5, 5, Maru}});
    badMark[2 + 2 + 100] = 4;
    QTest::newRow("link to a calendar outside") << QByteArray() << "リンクです";
    QTest::newRow("random bytes") << random << "形式が違います";
    QTest::newRow("cut short") << kMarked.left(100) << "途中で切れています";
    QTest::newRow("a piece after the records") << kMarked + record(2027).left(30) << "途中で切れています";
    QTest::newRow("header only in part") << kHeader.left(1) << "途中で切れています";
    QTest::newRow("wrong header") << header(101) + record(2026, {{3, 3, Maru}}) << "形式が違います";
    QTest::newRow("repeated year") << kHeader + record(2025) + record(2026) + record(2025) << "同じ年が二度あります";
    QTest::newRow("year 0") << kHeader + record(0) << "年の値が不正です";
    QTest::newRow("year past 9999") << kHeader + record(10000) << "年の値が不正です";
    QTest::newRow("bad mark byte") << badMark << "印の値が不正です";
}

void TestLinks::hostileBackupCannotBeRestored()
{
    QVERIFY(makeOutside());
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    writeFile(file("A"), kMarked);
    const QString hostile = folder() + "backup/2026-03-01/A.hsd";
    if (bytes.isEmpty()) {
        link(outside("victim.hsd"), hostile);
    } else {
        QVERIFY(QDir().mkpath(folder() + "backup/2026-03-01"));
        writeFile(hostile, bytes);
    }
    QVERIFY(QDir().mkpath(folder() + "backup/2026-02-01"));
    writeFile(folder() + "backup/2026-02-01/A.hsd", kBefore);
    const QStringList before = fingerprint(folder() + "backup");

    QVERIFY(openWindow());
    bool offForHostile = false;
    bool onForGood = false;
    QStringList said;
    const QStringList rows = restoreRows([&](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>("lvbackups");
        auto *button = dialog->findChild<QPushButton *>("btnrestore");
        // What a screen reader reads of each row: its cells one after another,
        // the counts with their marks in words.
        if (QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(list)->tableInterface())
            for (int row = 0; row < 2; ++row) {
                QStringList cells;
                for (int column = 0; column < 4; ++column)
                    if (QAccessibleInterface *cell = table->cellAt(row, column); cell && !cell->text(QAccessible::Name).isEmpty())
                        cells << cell->text(QAccessible::Name);
                said << cells.join(' ');
            }
        list->setCurrentItem(list->topLevelItem(1));
        onForGood = button->isEnabled();
        list->setCurrentItem(list->topLevelItem(0));
        offForHostile = !button->isEnabled();
        // Enter on the row does not restore it either.
        keyClick(list, Qt::Key_Return);
    });
    QCOMPARE(rows, (QStringList{"2026年3月1日 読めません（" + reason + "）", "2026年2月1日 1 0 0"}));
    QCOMPARE(said, (QStringList{"2026年3月1日 読めません（" + reason + "）", "2026年2月1日 まる 1 ばつ 0 さんかく 0"}));
    QVERIFY(onForGood);
    QVERIFY(offForHostile);
    QVERIFY(!messages().texts().join('\n').contains("戻しました"));
    QCOMPARE(markOf(3, 4), std::uint8_t(Batu));

    // Called anyway, the restore is refused and changes nothing.
    try {
        RestoreBackup(file("A"), hostile);
        QFAIL("a hostile copy was restored");
    } catch (const FileError &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(hostile)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(bytes.isEmpty() ? QString("リンク") : reason), qPrintable(e.message()));
    }
    QVERIFY(window()->close());
    QCOMPARE(fingerprint(folder() + "backup"), before);
    QCOMPARE(readFile(file("A")), kMarked);
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
}

// The whole-file save replaces a name and never writes through it: a link at a
// program's own file is refused, one at a file the user chose leads to the file
// meant; a FIFO is refused; an existing file's mode stays.
void TestLinks::wholeFileSaves()
{
    QVERIFY(makeOutside());
#ifdef Q_OS_UNIX
    const QString own = folder() + "own.txt";
    link(outside("victim.ini"), own);
    QVERIFY_THROWS_EXCEPTION(FileError, SaveWholeFile(own, "x"));
    QVERIFY(IsLink(own));

    const QString chosen = folder() + "chosen.csv";
    writeFile(outside("export.csv"), "old");
    link(outside("export.csv"), chosen);
    SaveChosenFile(chosen, "new");
    QVERIFY(IsLink(chosen));
    QCOMPARE(readFile(outside("export.csv")), QByteArray("new"));
    QVERIFY(QFile::remove(outside("export.csv")));

    const QString fifo = folder() + "fifo";
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(FileError, SaveWholeFile(fifo, "x"));
    QVERIFY(!IsPlainFile(fifo) && ExistsHere(fifo));

    const QString kept = folder() + "kept.txt";
    writeFile(kept, "old");
    QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    SaveWholeFile(kept, "new");
    QCOMPARE(readFile(kept), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(folder()).entryList({"kept.txt*"}, QDir::AllEntries | QDir::Hidden), QStringList{"kept.txt"});
    QCOMPARE(fingerprint(outside()), m_outsideBefore);
#else
    QSKIP("links and FIFOs as POSIX makes them");
#endif
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"

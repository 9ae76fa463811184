/*
 * Drives the bulk-input dialog Tfrmall, opened from the main window's tool button, and checks what
 * it writes to the calendar files and to the settings. openMain writes a calendar file for each
 * name that has none, plus a settings file listing the names in order, then opens the main window.
 * withBulkWindow arms a handler for the next modal dialog, clicks ToolButton4, runs the test's
 * steps inside the dialog and closes it with BitBtn1. The grid's rows are the calendars in list
 * order: column 0 holds their names, and column 1 their marks for the day in the date picker,
 * 2026-03-10 unless a test changes it.
 */
#include "WindowTest.h"

#include "bulk/setall.h"
#include "settings/IniFile.h"
#include "storage/CalendarFile.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTextCharFormat>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using namespace hibi;
using namespace hibi::test;

class TestBulkInput : public WindowTest
{
    Q_OBJECT

private slots:
    void unsavedMarksAreInTheFileFirst();
    void pressesWriteEachMarkAtOnce();
    void gesturesToggleLikeTheMonthGrid();
    void quickPressesCount_data();
    void quickPressesCount();
    void dragNameToAnotherRow();
    void keyRowFollowsTheClickedCalendar();
    void releasesThatChangeNoOrder_data();
    void releasesThatChangeNoOrder();
    void geometryKeptInPosb();
    void boundsStayOverOpenAndClose();
    void boundsOffScreenComeBack();
    void mainWindowFollowsTheChosenMonth();
    void unopenableFileIsReported();
    void rowsLookAsDescribed();
    void datePickerColoursHolidays();

private:
    void openMain(const QStringList &calendars);
    // Opens the bulk-input window from its tool button and runs `operate` in it.
    void withBulkWindow(const std::function<void(Tfrmall *, DrawGrid *)> &operate);
};

void TestBulkInput::openMain(const QStringList &calendars)
{
    // Only names without a file get one, so a file a test wrote before calling keeps its marks.
    for (const QString &name : calendars)
        if (!QFile::exists(file(name)))
            writeFile(file(name), kHeader + record(2026));
    // The first name becomes the opened calendar, and the list order becomes the order of the bulk
    // grid's rows.
    ProgramSettings saved = DefaultSettings();
    saved.lastCalendar = calendars.value(0);
    saved.calendarOrder = calendars;
    SettingsStore(iniPath()).save(saved, SettingsWriter::Close);
    QVERIFY(openWindow());
}

void TestBulkInput::withBulkWindow(const std::function<void(Tfrmall *, DrawGrid *)> &operate)
{
    // Set only inside the handler, so a dialog that never opened modally fails the test at the end
    // instead of passing silently.
    bool ran = false;
    // The handler is armed before the click, because the click does not return until the dialog's
    // own event loop ends.
    whenModal([&](QWidget *dialog) {
        auto *bulk = qobject_cast<Tfrmall *>(dialog);
        QVERIFY(bulk);
        QVERIFY(QTest::qWaitForWindowExposed(bulk));
        operate(bulk, bulk->findChild<DrawGrid *>("dgall"));
        ran = true;
        // Closing here returns control to the click on the tool button below.
        mouseClick(bulk->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    });
    mouseClick(window()->findChild<QToolButton *>("ToolButton4"), Qt::LeftButton);
    QVERIFY(ran);
}

void TestBulkInput::unsavedMarksAreInTheFileFirst()
{
    openMain({"A", "B"});
    const GridCell c = CellOfDay(2026, 3, 10);
    // A right press and release on 2026-03-10 in the month grid gives calendar A a × that has not
    // been saved yet.
    pressCell(monthGrid(), c.col, c.row, Qt::RightButton);
    releaseCell(monthGrid(), c.col, c.row, Qt::RightButton);
    std::vector<std::uint8_t> seen;
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *) {
        seen = bulk->BulkMarks();
        // By the time the dialog is shown, the × is already in A's file, so the dialog and the
        // file agree.
        QCOMPARE(readFile(file("A")), kHeader + record(2026, {{3, 10, Batu}}));
    });
    QCOMPARE(seen, (std::vector<std::uint8_t>{Batu, NoMark}));
}

void TestBulkInput::pressesWriteEachMarkAtOnce()
{
    openMain({"A", "B", "C"});
    writeFile(file("B"), kHeader + record(2025, {{7, 7, Batu}}));
    QVERIFY(QFile::remove(file("C")));   // C is in the list without a file
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        // Moving to 2025-07-07, the day B holds ×, makes the grid show each calendar's mark for
        // that day.
        bulk->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2025, 7, 7));
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{NoMark, Batu, NoMark}));

        // An existing record: one byte changes.
        pressCell(grid, 1, 1, Qt::LeftButton);
        releaseCell(grid, 1, 1, Qt::LeftButton);
        QCOMPARE(readFile(file("B")), kHeader + record(2025, {{7, 7, Maru}}));
        // A year without a record: a record of zeros but for that day is appended.
        pressCell(grid, 1, 0, Qt::RightButton);
        releaseCell(grid, 1, 0, Qt::RightButton);
        // The 2025 record follows the 2026 one: records are appended in the order they are
        // written, not sorted by year.
        QCOMPARE(readFile(file("A")), kHeader + record(2026) + record(2025, {{7, 7, Batu}}));
        // No file: the 508-byte file with only that day set.
        pressCell(grid, 1, 2, Qt::LeftButton);
        releaseCell(grid, 1, 2, Qt::LeftButton);
        QCOMPARE(readFile(file("C")), kHeader + record(2025, {{7, 7, Maru}}));
        // Presses outside the cells write nothing.
        mouseClick(grid, Qt::LeftButton, {}, QPoint(5, grid->height() - 3));
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{Batu, Maru, Maru}));
    });
}

void TestBulkInput::gesturesToggleLikeTheMonthGrid()
{
    openMain({"A"});
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        // Row 0's mark for the day shown, read back from the dialog after each gesture.
        auto mark = [&] { return bulk->BulkMarks()[0]; };
        pressCell(grid, 1, 0, Qt::LeftButton);
        releaseCell(grid, 1, 0, Qt::LeftButton);
        QCOMPARE(mark(), std::uint8_t(Maru));
        pressCell(grid, 1, 0, Qt::LeftButton);
        releaseCell(grid, 1, 0, Qt::LeftButton);
        QCOMPARE(mark(), std::uint8_t(NoMark));
        // Because the right button is still held, the left press below counts as both buttons
        // together, giving △.
        pressCell(grid, 1, 0, Qt::RightButton);     // ×, and the right button stays down
        QCOMPARE(mark(), std::uint8_t(Batu));
        pressCell(grid, 1, 0, Qt::LeftButton);      // △
        releaseCell(grid, 1, 0, Qt::LeftButton);
        releaseCell(grid, 1, 0, Qt::RightButton);
        QCOMPARE(mark(), std::uint8_t(Sankaku));
        pressCell(grid, 1, 0, Qt::LeftButton);      // △ to ○
        releaseCell(grid, 1, 0, Qt::LeftButton);
        QCOMPARE(mark(), std::uint8_t(Maru));
        pressCell(grid, 1, 0, Qt::RightButton);
        releaseCell(grid, 1, 0, Qt::RightButton);
        QCOMPARE(mark(), std::uint8_t(Batu));
        // The middle button is not a mark gesture, so the × stays.
        clickCell(grid, 1, 0, Qt::MiddleButton);
        QCOMPARE(mark(), std::uint8_t(Batu));
        // The file holds only the last mark, so each press overwrote the previous one in place.
        QCOMPARE(readFile(file("A")), kHeader + record(2026, {{3, 10, Batu}}));
    });
}

void TestBulkInput::quickPressesCount_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("mark");
    // Each press toggles from the start of no mark: two presses give ○ then nothing, and three
    // give ○ again.
    QTest::newRow("two") << 2 << int(NoMark);
    QTest::newRow("three") << 3 << int(Maru);
}

// Quick presses on a mark arrive partly as double clicks; each is a press.
void TestBulkInput::quickPressesCount()
{
    QFETCH(int, presses);
    QFETCH(int, mark);
    openMain({"A"});
    withBulkWindow([&](Tfrmall *, DrawGrid *grid) { quickPresses(grid, 1, 0, Qt::LeftButton, presses); });
    QCOMPARE(readFile(file("A")), kHeader + record(2026, {{3, 10, mark}}));
}

void TestBulkInput::dragNameToAnotherRow()
{
    writeFile(file("1"), kHeader + record(2026, {{3, 10, Maru}}));
    writeFile(file("3"), kHeader + record(2026, {{3, 10, Sankaku}}));
    openMain({"1", "2", "3", "4"});
    QCOMPARE(window()->calendar().CurrentCalendarName(), QStringLiteral("1"));
    QImage during;
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        // Pressing on row 0's name and moving over rows 2 and 3 drags calendar 1. The picture is
        // grabbed while the button is still down.
        mousePress(grid, Qt::LeftButton, {}, cellCentre(grid, 0, 0));
        mouseMove(grid, cellCentre(grid, 0, 2));
        mouseMove(grid, cellCentre(grid, 0, 3));
        during = grid->grab().toImage();
        mouseRelease(grid, Qt::LeftButton, {}, cellCentre(grid, 0, 3));
        // Dropped on row 3, the order becomes 2, 3, 4, 1. The marks follow their calendars: △ of 3
        // is now row 1, and ○ of 1 is row 3.
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{NoMark, Sankaku, NoMark, Maru}));
        // The rows are drawn in the new order.
        const CellRect moved = grid->cellRect(1, 3);
        // The top middle of row 3's mark cell is checked against a fixed colour, so a grid that
        // still drew the old order would fail.
        QCOMPARE(grid->grab().toImage().pixelColor((moved.left + moved.right) / 2, moved.top), QColor(0x40, 0x80, 0x80));
    });
    // The main window takes over the new order, and the opened calendar stays 1 though its place
    // in the list changed.
    QCOMPARE(window()->calendar().calendars().names(), (QStringList{"2", "3", "4", "1"}));
    QCOMPARE(calendarList()->currentText(), QStringLiteral("1"));
    QCOMPARE(window()->calendar().CurrentCalendarName(), QStringLiteral("1"));
    // While dragging, the dragged row was highlighted.
    QCOMPARE(during.pixelColor(2, 2), window()->palette().color(QPalette::Highlight));
}

// The keys mark the calendar last clicked, on its mark or its name, and stay
// with it when its row is dragged elsewhere.
void TestBulkInput::keyRowFollowsTheClickedCalendar()
{
    openMain({"Work", "カレンダー1", "Home"});
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        clickCell(grid, 1, 0);   // Work ○ with the mouse
        clickCell(grid, 0, 1);   // the name カレンダー1
        // Clicking a name moves the key row there, even though Work's mark was clicked last.
        QCOMPARE(bulk->focusRow(), 1);
        // Key 3 gives △ on the key row, and it is written to that calendar's file at once.
        keyClick(grid, Qt::Key_3);
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{Maru, Sankaku, NoMark}));
        QCOMPARE(readFile(file("カレンダー1")), kHeader + record(2026, {{3, 10, Sankaku}}));
        QCOMPARE(readFile(file("Work")), kHeader + record(2026, {{3, 10, Maru}}));

        // Work dragged below Home: the keys go on with Work.
        clickCell(grid, 1, 0);   // Work's ○ off again, and the keys on Work
        mousePress(grid, Qt::LeftButton, {}, cellCentre(grid, 0, 0));
        mouseMove(grid, cellCentre(grid, 0, 2));
        mouseRelease(grid, Qt::LeftButton, {}, cellCentre(grid, 0, 2));
        // Dropped on row 2, Work moves to the bottom and the key row moves with it from 0 to 2.
        QCOMPARE(window()->calendar().calendars().names(), (QStringList{"カレンダー1", "Home", "Work"}));
        QCOMPARE(bulk->focusRow(), 2);
        // Key 2 gives × here, written to Work, while Home's file keeps its empty record.
        keyClick(grid, Qt::Key_2);
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{Sankaku, NoMark, Batu}));
        QCOMPARE(readFile(file("Work")), kHeader + record(2026, {{3, 10, Batu}}));
        QCOMPARE(readFile(file("Home")), kHeader + record(2026));
    });
}

void TestBulkInput::releasesThatChangeNoOrder_data()
{
    QTest::addColumn<int>("where");   // 0: own row, 1: mark column, 2: outside the grid's rows
    QTest::newRow("on its own row") << 0;
    QTest::newRow("in the mark column") << 1;
    QTest::newRow("below the rows") << 2;
}

void TestBulkInput::releasesThatChangeNoOrder()
{
    QFETCH(int, where);
    openMain({"1", "2", "3"});
    withBulkWindow([&](Tfrmall *, DrawGrid *grid) {
        // The release point for each row: row 1's own name, a mark cell, or a point under all
        // rows.
        const QPoint at = where == 0 ? cellCentre(grid, 0, 1) : where == 1 ? cellCentre(grid, 1, 2)
                                                                           : QPoint(5, grid->height() - 2);
        // The press is always on row 1's name, so every case starts a drag of calendar 2.
        mousePress(grid, Qt::LeftButton, {}, cellCentre(grid, 0, 1));
        mouseMove(grid, at);
        mouseRelease(grid, Qt::LeftButton, {}, at);
    });
    QCOMPARE(window()->calendar().calendars().names(), (QStringList{"1", "2", "3"}));
}

void TestBulkInput::geometryKeptInPosb()
{
    openMain({"A"});
    const QByteArray before = readFile(iniPath());
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *) {
        // With no [posb] section in the settings, the dialog opens at 200,100 with a size of
        // 400×300.
        QCOMPARE(bulk->pos(), QPoint(200, 100));
        QCOMPARE(bulk->size(), QSize(400, 300));
        bulk->move(30, 40);
        bulk->resize(500, 420);
    });
    // Only [posb] was added.
    QCOMPARE(readFile(iniPath()), before + "\r\n[posb]\r\ntop=40\r\nleft=30\r\nheight=420\r\nwidth=500\r\n");
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        QCOMPARE(bulk->pos(), QPoint(30, 40));
        QCOMPARE(bulk->size(), QSize(500, 420));
        // The layout rule: the grid takes the width, the close button sits under it at the right.
        QCOMPARE(grid->width(), 500);
        QCOMPARE(grid->height(), 420 - 85);
        // The name column takes the client width left after the mark column and 2 more pixels. The
        // mark column keeps the month grid's default width.
        QCOMPARE(grid->colWidth(0), grid->clientWidth() - grid->colWidth(1) - 2);
        QCOMPARE(grid->colWidth(1), monthGrid()->defaultColWidth());
        QCOMPARE(grid->rowHeight(0), calendarList()->height());
        auto *close = bulk->findChild<QPushButton *>("BitBtn1");
        // The button's x is 500 − 81 − 5, and its y is the grid's top 35 plus its height of 335
        // plus 10, the height being the one computed above.
        QCOMPARE(close->pos(), QPoint(500 - 81 - 5, 35 + 335 + 10));
    });
    // Closing the main window must not rewrite the bounds the dialog stored.
    QVERIFY(window()->close());
    const IniFile ini = IniFile::load(iniPath());
    QCOMPARE(ini.readInteger("posb", "width", 0), 500);
    QCOMPARE(ini.readInteger("posb", "top", 0), 40);
}

// Opened and closed again and again, the window neither creeps nor makes the
// stored bounds creep (under a window manager the frame and the inside differ).
void TestBulkInput::boundsStayOverOpenAndClose()
{
    openMain({"A"});
    withBulkWindow([](Tfrmall *bulk, DrawGrid *) {
        bulk->move(120, 90);
        bulk->resize(420, 320);
    });
    const QByteArray stored = readFile(iniPath());
    // Each plain open and close must store the very same bytes; a gap between frame and inner
    // bounds would shift the numbers a little every round.
    for (int i = 0; i < 5; ++i) {
        withBulkWindow([](Tfrmall *, DrawGrid *) {});
        QCOMPARE(readFile(iniPath()), stored);
    }
    const IniFile ini = IniFile::load(iniPath());
    QCOMPARE(ini.readInteger("posb", "left", 0), 120);
    QCOMPARE(ini.readInteger("posb", "top", 0), 90);
}

// Bounds from the file that lie off the screen bring the window onto it; the
// file keeps them until the window is really moved.
void TestBulkInput::boundsOffScreenComeBack()
{
    openMain({"A"});
    IniFile ini = IniFile::load(iniPath());
    // left 3000 and top −500 lie off the screen, and a height of 99999 is larger than any screen.
    for (auto [key, value] : {std::pair{"left", 3000}, {"top", -500}, {"width", 400}, {"height", 99999}})
        ini.writeInteger("posb", key, value);
    ini.save(iniPath());
    // Opened again so that the main window reads the edited file.
    openMain({"A"});
    QRect shown;
    withBulkWindow([&shown](Tfrmall *bulk, DrawGrid *) { shown = bulk->frameGeometry(); });
    const QRect screen = window()->screen()->availableGeometry();
    // The frame is brought onto the available screen area and shrunk to fit it.
    QVERIFY(screen.contains(shown.topLeft()));
    QVERIFY(shown.width() <= screen.width() && shown.height() <= screen.height());
    // The file keeps the off-screen values because the window was only shown, not moved.
    QCOMPARE(IniFile::load(iniPath()).readInteger("posb", "left", 0), 3000);
    QCOMPARE(IniFile::load(iniPath()).readInteger("posb", "height", 0), 99999);
}

void TestBulkInput::mainWindowFollowsTheChosenMonth()
{
    openMain({"A"});
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        // After choosing 2024-07-15 and pressing ○, the main window must turn to July 2024.
        bulk->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2024, 7, 15));
        pressCell(grid, 1, 0, Qt::LeftButton);
        releaseCell(grid, 1, 0, Qt::LeftButton);
    });
    QCOMPARE(window()->calendar().DisplayYear(), 2024);
    QCOMPARE(window()->calendar().DisplayMonth(), 7);
    const GridCell c = CellOfDay(2024, 7, 15);
    // The main window's marks are indexed by month and grid cell, so CellOfDay finds 15 July's
    // cell.
    QCOMPARE(window()->calendar().YearMarks().at(7, c.col, c.row), std::uint8_t(Maru));
}

void TestBulkInput::unopenableFileIsReported()
{
    MessageRecorder &messages = this->messages();
    openMain({"A", "B"});
    selectCalendar(1);
    // With B opened, A is read only when the dialog collects every calendar's mark.
    QCOMPARE(window()->calendar().CurrentCalendarName(), QStringLiteral("B"));
    QVERIFY(QFile::remove(file("A")));
    // A folder under A's file name makes every open of it fail.
    QVERIFY(QDir().mkdir(file("A")));
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        // One box so far, from reading A as the dialog opened.
        QCOMPARE(messages.boxes.size(), 1);   // reading A
        pressCell(grid, 1, 0, Qt::LeftButton);
        releaseCell(grid, 1, 0, Qt::LeftButton);
        pressCell(grid, 1, 1, Qt::LeftButton);
        releaseCell(grid, 1, 1, Qt::LeftButton);
        // A's mark could not be written: its row shows what its file holds.
        QCOMPARE(bulk->BulkMarks(), (std::vector<std::uint8_t>{NoMark, Maru}));
    });
    const QString message = QStringLiteral("ファイル %1 は開けません").arg(QDir::toNativeSeparators(file("A")));
    // The first two messages are the same "cannot open" text, one from reading A and one from the
    // failed press.
    QCOMPARE(messages.texts().mid(0, 2), (QStringList{message, message}));
    // A failure on one row does not stop B's row from writing its ○.
    QCOMPARE(readFile(file("B")), kHeader + record(2026, {{3, 10, Maru}}));
    QVERIFY(QDir().rmdir(file("A")));
}

void TestBulkInput::rowsLookAsDescribed()
{
    openMain({"A", "B"});
    writeFile(file("B"), kHeader + record(2026, {{3, 10, Batu}}));
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *grid) {
        const QImage image = grid->grab().toImage();
        // These pixels are checked against fixed colours: white in A's empty mark cell, and a
        // fixed colour near the right edge of B's name cell.
        QCOMPARE(image.pixelColor(grid->cellRect(1, 0).toRect().topLeft() + QPoint(3, 1)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(grid->cellRect(0, 1).toRect().topRight() + QPoint(-2, 1)), QColor(192, 220, 192));
        QCOMPARE(image.pixelColor(grid->cellRect(1, 1).toRect().center()), QColor(0x80, 0x40, 0x00));   // × of B
        QVERIFY(savePicture(bulk, "bulk-input"));
    });
}

// A full GUI main, since the tests show real windows. The slot defined below is declared in the
// class, so its place in the file makes no difference.
QTEST_MAIN(TestBulkInput)
#include "tst_bulkinput.moc"

// The date picker's calendar shows the month view's holidays: Sundays and public
// holidays red, Saturdays like the other weekdays, on every page it turns to.
void TestBulkInput::datePickerColoursHolidays()
{
    openMain({"A"});
    withBulkWindow([&](Tfrmall *bulk, DrawGrid *) {
        auto *picker = bulk->findChild<QDateEdit *>("DateTimePicker1");
        // A press 6 pixels in from the right edge hits the picker's drop-down arrow and opens its
        // calendar.
        mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        // The weekday format is merged with the date's own format, which takes precedence. A
        // holiday is red on any weekday, while a Saturday stays as its weekday format leaves it.
        auto red = [&](const QDate &date) {
            QTextCharFormat format = calendar->weekdayTextFormat(Qt::DayOfWeek(date.dayOfWeek()));
            format.merge(calendar->dateTextFormat(date));
            return format.foreground().color() == QColor(Qt::red);
        };
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 10));
        QVERIFY(red(QDate(2026, 3, 15)));     // Sunday
        QVERIFY(!red(QDate(2026, 3, 14)));    // Saturday
        QVERIFY(!red(QDate(2026, 3, 10)));
        // A February day shown at the top of the March page must get its colour too.
        QVERIFY(red(QDate(2026, 2, 11)));     // 建国記念の日, at the top of the page
        savePicture(calendar, "bulk-date-picker");
        // Two pages forward reach May 2026, where holidays from both April and May are visible.
        for (int i = 0; i < 2; ++i)
            mouseClick(calendar->findChild<QToolButton *>("qt_calendar_nextmonth"), Qt::LeftButton);
        QCOMPARE(calendar->monthShown(), 5);
        QVERIFY(red(QDate(2026, 5, 5)));      // こどもの日
        QVERIFY(red(QDate(2026, 4, 29)));     // from April, at the top of the page
        QVERIFY(!red(QDate(2026, 5, 2)));     // Saturday
        // The heading reads 2026年5月: the year first, with 年, on every page.
        auto *year = calendar->findChild<QToolButton *>("qt_calendar_yearbutton");
        auto *month = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
        QCOMPARE(year->text(), QStringLiteral("2026年"));
        QCOMPARE(month->text(), QStringLiteral("5月"));
        QVERIFY(year->geometry().right() < month->geometry().left());
        // Eight more pages reach January 2027, where the heading must still put the year first.
        for (int i = 0; i < 8; ++i)
            mouseClick(calendar->findChild<QToolButton *>("qt_calendar_nextmonth"), Qt::LeftButton);
        QCOMPARE(year->text(), QStringLiteral("2027年"));
        QCOMPARE(month->text(), QStringLiteral("1月"));
        // Escape closes only the calendar popup, leaving the dialog open for withBulkWindow to
        // close.
        keyClick(calendar, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    });
}

// What a screen reader reads: the month grid as a table of days named in words,
// the events it is told of when the focus cell moves or a cell changes, the bulk
// list, the year chart's numbers, the tally's counts, and a name on every control.
// The platform's accessibility is switched on as a screen reader would, and Qt's
// update handler records what the program tells.
#include "WindowTest.h"

#include "about/HelpWindow.h"
#include "about/about.h"
#include "about/AboutInfo.h"
#include "app/CalendarPrint.h"
#include "app/NoteEditor.h"
#include "app/jump.h"
#include "ProgramInfo.h"
#include "bulk/setall.h"
#include "components/UpDown.h"
#include "dialogs/RestoreDialog.h"
#include "dialogs/settei.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "dialogs/YearChart.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace hibi;
using namespace hibi::test;

namespace {

// One event as told: its kind and, read at once, what it was about.
struct Told
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
};

QList<Told> &told()
{
    static QList<Told> events;
    return events;
}

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    told() << Told{event->type(), iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description),
                   iface->text(QAccessible::Value)};
}

QList<Told> toldOf(QAccessible::Event type, QAccessible::Role role)
{
    QList<Told> found;
    for (const Told &t : told())
        if (t.type == type && t.role == role)
            found << t;
    return found;
}

// The focus cells told since the last clear, once the action that moved the
// focus is done (a moment more, so that a second one would be seen).
QStringList focusTold()
{
    if (!QTest::qWaitFor([] { return !toldOf(QAccessible::Focus, QAccessible::ListItem).isEmpty(); }))
        return {};
    QTest::qWait(20);
    QStringList names;
    for (const Told &t : toldOf(QAccessible::Focus, QAccessible::ListItem))
        names << t.name;
    return names;
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The label a control belongs to, as screen readers on Linux name list boxes.
QString labelOf(QAccessibleInterface *iface)
{
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The item a reader finds where a cell is painted (rows below any header), by
// its place on the screen; "(not listed)" where the cell is no item.
QAccessibleInterface *itemAt(QWidget *widget, int row, int col)
{
    const auto *source = dynamic_cast<const CellSource *>(widget);
    const QRect bounds = source ? source->cellBounds(col, row) : QRect();
    if (bounds.isEmpty())
        return nullptr;
    const QPoint centre = widget->mapToGlobal(bounds.center());
    return accessible(widget)->childAt(centre.x(), centre.y());
}

QString cellName(QWidget *widget, int row, int col)
{
    QAccessibleInterface *item = itemAt(widget, row, col);
    return item ? item->text(QAccessible::Name) : QStringLiteral("(not listed)");
}

// Every item's name, in the order a reader lists them.
QStringList itemNames(QWidget *widget)
{
    QAccessibleInterface *list = accessible(widget);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

// Every control a user can operate in the tree below `iface` that has no name;
// `seen` counts those looked at.
void collectNameless(QAccessibleInterface *iface, const QString &path, QStringList &nameless, int &seen)
{
    static const QList<QAccessible::Role> operated = {
        QAccessible::PushButton,  QAccessible::CheckBox,       QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::SpinBox,     QAccessible::EditableText,   QAccessible::Slider,      QAccessible::Link,
        QAccessible::ButtonMenu,  QAccessible::ButtonDropDown, QAccessible::PageTab,     QAccessible::Table,
        QAccessible::MenuItem,    QAccessible::List,           QAccessible::Cell,        QAccessible::ListItem,
    };
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    // A list box says the entry chosen as its name: its own name is its label's.
    const QString name = iface->role() == QAccessible::ComboBox ? labelOf(iface) : iface->text(QAccessible::Name);
    const QString here = path + QLatin1Char('/') + (iface->object() ? iface->object()->objectName() : name);
    const bool item = iface->role() == QAccessible::Cell || iface->role() == QAccessible::ListItem;
    if (operated.contains(iface->role()) && (!item || state.focusable)) {
        ++seen;
        if (name.trimmed().isEmpty())
            nameless << here;
    }
    // A reader says the name, then the description: the same words twice, or
    // a way that needs the mouse alone, help no one.
    const QString description = iface->text(QAccessible::Description);
    if (!description.isEmpty() && description == iface->text(QAccessible::Name))
        nameless << here + QStringLiteral(" (said twice: ") + description + QLatin1Char(')');
    if (description.contains(QStringLiteral("クリック")) && !description.contains(QStringLiteral("Page")))
        nameless << here + QStringLiteral(" (the mouse alone: ") + description + QLatin1Char(')');
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            collectNameless(child, here, nameless, seen);
}

} // namespace

class TestAccessibility : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void monthCellNames_data();
    void monthCellNames();
    void monthList();
    void yearNotLoaded();
    void focusFollowsKeysAndMouse_data();
    void focusFollowsKeysAndMouse();
    void markChangeIsTold();
    void monthChangeIsTold();
    void rangeModeIsSaid();
    void bulkList();
    void yearChartNumbers();
    void tallyCounts();
    void everyControlNamed_data();
    void everyControlNamed();
    void spinners();
    void listBoxValues();
    void restoreRowTold();
    void aboutLinkByKeyboard();
    void helpLinksByKeyboard();
    void printPreviewByKeyboard();

private:
    // Calendar "A" with marks on 5 January and 10, 11 and 12 March 2026, and the
    // window on it.
    void writeMarked();
    bool openMarked();
    void focusGrid();
    QWidget *table() const { return monthGrid(); }
};

void TestAccessibility::initTestCase()
{
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        QSKIP("This platform has no accessibility");
    QAccessible::installUpdateHandler(record);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::writeMarked()
{
    writeFile(file("A"), kHeader + record(2026, {{1, 5, Maru}, {3, 10, Maru}, {3, 11, Batu}, {3, 12, Sankaku}}));
}

bool TestAccessibility::openMarked()
{
    writeMarked();
    return openWindow() != nullptr;
}

void TestAccessibility::focusGrid()
{
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    monthGrid()->setFocus();
    QTRY_VERIFY(monthGrid()->hasFocus());
    told().clear();
}

// Today is 10 March 2026, marked ○ with × and △ after it; 20 March 2026 is the
// vernal equinox. By the law, 23 February is the Emperor's birthday and, 3 May
// 2026 being a Sunday, 6 May a substitute holiday; the fixed table keeps the
// Emperor's birthday on 23 December.
void TestAccessibility::monthCellNames_data()
{
    QTest::addColumn<bool>("law");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");   // below the weekdays
    QTest::addColumn<QString>("name");
    QTest::newRow("a plain Sunday") << false << 3 << 0 << 0 << "3月1日 日曜日 印なし";
    QTest::newRow("today with ○") << false << 3 << 2 << 1 << "2026年3月10日 火曜日 今日 まる";
    QTest::newRow("×") << false << 3 << 3 << 1 << "3月11日 水曜日 ばつ";
    QTest::newRow("△") << false << 3 << 4 << 1 << "3月12日 木曜日 さんかく";
    QTest::newRow("vernal equinox") << false << 3 << 5 << 2 << "3月20日 金曜日 春分の日 印なし";
    QTest::newRow("after the 31st: not listed") << false << 3 << 3 << 4 << "(not listed)";
    QTest::newRow("before the 1st: not listed") << false << 4 << 0 << 0 << "(not listed)";
    QTest::newRow("January's ○, not today") << false << 1 << 1 << 1 << "1月5日 月曜日 まる";
    QTest::newRow("table: 23 December") << false << 12 << 3 << 3 << "12月23日 水曜日 天皇誕生日 印なし";
    QTest::newRow("table: no holiday on 23 February") << false << 2 << 1 << 3 << "2月23日 月曜日 印なし";
    QTest::newRow("law: 23 February") << true << 2 << 1 << 3 << "2月23日 月曜日 天皇誕生日 印なし";
    QTest::newRow("law: substitute holiday") << true << 5 << 3 << 1 << "5月6日 水曜日 振替休日 印なし";
}

void TestAccessibility::monthCellNames()
{
    QFETCH(bool, law);
    QFETCH(int, month);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, name);
    QVERIFY(openMarked());
    if (law) {
        Appearance look = window()->settings().appearance;
        look.HolidayLaw = true;
        window()->applyAppearance(look, monthGrid()->defaultRowHeight());
    }
    OpenCalendar &calendar = window()->calendar();
    QVERIFY(calendar.switchTo(calendar.CurrentCalendarName(), 2026, month));
    QCOMPARE(cellName(table(), row, col), name);
}

// A reader lists the month's days, each saying its weekday: moving up or down a
// week then speaks the day reached, not the week's row as a table would.
void TestAccessibility::monthList()
{
    QVERIFY(openMarked());
    QAccessibleInterface *grid = accessible(table());
    QCOMPARE(grid->role(), QAccessible::List);
    QVERIFY(!grid->tableInterface());
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("A 2026年3月"));
    const QStringList names = itemNames(table());
    QCOMPARE(names.size(), 31);
    QCOMPARE(names.first(), QStringLiteral("3月1日 日曜日 印なし"));
    QCOMPARE(names.last(), QStringLiteral("3月31日 火曜日 印なし"));
    // Each item knows its index among the children and its place on the screen.
    QAccessibleInterface *cell = itemAt(table(), 1, 2);
    QVERIFY(cell);
    QCOMPARE(cell->role(), QAccessible::ListItem);
    QCOMPARE(grid->indexOfChild(cell), 9);
    QCOMPARE(grid->child(9), cell);
    QCOMPARE(cell->parent(), grid);
    const GridCell painted = CellOfDay(2026, 3, 10);
    QCOMPARE(cell->rect().size(), monthGrid()->cellRect(painted.col, painted.row).toRect().size());
    // The grid has the focus from the start, on today, which says its year once.
    focusGrid();
    QCOMPARE(grid->focusChild(), cell);
    QVERIFY(cell->state().focused);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("2026年3月10日 火曜日 今日 まる"));
    // Six weeks in May 2026, 31 days still.
    QVERIFY(window()->calendar().switchTo("A", 2026, 5));
    QCOMPARE(itemNames(table()).size(), 31);
    QCOMPARE(cellName(table(), 5, 0), QStringLiteral("5月31日 日曜日 印なし"));
}

void TestAccessibility::yearNotLoaded()
{
    // The first start's calendar, with a folder where its file would be: unreadable.
    QVERIFY(QDir().mkdir(file("カレンダー1")));
    QVERIFY(openWindow());
    // Today has the focus in a month just shown: it says its year.
    QCOMPARE(cellName(table(), 1, 2), QStringLiteral("2026年3月10日 火曜日 今日 印を読み込めなかった年"));
    QCOMPARE(cellName(table(), 1, 3), QStringLiteral("3月11日 水曜日 印を読み込めなかった年"));
    QVERIFY(QDir().rmdir(file("カレンダー1")));
}

// Every move of the focus cell is told once, on the cell it reached.
void TestAccessibility::focusFollowsKeysAndMouse_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("clicked");   // a day clicked with the middle button, which marks nothing
    QTest::addColumn<QString>("focused");
    QTest::newRow("Right") << "Right" << 0 << "3月11日 水曜日 ばつ";
    QTest::newRow("Down") << "Down" << 0 << "3月17日 火曜日 印なし";
    QTest::newRow("Home") << "Home" << 0 << "3月1日 日曜日 印なし";
    QTest::newRow("past the end into April") << "End Right" << 0 << "2026年4月1日 水曜日 印なし";
    QTest::newRow("back into February") << "Home Left" << 0 << "2026年2月28日 土曜日 印なし";
    QTest::newRow("a click") << "" << 20 << "3月20日 金曜日 春分の日 印なし";
}

void TestAccessibility::focusFollowsKeysAndMouse()
{
    QFETCH(QString, keys);
    QFETCH(int, clicked);
    QFETCH(QString, focused);
    QVERIFY(openMarked());
    focusGrid();
    QStringList told;
    for (const QString &key : keys.split(' ', Qt::SkipEmptyParts)) {
        ::told().clear();
        keyClick(monthGrid(), QKeySequence(key)[0].key());
        told = focusTold();
    }
    if (clicked) {
        ::told().clear();
        clickDay(clicked, Qt::MiddleButton);
        told = focusTold();
    }
    QCOMPARE(told, QStringList{focused});
}

// Readers drop a changed name on the item they are on: the changed day comes as
// a new item given the focus, heard at once without moving.
void TestAccessibility::markChangeIsTold()
{
    QVERIFY(openMarked());
    focusGrid();
    keyClick(monthGrid(), Qt::Key_Right);
    QCOMPARE(focusTold(), QStringList{"3月11日 水曜日 ばつ"});
    const QAccessible::Id before = QAccessible::uniqueId(accessible(table())->focusChild());
    told().clear();
    keyClick(monthGrid(), Qt::Key_Space);   // × becomes ○
    QCOMPARE(focusTold(), QStringList{"3月11日 水曜日 まる"});
    QVERIFY(QAccessible::uniqueId(accessible(table())->focusChild()) != before);
    QVERIFY(!QAccessible::accessibleInterface(before));
    told().clear();
    keyClick(monthGrid(), Qt::Key_Delete);
    QCOMPARE(focusTold(), QStringList{"3月11日 水曜日 印なし"});
    // An undone change brings the focus to its day, told once, with its mark.
    told().clear();
    keyClick(monthGrid(), Qt::Key_Home);
    QCOMPARE(focusTold(), QStringList{"3月1日 日曜日 印なし"});
    told().clear();
    keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(focusTold(), QStringList{"3月11日 水曜日 まる"});
    // Undone in another month: it is shown again, its day with the year.
    keyClick(monthGrid(), Qt::Key_End);
    keyClick(monthGrid(), Qt::Key_Right);   // 1 April
    keyClick(monthGrid(), Qt::Key_Space);
    keyClick(monthGrid(), Qt::Key_PageUp);
    told().clear();
    keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(focusTold().value(0), QStringLiteral("2026年4月1日 水曜日 印なし"));
}

void TestAccessibility::monthChangeIsTold()
{
    QVERIFY(openMarked());
    focusGrid();
    keyClick(monthGrid(), Qt::Key_Right);
    told().clear();
    keyClick(monthGrid(), Qt::Key_PageDown);
    // Once, the day the focus reached, with the new month's year.
    QCOMPARE(focusTold(), QStringList{"2026年4月11日 土曜日 印なし"});
    QCOMPARE(toldOf(QAccessible::NameChanged, QAccessible::List).value(0).name, QStringLiteral("A 2026年4月"));
    QCOMPARE(told().last().type, QAccessible::Focus);
    keyClick(monthGrid(), Qt::Key_Down);   // a move in the month drops the year
    QCOMPARE(cellName(table(), 2, 6), QStringLiteral("4月18日 土曜日 印なし"));
    // The holiday rules changed in the settings: every day is a new item.
    const QAccessible::Id before = QAccessible::uniqueId(itemAt(table(), 4, 3));
    Appearance look = window()->settings().appearance;
    look.HolidayLaw = !look.HolidayLaw;
    window()->applyAppearance(look, monthGrid()->defaultRowHeight());
    QVERIFY(!QAccessible::accessibleInterface(before));
    QCOMPARE(cellName(table(), 4, 3), look.HolidayLaw ? QStringLiteral("4月29日 水曜日 昭和の日 印なし")
                                                      : QStringLiteral("4月29日 水曜日 緑の日 印なし"));
}

void TestAccessibility::rangeModeIsSaid()
{
    QVERIFY(openMarked());
    auto *rangeButton = window()->findChild<QToolButton *>("ToolButton2");
    QAccessibleInterface *button = accessible(rangeButton);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("範囲を指定して集計"));
    QVERIFY(!button->state().checked);
    mouseClick(rangeButton, Qt::LeftButton);
    QVERIFY(button->state().checked);   // the button says the mode
    focusGrid();
    QAccessibleInterface *grid = accessible(table());
    QCOMPARE(grid->text(QAccessible::Description), QStringLiteral("範囲の開始日を選んでください"));
    QCOMPARE(grid->focusChild()->text(QAccessible::Description), QStringLiteral("範囲の開始日を選んでください"));
    keyClick(monthGrid(), Qt::Key_Space);   // 10 March is the start
    const QString waiting = QStringLiteral("範囲の終了日を選んでください（開始日 3月10日）");
    QCOMPARE(grid->text(QAccessible::Description), waiting);
    // The day is heard again with what is asked now.
    const QList<Told> said = toldOf(QAccessible::Focus, QAccessible::ListItem);
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].description, waiting);
    QVERIFY(grid->focusChild()->state().selected);   // the start, picked
    // Another month: the start keeps its year when it is not the shown one.
    keyClick(monthGrid(), Qt::Key_PageUp, Qt::ShiftModifier);
    QCOMPARE(grid->text(QAccessible::Description),
             QStringLiteral("範囲の終了日を選んでください（開始日 2026年3月10日）"));
    told().clear();
    keyClick(monthGrid(), Qt::Key_Escape);
    QVERIFY(grid->text(QAccessible::Description).isEmpty());
    QCOMPARE(toldOf(QAccessible::DescriptionChanged, QAccessible::List).size(), 1);
    QVERIFY(!button->state().checked);
}

void TestAccessibility::bulkList()
{
    writeMarked();
    writeFile(file("B"), kHeader + record(2026, {{3, 10, Batu}}));
    writeFile(file("C"), kHeader + record(2026));
    QVERIFY(openWindow());
    bool checked = false;
    whenModal([&checked](QWidget *dialog) {
        auto *list = dialog->findChild<DrawGrid *>("dgall");
        QAccessibleInterface *grid = accessible(list);
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("2026年3月10日の各データの印"));
        // One item a calendar: its mark's cell, which names it.
        QCOMPARE(itemNames(list), (QStringList{"A まる", "B ばつ", "C 印なし"}));
        QCOMPARE(cellName(list, 0, 1), QStringLiteral("A まる"));
        QCOMPARE(cellName(list, 1, 1), QStringLiteral("B ばつ"));
        QCOMPARE(cellName(list, 2, 1), QStringLiteral("C 印なし"));
        // The date is one field that says the date in words, nothing inside it.
        auto *date = dialog->findChild<QDateEdit *>("DateTimePicker1");
        QCOMPARE(accessible(date)->text(QAccessible::Name), QStringLiteral("日付"));
        QCOMPARE(accessible(date)->text(QAccessible::Value), QStringLiteral("2026年3月10日 火曜日"));
        QCOMPARE(accessible(date)->childCount(), 0);
        date->setFocus();
        QVERIFY(QTest::qWaitFor([date] { return date->hasFocus(); }));
        told().clear();
        keyClick(date, Qt::Key_Up);   // the section the cursor is in steps on
        QCOMPARE(toldOf(QAccessible::Focus, QAccessible::SpinBox).size(), 1);
        QVERIFY(date->date() != QDate(2026, 3, 10));
        QCOMPARE(toldOf(QAccessible::Focus, QAccessible::SpinBox)[0].value, accessible(date)->text(QAccessible::Value));
        QVERIFY(accessible(date)->text(QAccessible::Value) != QStringLiteral("2026年3月10日 火曜日"));
        date->setDate(QDate(2026, 3, 10));
        for (int i = 0; i < 10 && !list->hasFocus(); ++i)
            keyClick(dialog, Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        told().clear();
        keyClick(list, Qt::Key_Down);
        QCOMPARE(focusTold(), QStringList{"B ばつ"});
        told().clear();
        keyClick(list, Qt::Key_3);
        QCOMPARE(focusTold(), QStringList{"B さんかく"});
        // Another date: the list and its rows say the new one.
        told().clear();
        dialog->findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 1, 5));
        QCOMPARE(toldOf(QAccessible::NameChanged, QAccessible::List).value(0).name,
                 QStringLiteral("2026年1月5日の各データの印"));
        QCOMPARE(cellName(list, 0, 1), QStringLiteral("A まる"));
        QCOMPARE(cellName(list, 1, 1), QStringLiteral("B 印なし"));
        checked = true;
        // Esc in the list closes the window.
        list->setFocus();
        keyClick(list, Qt::Key_Escape);
    });
    mouseClick(window()->findChild<QToolButton *>("ToolButton4"), Qt::LeftButton);
    QVERIFY(checked);
    QVERIFY(!window()->findChild<Tfrmall *>() || !window()->findChild<Tfrmall *>()->isVisible());
}

void TestAccessibility::yearChartNumbers()
{
    QVERIFY(openMarked());
    TYearChart chart(window(), "A", CalendarImage::read(file("A")), 2026, window());
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QWidget *view = chart.view();
    QAccessibleInterface *numbers = accessible(view);
    QCOMPARE(numbers->role(), QAccessible::List);
    QCOMPARE(numbers->text(QAccessible::Name), QStringLiteral("2026年の月ごとの印の数"));
    QCOMPARE(numbers->text(QAccessible::Description), QStringLiteral("2026年の合計 まる 2 ばつ 1 さんかく 1"));
    // A month and the year's totals, each one item saying all its numbers.
    const QStringList months = itemNames(view);
    QCOMPARE(months.size(), 13);
    // The month with the focus says its year until a key moves it.
    QCOMPARE(months[0], QStringLiteral("2026年1月 まる 1 ばつ 0 さんかく 0"));
    QCOMPARE(months[2], QStringLiteral("3月 まる 1 ばつ 1 さんかく 1"));
    QCOMPARE(months[12], QStringLiteral("2026年の合計 まる 2 ばつ 1 さんかく 1"));
    // A month's item lies where its number is drawn.
    QCOMPARE(cellName(view, 2, 0), QStringLiteral("3月 まる 1 ばつ 1 さんかく 1"));
    // The step buttons say where they go, and the table says the new year.
    QCOMPARE(accessible(chart.findChild<QPushButton *>("btnprv"))->text(QAccessible::Name), QStringLiteral("前年"));
    QCOMPARE(accessible(chart.findChild<QPushButton *>("btnnext"))->text(QAccessible::Name), QStringLiteral("翌年"));
    told().clear();
    chart.btnprvClick();
    QCOMPARE(toldOf(QAccessible::NameChanged, QAccessible::List).value(0).name, QStringLiteral("2025年の月ごとの印の数"));
    QCOMPARE(cellName(view, 2, 0), QStringLiteral("3月 まる 0 ばつ 0 さんかく 0"));

    // Tab reaches the months, Up and Down go from one to the next, each told
    // with its numbers; a year step tells the month again in its new year.
    chart.btnnextClick();
    chart.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&chart));
    for (int i = 0; i < 6 && !view->hasFocus(); ++i)
        QTest::keyClick(chart.windowHandle(), Qt::Key_Tab);
    QVERIFY(view->hasFocus());
    told().clear();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(chart.windowHandle(), Qt::Key_Down);
    QCOMPARE(focusTold(), (QStringList{"2月 まる 0 ばつ 0 さんかく 0", "3月 まる 1 ばつ 1 さんかく 1"}));
    QVERIFY(savePicture(&chart, "yearchart-focus"));
    told().clear();
    QTest::keyClick(chart.windowHandle(), Qt::Key_End);
    QCOMPARE(focusTold(), QStringList{"2026年の合計 まる 2 ばつ 1 さんかく 1"});
    told().clear();
    QTest::keyClick(chart.windowHandle(), Qt::Key_Left);   // the year before, the same row
    QCOMPARE(chart.year(), 2025);
    QCOMPARE(focusTold(), QStringList{"2025年の合計 まる 0 ばつ 0 さんかく 0"});
    QVERIFY(view->hasFocus());
}

void TestAccessibility::tallyCounts()
{
    QVERIFY(openMarked());
    QStringList names;
    QString opening;
    whenModal([&names, &opening](QWidget *dialog) {
        for (const char *label : {"lblmaru", "lblbatu", "lblsankaku"})
            names << accessible(dialog->findChild<QLabel *>(label))->text(QAccessible::Name);
        // Read as the window opens: readers skip loose labels of fewer than three words.
        opening = accessible(dialog)->text(QAccessible::Description);
        mouseClick(dialog->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    });
    mouseClick(window()->findChild<QToolButton *>("ToolButton3"), Qt::LeftButton);
    QCOMPARE(names, (QStringList{"まるの数 2", "ばつの数 1", "さんかくの数 1"}));
    QCOMPARE(opening, QStringLiteral("全期間の集計結果 まるの数 2 ばつの数 1 さんかくの数 1"));
}

void TestAccessibility::everyControlNamed_data()
{
    QTest::addColumn<QString>("which");
    for (const char *which : {"main window", "bulk input", "jump", "tally", "year chart", "settings page 1",
                              "settings page 2", "about", "help", "note", "restore", "data name", "rename"})
        QTest::newRow(which) << which;
}

void TestAccessibility::everyControlNamed()
{
    QFETCH(QString, which);
    QVERIFY(openMarked());
    std::unique_ptr<QWidget> shown;
    QWidget *root = window();
    if (which == "bulk input")
        shown = std::make_unique<Tfrmall>(window()->calendar(), window(), window());
    else if (which == "jump")
        shown = std::make_unique<Tform_jump>(window());
    else if (which == "tally")
        shown = std::make_unique<TForm3>(window());
    else if (which == "year chart")
        shown = std::make_unique<TYearChart>(window(), "A", CalendarImage::read(file("A")), 2026, window());
    else if (which.startsWith("settings"))
        shown = std::make_unique<Tfrmsettei>(window(), window());
    else if (which == "about")
        shown = std::make_unique<TAboutBox>(window());
    else if (which == "note")
        shown = std::make_unique<TNoteEditor>(QStringLiteral("カレンダー1"), QStringLiteral("2026年3月10日（火）"), QStringLiteral("歯医者"), window());
    else if (which == "restore")
        shown = std::make_unique<TRestoreDialog>(window()->calendar(), window());
    else if (which == "data name")
        shown = std::make_unique<TForm2>(folder(), QStringList{"A"}, QString(), window());
    else if (which == "rename")
        shown = std::make_unique<TForm2>(folder(), QStringList{"A"}, QStringLiteral("A"), window());
    if (shown) {
        root = shown.get();
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root));
        if (which == "settings page 2")
            root->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    }
    if (which == "help") {
        OpenHelp(window(), window(), folder());
        root = window()->findChild<THelpWindow *>();
        QVERIFY(root && QTest::qWaitForWindowExposed(root));
    }
    QStringList nameless;
    int seen = 0;
    collectNameless(accessible(root), which, nameless, seen);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    QVERIFY(seen > 0);   // the walk reached the controls
    if (which == "main window") {
        QCOMPARE(labelOf(accessible(calendarList())), QStringLiteral("データ"));
        QStringList tools;
        for (const char *name : {"ToolButton1", "ToolButton5", "ToolButton3", "ToolButton2", "ToolButton4"})
            tools << accessible(window()->findChild<QToolButton *>(name))->text(QAccessible::Name);
        QCOMPARE(tools, (QStringList{"今月を表示", "年月指定ジャンプ", "全期間を集計", "範囲を指定して集計",
                                     "同一日のデータを一括入力"}));
    }
    if (which == "data name" || which == "rename") {
        QAccessibleInterface *field = accessible(root->findChild<QLineEdit *>("Edit1"));
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("データ名"));
        QCOMPARE(field->text(QAccessible::Description),
                 which == "rename" ? QStringLiteral("「A」の新しい名前") : QStringLiteral("新しいデータの名前"));
    }
    if (which == "jump") {
        QCOMPARE(accessible(root->findChild<QLineEdit *>("EditEx1"))->text(QAccessible::Name), QStringLiteral("年："));
        QCOMPARE(accessible(root->findChild<QLineEdit *>("EditEx2"))->text(QAccessible::Name), QStringLiteral("月："));
    }
    if (which == "settings page 1") {
        auto nameOf = [root](const char *name) { return accessible(root->findChild<QWidget *>(name))->text(QAccessible::Name); };
        QCOMPARE(nameOf("colorbtn_6"), QStringLiteral("○の色"));
        QCOMPARE(nameOf("colorbtn_3"), QStringLiteral("日付部分の休日の背景色"));
        QCOMPARE(nameOf("sedit1"), QStringLiteral("線の太さ"));
        QCOMPARE(labelOf(accessible(root->findChild<QWidget *>("ColorBox2"))), QStringLiteral("平日の文字色"));
    }
}

// The spinners read as spin boxes: the list's size, whose up arrow makes the
// names smaller, and the jump dialog's year and month.
// A closed list box says its value as text, and a value changed from the
// keyboard comes as the box focused anew (readers drop Qt's value notice).
void TestAccessibility::listBoxValues()
{
    writeMarked();
    writeFile(file("B"), kHeader + record(2026));
    QVERIFY(openWindow());
    QComboBox *list = calendarList();
    list->setFocus();
    QVERIFY(QTest::qWaitFor([list] { return list->hasFocus(); }));
    QAccessibleInterface *box = accessible(list);
    QCOMPARE(box->role(), QAccessible::ComboBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("データ"));
    const QString before = list->currentText();
    QCOMPARE(box->text(QAccessible::Value), before);
    QVERIFY(box->textInterface());
    QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), before);
    told().clear();
    keyClick(list, before == "A" ? Qt::Key_Down : Qt::Key_Up);
    const QString after = before == "A" ? "B" : "A";
    QCOMPARE(window()->calendar().CurrentCalendarName(), after);
    const QList<Told> focus = toldOf(QAccessible::Focus, QAccessible::ComboBox);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus[0].name, QStringLiteral("データ"));
    QCOMPARE(focus[0].value, after);
    QVERIFY(accessible(list) != box);   // a new object to the reader
    // Elsewhere the value is not told: only the focused box speaks.
    focusGrid();
    told().clear();
    window()->calendar().switchTo(before, 2026, 3);
    QVERIFY(toldOf(QAccessible::Focus, QAccessible::ComboBox).isEmpty());

    // The streak mark, shown as a sign, is said as a word.
    TYearChart chart(window(), "A", CalendarImage::read(file("A")), 2026, window());
    auto *mark = chart.findChild<QComboBox *>("cboxstreak");
    QCOMPARE(accessible(mark)->text(QAccessible::Value), QStringLiteral("まる"));
    mark->setCurrentIndex(1);
    QCOMPARE(accessible(mark)->text(QAccessible::Value), QStringLiteral("ばつ"));
    // Its description says the runs of the mark chosen, heard with it.
    QCOMPARE(accessible(mark)->text(QAccessible::Description),
             QStringLiteral("2026年 最長連続 ばつ 1日（3月11日） 現在の連続 ばつ なし"));
}

// The restore list: its current row is told when the list gets the focus
// (readers otherwise say "tree" alone), each count with its mark in words.
void TestAccessibility::restoreRowTold()
{
    writeMarked();
    QVERIFY(QDir().mkpath(folder() + "backup/2026-03-01"));
    QVERIFY(QFile::copy(file("A"), folder() + "backup/2026-03-01/A.hsd"));
    QVERIFY(openWindow());
    QStringList row;
    whenModal([&row](QWidget *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>("lvbackups");
        QTRY_VERIFY(list->hasFocus());
        QTRY_VERIFY(!toldOf(QAccessible::Focus, QAccessible::Cell).isEmpty()
                    || !toldOf(QAccessible::Focus, QAccessible::TreeItem).isEmpty());
        QAccessibleTableInterface *table = accessible(list)->tableInterface();
        for (int column = 0; column < 4; ++column)
            row << table->cellAt(0, column)->text(QAccessible::Name);
        keyClick(dialog, Qt::Key_Escape);
    });
    told().clear();
    window()->findChild<QAction *>("mnurestore")->trigger();
    QCOMPARE(row, (QStringList{"2026年3月1日", "まる 2", "ばつ 1", "さんかく 1"}));
}

void TestAccessibility::spinners()
{
    QVERIFY(openMarked());
    auto *size = window()->findChild<UpDown *>("UpDown1");
    QAccessibleInterface *spinner = accessible(size);
    QCOMPARE(spinner->role(), QAccessible::SpinBox);
    QCOMPARE(spinner->text(QAccessible::Name), QStringLiteral("データ名の文字の大きさ"));
    QCOMPARE(spinner->valueInterface()->currentValue().toInt(), 12);
    QCOMPARE(accessible(size->upButton())->text(QAccessible::Name), QStringLiteral("データ名の文字を小さく"));
    QCOMPARE(accessible(size->downButton())->text(QAccessible::Name), QStringLiteral("データ名の文字を大きく"));
    // Tab reaches it after the list; Up makes the names smaller, and says so.
    calendarList()->setFocus();
    keyClick(window(), Qt::Key_Tab);
    QVERIFY(size->hasFocus());
    told().clear();
    keyClick(size, Qt::Key_Up);
    QCOMPARE(calendarList()->font().pointSize(), 11);
    QCOMPARE(spinner->valueInterface()->currentValue().toInt(), 11);
    QCOMPARE(toldOf(QAccessible::ValueChanged, QAccessible::SpinBox).size(), 1);
    mouseClick(size->downButton(), Qt::LeftButton);
    QCOMPARE(calendarList()->font().pointSize(), 12);

    Tform_jump jump(window());
    jump.show();
    QVERIFY(QTest::qWaitForWindowExposed(&jump));
    jump.upyear->setPosition(2026);
    QCOMPARE(accessible(jump.upyear)->text(QAccessible::Name), QStringLiteral("年"));
    QCOMPARE(accessible(jump.upyear)->text(QAccessible::Value), QStringLiteral("2026"));
    QCOMPARE(accessible(jump.upmonth->upButton())->text(QAccessible::Name), QStringLiteral("月を増やす"));
    // Up in the year's field steps the year, heard at once with the field.
    auto *year = jump.findChild<QLineEdit *>("EditEx1");
    jump.activateWindow();
    year->setFocus();
    QVERIFY(QTest::qWaitFor([year] { return year->hasFocus(); }));
    told().clear();
    keyClick(year, Qt::Key_Up);
    QCOMPARE(jump.upyear->position(), 2027);
    const QList<Told> heard = toldOf(QAccessible::Focus, QAccessible::EditableText);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard[0].name, QStringLiteral("年："));
    QCOMPARE(heard[0].value, QStringLiteral("2,027"));
}

void TestAccessibility::aboutLinkByKeyboard()
{
    UrlCatcher catcher;
    QVERIFY(openMarked());
    bool checked = false;
    whenModal([&checked](QWidget *about) {
        auto *close = about->findChild<QPushButton *>("Button1");
        auto *link = about->findChild<QLabel *>("Label2");
        QTRY_VERIFY(close->hasFocus());   // as before: the button first
        QVERIFY(accessible(about)->text(QAccessible::Description).contains(QLatin1String(program::kVersion)));
        keyClick(about, Qt::Key_Tab);
        QVERIFY(link->hasFocus());
        QCOMPARE(accessible(link)->text(QAccessible::Name),
                 QStringLiteral("ホームページ ") + QString::fromLatin1(about::kHomePage));
        keyClick(about, Qt::Key_Return);
        checked = true;
        mouseClick(close, Qt::LeftButton);
    });
    action("mnuversion")->trigger();
    QVERIFY(checked);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(about::kHomePage))});
}

// Tab goes from link to link in the help, and Enter follows the one reached.
void TestAccessibility::helpLinksByKeyboard()
{
    QVERIFY(openMarked());
    OpenHelp(window(), window(), folder());
    auto *help = window()->findChild<THelpWindow *>();
    QVERIFY(help && QTest::qWaitForWindowExposed(help));
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTextBrowser *browser = help->browser();
    // From the buttons into the text, and on to its first link.
    for (int i = 0; i < 8 && browser->textCursor().charFormat().anchorHref().isEmpty(); ++i)
        keyClick(help, Qt::Key_Tab);
    QVERIFY(browser->hasFocus());
    const QString href = browser->textCursor().charFormat().anchorHref();
    QVERIFY2(href.startsWith('#'), qPrintable(href));
    // The link is told as a link with the focus, by its words.
    const QString words = browser->textCursor().selectedText();
    QCOMPARE(toldOf(QAccessible::Focus, QAccessible::Link).value(0).name, words);
    told().clear();
    keyClick(browser, Qt::Key_Return);
    QTRY_COMPARE(browser->source().fragment(), href.mid(1));
    // The caret is on the heading led to, where reading goes on: the document
    // is told again, and its text reads on from there.
    QCOMPARE(browser->textCursor().block().text(), words);
    QCOMPARE(toldOf(QAccessible::Focus, QAccessible::Document).size(), 1);
    QAccessibleTextInterface *text = accessible(browser)->textInterface();
    QVERIFY(text);
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed(), words);
    // Lines are read as shown: a long paragraph comes a line at a time.
    QTextBlock block = browser->textCursor().block();
    while (block.isValid() && (!block.layout() || block.layout()->lineCount() < 2))
        block = block.next();
    QVERIFY(block.isValid());
    const QString paragraph = block.text();
    const QString line = text->textAtOffset(block.position(), QAccessible::LineBoundary, &start, &end);
    QVERIFY2(paragraph.startsWith(line) && line.size() < paragraph.size(), qPrintable(line + " / " + paragraph));
    const QString second = text->textAfterOffset(block.position(), QAccessible::LineBoundary, &start, &end);
    QVERIFY2(!second.isEmpty() && paragraph.mid(line.size()).startsWith(second), qPrintable(second));
}

// The print preview from Ctrl+P by the keys alone: the focus starts on the
// range, Tab visits every control under the name a reader says, in the order
// they stand, Alt+Y turns the page on its side, and Esc closes the window
// without printing.
void TestAccessibility::printPreviewByKeyboard()
{
    QVERIFY(openMarked());
    const QString pdf = folder() + QStringLiteral("never.pdf");
    CalendarPrint::setOutputFile(pdf);
    QString title;
    QStringList stops;
    bool turned = false;
    whenModal([&](QWidget *preview) {
        title = preview->objectName() + QLatin1Char(' ') + preview->windowTitle();
        QWidget *first = QApplication::focusWidget();
        for (QWidget *w = first; w && stops.size() < 12;) {
            QAccessibleInterface *iface = accessible(w);
            stops << (iface->role() == QAccessible::ComboBox ? labelOf(iface) : iface->text(QAccessible::Name));
            keyClick(preview, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == first)
                break;
        }
        auto *pages = preview->findChild<QPrintPreviewWidget *>();
        keyClick(preview, Qt::Key_Y, Qt::AltModifier);
        turned = QTest::qWaitFor([pages] { return pages->orientation() == QPageLayout::Landscape; });
        keyClick(preview, Qt::Key_Escape);
    });
    keyClick(window(), Qt::Key_P, Qt::ControlModifier);
    CalendarPrint::setOutputFile(QString());
    QCOMPARE(title, QStringLiteral("PrintPreview 印刷 - A"));
    QCOMPARE(stops, (QStringList{"印刷する範囲", "印刷", "ページ設定", "縦", "横", "倍率", "閉じる", "印刷されるページ"}));
    QVERIFY(turned);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(messages().boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(pdf));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

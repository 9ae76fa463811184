/*
 * Qt Test cases that drive the calendar application's modal dialogs through simulated clicks and
 * keys: the jump-to-month dialog, the settings dialog with its colour and font choosers, the
 * ColorBox combo and the message boxes. Because a modal dialog blocks the call that opens it, each
 * test registers a whenModal handler first and then triggers the opening action. The handler finds
 * controls by object name, reads or changes them, and closes the dialog. After the dialog returns,
 * the test checks the window's calendar and appearance state and the settings file, read back
 * through IniFile or compared byte for byte. withSettings, showPage, clickEntry, keyLine and
 * captionProblems carry the steps that several tests share.
 */
#include "WindowTest.h"

#include "app/jump.h"
#include "components/ColorBox.h"
#include "components/CtrlsEx.h"
#include "components/FontChooser.h"
#include "components/UpDown.h"
#include "settings/IniFile.h"
#include "dialogs/settei.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QStyleOption>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace hibi;
using namespace hibi::test;

// QTest runs each private slot as a test in declaration order; a slot ending in _data fills the
// rows for the slot of the same name, which then runs once per row.
class TestDialogs : public WindowTest
{
    Q_OBJECT

private slots:
    void jumpOpensOnTheShownMonth();
    void jumpSpinners();
    void jumpOkAndCancel();
    void jumpBeyondItsRange();
    void jumpTabOrder();

    void settingsOkOnFirstStartWritesEveryKey();
    void settingsWidthClamping_data();
    void settingsWidthClamping();
    void settingsColourButtons();
    void settingsCancelChangesNothing();
    void settingsTodayFrameControls();
    void settingsFonts();
    void fontChooserKeepsTheStoredFont_data();
    void fontChooserKeepsTheStoredFont();
    void fontChooserChangeReachesTheFile();
    void settingsPreviewAndSwatchPixels();
    void settingsCaptionsFit();
    void colorBoxNamesAndCustomColours();
    void messageBoxesFitTheirTitle_data();
    void messageBoxesFitTheirTitle();

private:
    // Opens the settings dialog through its menu item and runs `operate` in it;
    // `ok` closes it with OK, else Cancel.
    void withSettings(const std::function<void(Tfrmsettei *)> &operate, bool ok);
};

// The handler must be registered before the action fires, because trigger() only returns once the
// modal dialog has closed. `ran` is set before the closing click, so a failed check inside the
// lambda, which returns only from the lambda, also leaves the outer QVERIFY failing.
void TestDialogs::withSettings(const std::function<void(Tfrmsettei *)> &operate, bool ok)
{
    bool ran = false;
    whenModal([&](QWidget *dialog) {
        auto *settings = qobject_cast<Tfrmsettei *>(dialog);
        QVERIFY(settings);
        operate(settings);
        ran = true;
        mouseClick(settings->findChild<QPushButton *>(ok ? "btnok" : "btncancel"), Qt::LeftButton);
    });
    // Blocks in the dialog's modal loop until the handler clicks OK or Cancel.
    window()->findChild<QAction *>("settei")->trigger();
    QVERIFY(ran);
}

// A page of the settings dialog, chosen by a click on its tab.
static void showPage(QWidget *settings, int page)
{
    // Clicking the tab's centre goes through the tab bar's own mouse handling rather than
    // setCurrentIndex, so the same path as a user is tested.
    auto *tabs = settings->findChild<QTabWidget *>("PageControl1");
    QTabBar *bar = tabs->tabBar();
    mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    // QTRY_COMPARE keeps spinning the event loop until the switch lands or the timeout fails the
    // test.
    QTRY_COMPARE(tabs->currentIndex(), page);
}

// ---- Jump -----------------------------------------------------------------

void TestDialogs::jumpOpensOnTheShownMonth()
{
    // Expects the dialog to open on the month the window shows, March 2026 here, with the year
    // written with a thousands separator. Up then Enter must move the window to 2027 while keeping
    // March.
    QVERIFY(openWindow());
    QString year, month;
    QWidget *focus = nullptr;
    whenModal([&](QWidget *dialog) {
        // The call is qualified to QLineEdit so it reads the base line edit's text exactly as
        // displayed, separator included.
        year = dialog->findChild<TEditEx *>("EditEx1")->QLineEdit::text();
        month = dialog->findChild<TEditEx *>("EditEx2")->QLineEdit::text();
        focus = dialog->focusWidget();
        // The year can only be changed by the keys and spinner, not by typing.
        QVERIFY(dialog->findChild<TEditEx *>("EditEx1")->isReadOnly());
        savePicture(dialog, "jump");
        // The year field holds the keyboard: Up steps the year, Enter jumps.
        keyClick(dialog, Qt::Key_Up);
        keyClick(dialog, Qt::Key_Return);
    });
    // Ctrl+J opens the jump dialog; keyClick returns after the handler has closed it.
    keyClick(window(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(year, QStringLiteral("2,026"));
    QCOMPARE(month, QStringLiteral("3"));
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), QStringLiteral("EditEx1"));
    QCOMPARE(window()->calendar().DisplayYear(), 2027);
    QCOMPARE(window()->calendar().DisplayMonth(), 3);
}

void TestDialogs::jumpSpinners()
{
    // A fixed today in December makes the month spinner start on 12, so a single Up click tests
    // the wrap.
    SetFixedToday(YearMonthDay16{2026, 12, 10});
    QVERIFY(openWindow());
    whenModal([&](QWidget *dialog) {
        auto *upyear = dialog->findChild<UpDown *>("upyear");
        auto *upmonth = dialog->findChild<UpDown *>("upmonth");
        auto *year = dialog->findChild<TEditEx *>("EditEx1");
        auto *month = dialog->findChild<TEditEx *>("EditEx2");
        // The month wraps from 12 to 1 without carrying into the year, which the next check
        // confirms stays 2026.
        mouseClick(upmonth->upButton(), Qt::LeftButton);   // 12 wraps to 1
        QCOMPARE(month->QLineEdit::text(), QStringLiteral("1"));
        QCOMPARE(year->QLineEdit::text(), QStringLiteral("2,026"));
        mouseClick(upmonth->downButton(), Qt::LeftButton);   // and back to 12
        QCOMPARE(month->QLineEdit::text(), QStringLiteral("12"));
        // Eighty steps up from 2026 would reach 2106, so the result proves the spinner stops at
        // its upper bound.
        for (int i = 0; i < 80; ++i)
            mouseClick(upyear->upButton(), Qt::LeftButton);
        QCOMPARE(year->QLineEdit::text(), QStringLiteral("2,100"));   // stops at 2100
        // The arrow keys work in the year box too.
        year->setFocus();
        // Two hundred steps down from 2100 would pass far below 1970; the spinner's own position
        // must agree with the text.
        for (int i = 0; i < 200; ++i)
            keyClick(year, Qt::Key_Down);
        QCOMPARE(year->QLineEdit::text(), QStringLiteral("1,970"));   // and at 1970
        QCOMPARE(upyear->position(), 1970);

        // Tab reaches each spinner, which shows that it has the focus, and its
        // arrow keys work.
        const QColor highlight = upyear->palette().color(QPalette::Highlight);
        // Counts the pixels that exactly match the palette's highlight colour, used as a sign that
        // a focus mark is drawn.
        auto highlighted = [&](UpDown *spinner) {
            const QImage image = spinner->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixelColor(x, y) == highlight;
            return count;
        };
        QCOMPARE(highlighted(upyear), 0);
        // Tabs at most six times so that a broken tab chain ends in a failed compare instead of an
        // endless loop.
        for (int i = 0; i < 6 && dialog->focusWidget() != upyear; ++i)
            keyClick(dialog, Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), upyear);
        // A frame around the whole edge needs about 2 × (width + height) pixels, so at least that
        // many highlight pixels means a full focus frame.
        QVERIFY(highlighted(upyear) >= 2 * (upyear->width() + upyear->height()));
        // With the spinner focused, Up steps the year from 1970 to 1971.
        keyClick(dialog, Qt::Key_Up);
        QCOMPARE(year->QLineEdit::text(), QStringLiteral("1,971"));
        keyClick(dialog, Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), upmonth);
        // Moving focus to the month spinner must clear the year spinner's mark.
        QCOMPARE(highlighted(upyear), 0);
        QVERIFY(highlighted(upmonth) > 0);
        savePicture(dialog, "jump-spinner-focus");
        // Down takes the month from 12 to 11, the bracket key must do nothing, and the later Up
        // returns it to 12, so the jump lands on December 1971.
        keyClick(dialog, Qt::Key_Down);
        keyClick(dialog, Qt::Key_BracketLeft);   // nothing
        QCOMPARE(month->QLineEdit::text(), QStringLiteral("11"));
        keyClick(dialog, Qt::Key_Up);
        mouseClick(dialog->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
    });
    window()->findChild<QAction *>("mnujump")->trigger();
    QCOMPARE(window()->calendar().DisplayYear(), 1971);
    QCOMPARE(window()->calendar().DisplayMonth(), 12);
    // The window's caption label follows the jump in its year-month form.
    QCOMPARE(window()->findChild<QLabel *>("Label1")->text(), QStringLiteral("1971年12月"));
}

void TestDialogs::jumpOkAndCancel()
{
    QVERIFY(openWindow());
    // A left press and release on 5 March puts a Maru mark on that cell, which is still unsaved at
    // this point.
    const GridCell c = CellOfDay(2026, 3, 5);
    pressCell(monthGrid(), c.col, c.row, Qt::LeftButton);
    releaseCell(monthGrid(), c.col, c.row, Qt::LeftButton);
    whenModal([](QWidget *dialog) {
        mouseClick(dialog->findChild<UpDown *>("upmonth")->upButton(), Qt::LeftButton);
        // The month is changed before Cancel so the check below shows the change was dropped.
        mouseClick(dialog->findChild<QPushButton *>("cancel"), Qt::LeftButton);
    });
    // ToolButton5 opens the same jump dialog as the menu item.
    mouseClick(window()->findChild<QToolButton *>("ToolButton5"), Qt::LeftButton);
    QCOMPARE(window()->calendar().DisplayMonth(), 3);
    QVERIFY(!QFile::exists(folder() + "カレンダー1.hsd"));   // cancel touches no file

    // OK on the unchanged month saves the year and reads it back.
    whenModal([](QWidget *dialog) { mouseClick(dialog->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton); });
    window()->findChild<QAction *>("mnujump")->trigger();
    QVERIFY(QFile::exists(folder() + "カレンダー1.hsd"));
    // Index 3 selects March; the mark made before the jump survived the save and reload.
    QCOMPARE(window()->calendar().YearMarks().at(3, c.col, c.row), std::uint8_t(Maru));
    QCOMPARE(window()->calendar().DisplayMonth(), 3);
}

void TestDialogs::jumpBeyondItsRange()
{
    // A today past the spinner's range shows how the dialog clamps its starting year.
    SetFixedToday(YearMonthDay16{2105, 6, 1});
    QVERIFY(openWindow());
    int shown = 0;
    whenModal([&](QWidget *dialog) {
        shown = dialog->findChild<UpDown *>("upyear")->position();
        mouseClick(dialog->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
    });
    // Calls the slot directly, with no menu or shortcut in between.
    window()->mnujumpClick();
    // The year is clamped to 2100 but the month, June, is kept, and OK jumps to that clamped
    // month.
    QCOMPARE(shown, 2100);
    QCOMPARE(window()->calendar().DisplayYear(), 2100);
    QCOMPARE(window()->calendar().DisplayMonth(), 6);
}

void TestDialogs::jumpTabOrder()
{
    QVERIFY(openWindow());
    QStringList order;
    whenModal([&](QWidget *dialog) {
        // Starts from the year field so the recorded order begins with what follows it.
        dialog->findChild<TEditEx *>("EditEx1")->setFocus();
        // The dialog's own focus widget: the window may not be active yet.
        for (int i = 0; i < 6 && dialog->focusWidget(); ++i) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            order << dialog->focusWidget()->objectName();
        }
        // Esc closes the dialog without jumping.
        keyClick(dialog, Qt::Key_Escape);
    });
    window()->mnujumpClick();
    // The sixth Tab returns to the year field, so the list covers one full cycle of the dialog's
    // tab chain.
    QCOMPARE(order, (QStringList{"upyear", "upmonth", "BitBtn2", "cancel", "EditEx2", "EditEx1"}));
}

// ---- Settings --------------------------------------------------------------

void TestDialogs::settingsOkOnFirstStartWritesEveryKey()
{
    // A first-start file holding only window position and data entries, with the CRLF line ends
    // the file uses.
    writeFile(iniPath(), "[pos]\r\ntop=11\r\nleft=22\r\nheight=333\r\nwidth=444\r\n[dat]\r\nnum=1\r\n0=X\r\n");
    QVERIFY(openWindow());
    // OK with nothing changed must still write every key the settings dialog owns.
    withSettings([](Tfrmsettei *) {}, true);
    const IniFile ini = IniFile::load(iniPath());
    // Copies the key names into a QStringList so QCOMPARE can print both lists on a mismatch.
    auto keys = [&](const char *section) {
        QStringList k;
        for (const QString &name : ini.keys(section))
            k << name;
        return k;
    };
    // Existing keys keep their order and values, and the missing colour key is appended after
    // them.
    QCOMPARE(keys("pos"), (QStringList{"top", "left", "height", "width", "color"}));
    QCOMPARE(ini.readInteger("pos", "top", 0), 11);
    QCOMPARE(ini.readInteger("pos", "width", 0), 444);
    QCOMPARE(keys("dat"), (QStringList{"num", "0"}));
    const QStringList font{"size", "holidaycolor", "weekdaycolor", "name", "stylebold", "styleitalic", "styleuline", "stylesout"};
    QCOMPARE(keys("youbifont"), font);
    QCOMPARE(keys("dayfont"), font);
    QCOMPARE(keys("nenfont"), (QStringList{"size", "color", "name", "stylebold", "styleitalic", "styleuline", "stylesout"}));
    QCOMPARE(keys("backcolor"), (QStringList{"youbiholiday", "youbiweekday", "dayholiday", "dayweekday", "yohaku", "maru",
                                             "batu", "sankaku", "linewidth"}));
    QCOMPARE(keys("today"), (QStringList{"set", "color", "width"}));
    QCOMPARE(keys("hibi"), (QStringList{"holidays", "saturday", "saturdaycolor"}));
    // The remaining checks pin the defaults written on first start; colours are stored either as
    // names like clBlue or in $00 hex form.
    QCOMPARE(ini.readString("hibi", "holidays", QString()), QStringLiteral("0"));
    QCOMPARE(ini.readString("hibi", "saturday", QString()), QStringLiteral("0"));
    QCOMPARE(ini.readString("hibi", "saturdaycolor", QString()), QStringLiteral("clBlue"));
    QCOMPARE(ini.readString("dayfont", "holidaycolor", QString()), QStringLiteral("clRed"));
    QCOMPARE(ini.readString("pos", "color", QString()), QStringLiteral("$00FFA64D"));
    QCOMPARE(ini.readString("youbifont", "name", QString()), QStringLiteral("ＭＳ Ｐゴシック"));
}

void TestDialogs::settingsWidthClamping_data()
{
    // For each width: the value written to the file beforehand, the value the spinner shows, and
    // the value found in the file after OK.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("storedToday");
    QTest::addColumn<int>("shownToday");
    QTest::addColumn<int>("savedToday");
    // Both widths are clamped down when loaded, to 8 and 10, and the clamped values are what OK
    // writes back.
    QTest::newRow("20 shows and saves as 8; today 15 as 10") << 20 << 8 << 8 << 15 << 10 << 10;
    // The lower clamp is not written back: a stored 0 shows as 1 yet stays 0 in the file and in
    // MarkLineWidth.
    QTest::newRow("0 shows as 1, saved as 0") << 0 << 1 << 0 << 0 << 1 << 0;
    QTest::newRow("in range") << 5 << 5 << 5 << 7 << 7 << 7;
}

void TestDialogs::settingsWidthClamping()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, saved);
    QFETCH(int, storedToday);
    QFETCH(int, shownToday);
    QFETCH(int, savedToday);
    // Only these two keys are written; every other setting comes from defaults. The text is ASCII,
    // so Latin-1 encoding is enough.
    writeFile(iniPath(), QStringLiteral("[backcolor]\r\nlinewidth=%1\r\n[today]\r\nwidth=%2\r\n").arg(stored).arg(storedToday).toLatin1());
    QVERIFY(openWindow());
    withSettings([&](Tfrmsettei *s) {
        QCOMPARE(s->findChild<QSpinBox *>("sedit1")->value(), shown);
        QCOMPARE(s->findChild<QSpinBox *>("sedit2")->value(), shownToday);
    }, true);
    const IniFile ini = IniFile::load(iniPath());
    QCOMPARE(ini.readInteger("backcolor", "linewidth", -1), saved);
    QCOMPARE(ini.readInteger("today", "width", -1), savedToday);
    // The main window's appearance takes the saved line width, not the spinner's value.
    QCOMPARE(window()->appearance().MarkLineWidth, saved);
}

void TestDialogs::settingsColourButtons()
{
    QVERIFY(openWindow());
    // Collects the colour each chooser opened on; a rejected chooser adds nothing.
    QList<QColor> startedOn;
    withSettings([&](Tfrmsettei *s) {
        auto choose = [&](const char *button, const QColor &color) {
            // color is captured by value because the handler runs after choose's own frame has
            // been entered and the loop below reuses names.
            whenModal([&startedOn, color](QWidget *dialog) {
                auto *chooser = qobject_cast<QColorDialog *>(dialog);
                QVERIFY(chooser);
                startedOn << chooser->currentColor();
                chooser->setCurrentColor(color);
                chooser->accept();
            });
            mouseClick(s->findChild<TButtonEx *>(button), Qt::LeftButton);
        };
        choose("colorbtn_5", QColor(0x12, 0x34, 0x56));    // "背景色..." of cells without a day
        showPage(s, 1);
        choose("colorbtn_10", QColor(0xAB, 0xCD, 0xEF));   // the margin: the main window's colour
        // The caption preview label takes the margin colour at once, before OK.
        QCOMPARE(s->findChild<QLabel *>("lblnen")->palette().color(QPalette::Window), QColor(0xAB, 0xCD, 0xEF));
        // Cancelling the chooser changes nothing.
        showPage(s, 0);
        // Rejecting the chooser must leave the Maru colour at its default, 0x808040.
        whenModal([](QWidget *dialog) { qobject_cast<QColorDialog *>(dialog)->reject(); });
        mouseClick(s->findChild<TButtonEx *>("colorbtn_6"), Qt::LeftButton);
        QCOMPARE(s->working().MaruColor, Color(0x808040));
    }, true);
    // The second chooser, opened for the margin, starts on the colour chosen just before, not on
    // the margin's stored colour.
    QCOMPARE(startedOn, (QList<QColor>{Qt::black, QColor(0x12, 0x34, 0x56)}));
    const IniFile ini = IniFile::load(iniPath());
    // Worked example: QColor(0x12, 0x34, 0x56) is written as $00563412, with the blue byte first
    // after the $00.
    QCOMPARE(ini.readString("backcolor", "yohaku", QString()), QStringLiteral("$00563412"));
    QCOMPARE(ini.readString("pos", "color", QString()), QStringLiteral("$00EFCDAB"));
    QCOMPARE(window()->appearance().YohakuBack, Color(0x563412));
    // After OK the margin behind the grid and the caption take the new colour.
    QCOMPARE(window()->findChild<QLabel *>("Label1")->palette().color(QPalette::Window), QColor(0xAB, 0xCD, 0xEF));
    const QImage grid = monthGrid()->grab().toImage();
    // Cell (6, 5) is expected to hold no day this month, so after OK it is painted in the new
    // colour for dayless cells.
    QCOMPARE(grid.pixelColor(monthGrid()->cellRect(6, 5).toRect().center()), QColor(0x12, 0x34, 0x56));
}

void TestDialogs::settingsCancelChangesNothing()
{
    // Colours stored by name check that Cancel does not rewrite them in another form.
    writeFile(iniPath(), "[pos]\r\ncolor=clRed\r\n[backcolor]\r\nmaru=clLime\r\n");
    QVERIFY(openWindow());
    // A byte snapshot and a copy of the appearance; after Cancel both must match exactly.
    const QByteArray before = readFile(iniPath());
    const Appearance look = window()->appearance();
    withSettings([&](Tfrmsettei *s) {
        s->findChild<QSpinBox *>("sedit1")->setValue(7);
        showPage(s, 1);
        mouseClick(s->findChild<QRadioButton *>("radib1off"), Qt::LeftButton);
        QVERIFY(s->findChild<QRadioButton *>("radib1off")->isChecked());
        mouseClick(s->findChild<QRadioButton *>("radihollaw"), Qt::LeftButton);
        QVERIFY(s->working().HolidayLaw);
        showPage(s, 0);
        auto *box = s->findChild<ColorBox *>("ColorBox3");
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's pick
        // would send it; index 2 maps to clGreen.
        box->setCurrentIndex(2);
        emit box->activated(2);
        QCOMPARE(s->working().DayFont.HolidayColor, clGreen);
        whenModal([](QWidget *dialog) {
            qobject_cast<QColorDialog *>(dialog)->setCurrentColor(Qt::yellow);
            qobject_cast<QColorDialog *>(dialog)->accept();
        });
        mouseClick(s->findChild<TButtonEx *>("colorbtn_1"), Qt::LeftButton);
    }, false);
    QCOMPARE(readFile(iniPath()), before);
    QVERIFY(window()->appearance() == look);
    // Esc cancels too.
    whenModal([](QWidget *dialog) {
        dialog->findChild<QSpinBox *>("sedit1")->setValue(2);
        keyClick(dialog, Qt::Key_Escape);
    });
    window()->findChild<QAction *>("settei")->trigger();
    QCOMPARE(readFile(iniPath()), before);
    QVERIFY(window()->appearance() == look);
}

void TestDialogs::settingsTodayFrameControls()
{
    // Starts with the today frame turned off, so the controls that depend on it should open
    // disabled.
    writeFile(iniPath(), "[today]\r\nset=0\r\n");
    QVERIFY(openWindow());
    withSettings([](Tfrmsettei *s) {
        showPage(s, 1);
        QVERIFY(s->findChild<QRadioButton *>("radib1off")->isChecked());
        QVERIFY(!s->findChild<QSpinBox *>("sedit2")->isEnabled());
        QVERIFY(!s->findChild<TButtonEx *>("colorbtn_9")->isEnabled());
        QVERIFY(!s->findChild<QLabel *>("Label8")->isEnabled());
        auto *grid = s->findChild<DrawGrid *>("dg3");
        const CellRect r = grid->cellRect(1, 1);
        // One pixel inside the left edge of preview cell (1, 1) must not be the frame colour while
        // the frame is off.
        QVERIFY(grid->grab().toImage().pixelColor(r.left + 1, (r.top + r.bottom) / 2) != QColor(Qt::blue));
        mouseClick(s->findChild<QRadioButton *>("radib1on"), Qt::LeftButton);
        QVERIFY(s->findChild<QSpinBox *>("sedit2")->isEnabled());
        QVERIFY(s->findChild<TButtonEx *>("colorbtn_9")->isEnabled());
        // Switching the frame on enables its width and colour controls and draws the blue frame in
        // the preview at once.
        QCOMPARE(grid->grab().toImage().pixelColor(r.left + 1, (r.top + r.bottom) / 2), QColor(Qt::blue));
    }, true);
    QVERIFY(window()->appearance().TodayMarkOn);
    // OK saves the switch as 1.
    QCOMPARE(IniFile::load(iniPath()).readInteger("today", "set", -1), 1);
}

// Clicks an entry of one of the chooser's lists.
static void clickEntry(QListWidget *list, const QString &text)
{
    // MatchExactly avoids matching sizes such as 2 inside 20 or 24.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    // A missing entry fails with its text; QVERIFY2 returns from this helper only, so the calling
    // handler carries on.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on it.
    list->scrollToItem(found.first());
    mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QCOMPARE(list->currentItem(), found.first());
}

void TestDialogs::settingsFonts()
{
    QVERIFY(openWindow());
    withSettings([](Tfrmsettei *s) {
        auto *grid = s->findChild<DrawGrid *>("dg2");
        // Kept to show that choosing a larger font makes the preview rows taller.
        const int rowBefore = grid->defaultRowHeight();
        // The day font at the largest size offered, 24 points.
        whenModal([](QWidget *dialog) {
            auto *chooser = qobject_cast<FontChooser *>(dialog);
            QVERIFY(chooser);
            auto *sizes = chooser->findChild<QListWidget *>("sizeList");
            // The last entry of the size list must be 24, the largest size offered.
            QCOMPARE(sizes->item(sizes->count() - 1)->text(), QStringLiteral("24"));
            clickEntry(sizes, "24");
            mouseClick(chooser->findChild<QPushButton *>("fontok"), Qt::LeftButton);
        });
        mouseClick(s->findChild<QPushButton *>("btndf"), Qt::LeftButton);
        QCOMPARE(s->working().DayFont.Size, 24);
        QCOMPARE(grid->defaultRowHeight(), 32 + 8);
        QVERIFY(grid->defaultRowHeight() > rowBefore);
        // The preview on the other page follows the same row height, so both grow together.
        QCOMPARE(s->findChild<DrawGrid *>("dg3")->defaultRowHeight(), 40);

        // The caption font chooser starts from the committed font each time.
        showPage(s, 1);
        QList<int> startSizes;
        // Two openings of the caption font chooser, picking 20 and then 22.
        for (int size : {20, 22}) {
            whenModal([&startSizes, size](QWidget *dialog) {
                auto *sizes = dialog->findChild<QListWidget *>("sizeList");
                startSizes << sizes->currentItem()->text().toInt();
                clickEntry(sizes, QString::number(size));
                mouseClick(dialog->findChild<QPushButton *>("fontok"), Qt::LeftButton);
            });
            mouseClick(s->findChild<QPushButton *>("btnnenfont"), Qt::LeftButton);
        }
        // Both openings report 18: the 20 picked first is not where the second opening starts, yet
        // the last pick, 22, is what the working copy keeps.
        QCOMPARE(startSizes, (QList<int>{18, 18}));
        QCOMPARE(s->working().NenFont.Size, 22);
    }, true);
    QCOMPARE(window()->appearance().DayFont.Size, 24);
    QCOMPARE(window()->appearance().NenFont.Size, 22);
    // After OK the main window's caption label uses the new point size.
    QCOMPARE(window()->findChild<QLabel *>("Label1")->font().pointSize(), 22);
    const IniFile ini = IniFile::load(iniPath());
    QCOMPARE(ini.readInteger("dayfont", "size", 0), 24);
    QCOMPARE(ini.readInteger("nenfont", "size", 0), 22);
}

// The line of `key` in `section` of a settings file, as its bytes stand.
static QByteArray keyLine(const QByteArray &file, const QByteArray &section, const QByteArray &key)
{
    // Scans line by line; a section header switches scanning on only when it matches exactly, so
    // keys of like-named sections are skipped.
    bool inSection = false;
    for (const QByteArray &line : file.split('\n')) {
        // Trimming removes the \r of CRLF and any indent before matching, but the untrimmed line
        // is returned, so comparisons include its line end.
        const QByteArray text = line.trimmed();
        if (text.startsWith('['))
            inSection = text == '[' + section + ']';
        else if (inSection && text.startsWith(key + '='))
            return line;
    }
    // An empty result means the key was not found; callers check for it so that two missing lines
    // cannot compare equal.
    return QByteArray();
}

// The three font sections and the font keys compared byte for byte; colour keys are left out.
static const QByteArray kFontSections[] = {"youbifont", "dayfont", "nenfont"};
static const QByteArray kFontKeys[] = {"size", "name", "stylebold", "styleitalic", "styleuline", "stylesout"};

void TestDialogs::fontChooserKeepsTheStoredFont_data()
{
    QTest::addColumn<QByteArray>("face");   // as the settings file holds it, in Shift_JIS
    QTest::addColumn<QString>("listed");    // the family list's entry chosen when it opens
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("style");     // the style list's entry chosen when it opens

    // The stored face name as raw bytes in the file's encoding; the rows using it expect this face
    // not to be installed.
    const QByteArray msPGothic("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");   // ＭＳ Ｐゴシック
    const QByteArray noto("Noto Sans CJK JP");
    const struct
    {
        const char *name;
        bool bold, italic;
        const char16_t *style;
    } styles[] = {{"regular", false, false, u"標準"}, {"bold", true, false, u"太字"}, {"italic", false, true, u"斜体"},
                  {"bold italic", true, true, u"太字 斜体"}};
    // Each of the four styles is run with an installed face and with a missing one, making eight
    // rows.
    for (const auto &st : styles) {
        QTest::addRow("installed face, %s", st.name) << noto << "Noto Sans CJK JP" << false << st.bold << st.italic
                                                      << QString::fromUtf16(st.style);
        QTest::addRow("missing face, %s", st.name) << msPGothic << "ＭＳ Ｐゴシック" << true << st.bold << st.italic
                                                    << QString::fromUtf16(st.style);
    }
}

// Each of the three "フォント..." buttons opens the chooser on the stored face,
// style and size; OK there without changes, then OK in the settings dialog, leaves
// the font keys of the settings file as they were, byte for byte.
void TestDialogs::fontChooserKeepsTheStoredFont()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, listed);
    QFETCH(bool, missing);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, style);
    QByteArray ini;
    // size is pre-incremented by 3 for each section, giving 12, 15 and 18; the checks below expect
    // 12 + 3 × i.
    int size = 9;
    for (const QByteArray &section : kFontSections)
        ini += "[" + section + "]\r\nsize=" + QByteArray::number(size += 3) + "\r\nname=" + face + "\r\nstylebold="
               + (bold ? "1" : "0") + "\r\nstyleitalic=" + (italic ? "1" : "0") + "\r\nstyleuline=1\r\nstylesout=0\r\n";
    writeFile(iniPath(), ini);
    QVERIFY(openWindow());

    struct Shown
    {
        QString face, style, size, standIn;
        bool sampleShown = false;
        QFont sample;
    };
    QList<Shown> shown;
    withSettings([&](Tfrmsettei *s) {
        for (const char *name : {"btnyoubi1", "btndf", "btnnenfont"}) {
            // The caption font button is on the second page; the two other buttons are on the
            // first.
            showPage(s, QByteArray(name) == "btnnenfont" ? 1 : 0);
            whenModal([&](QWidget *dialog) {
                auto *chooser = qobject_cast<FontChooser *>(dialog);
                QVERIFY(chooser);
                // Waiting for exposure makes visibility and geometry final before they are read.
                QVERIFY(QTest::qWaitForWindowExposed(chooser));
                Shown now;
                now.face = chooser->findChild<QListWidget *>("familyList")->currentItem()->text();
                now.style = chooser->findChild<QListWidget *>("styleList")->currentItem()->text();
                now.size = chooser->findChild<QListWidget *>("sizeList")->currentItem()->text();
                auto *standIn = chooser->findChild<QLabel *>("lblstandin");
                now.standIn = standIn->isVisible() ? standIn->text() : QString();
                auto *sample = chooser->findChild<QLabel *>("lblsample");
                // The sample counts as shown only if it is visible, wholly inside the chooser, and
                // at least one text line tall.
                now.sampleShown = sample->isVisible() && chooser->rect().contains(QRect(sample->mapTo(chooser, QPoint()), sample->size()))
                                  && sample->height() >= sample->fontMetrics().height();
                now.sample = sample->font();
                QCOMPARE(sample->text(), QStringLiteral("あア亜 123 日月火"));
                shown << now;
                savePicture(chooser, QStringLiteral("fontchooser-%1").arg(missing ? "missing" : "installed"));
                mouseClick(chooser->findChild<QPushButton *>("fontok"), Qt::LeftButton);
            });
            mouseClick(s->findChild<QPushButton *>(name), Qt::LeftButton);
        }
    }, true);

    // Each of the three buttons opened exactly one chooser.
    QCOMPARE(shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(shown[i].face, listed);
        QCOMPARE(shown[i].style, style);
        QCOMPARE(shown[i].size, QString::number(12 + 3 * i));
        QVERIFY(shown[i].sampleShown);
        QCOMPARE(shown[i].sample.bold(), bold);
        QCOMPARE(shown[i].sample.italic(), italic);
        QVERIFY(shown[i].sample.underline());
        // A missing face says which face stands in for it.
        if (missing)
            QVERIFY2(shown[i].standIn.contains(QStringLiteral("Noto Sans CJK JP")), qPrintable(shown[i].standIn));
        else
            QCOMPARE(shown[i].standIn, QString());
    }
    // Every font line must come back unchanged, line end included, after two OKs with no edits.
    const QByteArray after = readFile(iniPath());
    for (const QByteArray &section : kFontSections)
        for (const QByteArray &key : kFontKeys) {
            // Checks that the original line exists before comparing, so a key absent from both
            // files cannot pass.
            QVERIFY2(!keyLine(ini, section, key).isEmpty(), section + "/" + key);
            QCOMPARE(keyLine(after, section, key), keyLine(ini, section, key));
        }
    // The appearance holds the face as text as the chooser listed it, decoded from the file's
    // bytes.
    QCOMPARE(window()->appearance().DayFont.Name, listed);
    QCOMPARE(window()->appearance().DayFont.Style.bold, bold);
}

// What the user picks in the chooser is what the settings file keeps.
void TestDialogs::fontChooserChangeReachesTheFile()
{
    // With no settings file the defaults apply, so every chooser starts on the default face, which
    // is missing here.
    QVERIFY(openWindow());   // no settings file: the stored face is the missing default
    withSettings([](Tfrmsettei *s) {
        whenModal([](QWidget *dialog) {
            auto *chooser = qobject_cast<FontChooser *>(dialog);
            QVERIFY(chooser);
            clickEntry(chooser->findChild<QListWidget *>("familyList"), "Noto Sans CJK JP");
            QVERIFY(!chooser->findChild<QLabel *>("lblstandin")->isVisible());
            clickEntry(chooser->findChild<QListWidget *>("styleList"), "斜体");
            clickEntry(chooser->findChild<QListWidget *>("sizeList"), "20");
            // The sample label follows the face, style and size picked so far.
            const QFont sample = chooser->findChild<QLabel *>("lblsample")->font();
            QCOMPARE(sample.family(), QStringLiteral("Noto Sans CJK JP"));
            QVERIFY(sample.italic() && !sample.bold());
            QCOMPARE(sample.pointSize(), 20);
            mouseClick(chooser->findChild<QPushButton *>("fontok"), Qt::LeftButton);
        });
        mouseClick(s->findChild<QPushButton *>("btndf"), Qt::LeftButton);
        // Only the size, on the header font: its face stays the stored one.
        whenModal([](QWidget *dialog) {
            clickEntry(dialog->findChild<QListWidget *>("sizeList"), "16");
            mouseClick(dialog->findChild<QPushButton *>("fontok"), Qt::LeftButton);
        });
        mouseClick(s->findChild<QPushButton *>("btnyoubi1"), Qt::LeftButton);
        // Cancel changes nothing.
        showPage(s, 1);
        whenModal([](QWidget *dialog) {
            clickEntry(dialog->findChild<QListWidget *>("styleList"), "標準");
            mouseClick(dialog->findChild<QPushButton *>("fontcancel"), Qt::LeftButton);
        });
        mouseClick(s->findChild<QPushButton *>("btnnenfont"), Qt::LeftButton);
    }, true);
    const QByteArray file = readFile(iniPath());
    const QByteArray msPGothic("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
    // The day font keeps all three picks: the installed face, italic without bold, and size 20.
    QCOMPARE(keyLine(file, "dayfont", "name").trimmed(), QByteArray("name=Noto Sans CJK JP"));
    QCOMPARE(keyLine(file, "dayfont", "stylebold").trimmed(), QByteArray("stylebold=0"));
    QCOMPARE(keyLine(file, "dayfont", "styleitalic").trimmed(), QByteArray("styleitalic=1"));
    QCOMPARE(keyLine(file, "dayfont", "size").trimmed(), QByteArray("size=20"));
    // The header font keeps the stored face bytes and its bold style, and only its size changes to
    // 16.
    QCOMPARE(keyLine(file, "youbifont", "name").trimmed(), "name=" + msPGothic);
    QCOMPARE(keyLine(file, "youbifont", "size").trimmed(), QByteArray("size=16"));
    QCOMPARE(keyLine(file, "youbifont", "stylebold").trimmed(), QByteArray("stylebold=1"));
    // The caption font's change to regular was cancelled, so it is still bold.
    QCOMPARE(keyLine(file, "nenfont", "name").trimmed(), "name=" + msPGothic);
    QCOMPARE(keyLine(file, "nenfont", "stylebold").trimmed(), QByteArray("stylebold=1"));
}

void TestDialogs::settingsPreviewAndSwatchPixels()
{
    QVERIFY(openWindow());
    withSettings([](Tfrmsettei *s) {
        whenModal([](QWidget *dialog) {
            qobject_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(0, 255, 0));
            qobject_cast<QColorDialog *>(dialog)->accept();
        });
        // Sets the first swatch to pure green through its colour dialog.
        mouseClick(s->findChild<TButtonEx *>("colorbtn_1"), Qt::LeftButton);
        // A pure green swatch is captioned in magenta.
        const QImage swatch = s->findChild<TButtonEx *>("colorbtn_1")->grab().toImage();
        // Pixel (6, 12) lies in the swatch's filled area, outside its caption.
        QCOMPARE(swatch.pixelColor(6, 12), QColor(0, 255, 0));
        bool magenta = false;
        // Searches the swatch's inner area for at least one exactly magenta pixel of the caption.
        for (int y = 4; y < 21 && !magenta; ++y)
            for (int x = 4; x < 53 && !magenta; ++x)
                magenta = swatch.pixelColor(x, y) == QColor(255, 0, 255);
        QVERIFY(magenta);
        // The preview's Sunday header shows the working colour; the marks their colours.
        auto *grid = s->findChild<DrawGrid *>("dg2");
        const QImage preview = grid->grab().toImage();
        // One pixel in from the corner of cell (0, 0) avoids the grid line and shows the header's
        // fill.
        QCOMPARE(preview.pixelColor(grid->cellRect(0, 0).toRect().topLeft() + QPoint(1, 1)), QColor(0, 255, 0));
        const CellRect batu = grid->cellRect(1, 2);
        // Cell (1, 2) draws the batu mark; its centre is expected in 0x804000.
        QCOMPARE(preview.pixelColor(batu.toRect().center()), QColor(0x80, 0x40, 0x00));
        QCOMPARE(preview.pixelColor(grid->cellRect(2, 4).toRect().center()), QColor(0xC0, 0xC0, 0xC0));
        // A thicker mark line reaches five pixels right and one pixel below the cell's top edge,
        // where the thinner default line did not.
        s->findChild<QSpinBox *>("sedit1")->setValue(8);
        const QImage thick = grid->grab().toImage();
        QCOMPARE(thick.pixelColor(batu.left + 5, batu.top + 1), QColor(0x80, 0x40, 0x00));
        // The dialog is closed with Cancel below, so these preview changes are never saved.
        QVERIFY(savePicture(s, "settings-1"));
        showPage(s, 1);
        QVERIFY(savePicture(s, "settings-2"));
    }, false);
}

// What keeps a caption from showing whole where it stands: too little room for
// its text in the style's drawing, a sibling over it, or a place outside its
// group's frame or outside the dialog. Empty when nothing does.
static QString describe(const QWidget *w)
{
    // Falls back to the class name when a widget has no object name; group boxes carry their
    // caption in title, other widgets in text.
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QString text = w->property(qobject_cast<const QGroupBox *>(w) ? "title" : "text").toString();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

static QStringList captionProblems(QWidget *w)
{
    QStringList problems;
    // Collects every problem instead of stopping at the first, so one failure message lists them
    // all.
    auto complain = [&](const QString &what) { problems << describe(w) + QStringLiteral(": ") + what; };
    const QFontMetrics fm = w->fontMetrics();
    auto needs = [&](const QString &text, const QRect &room, int padding) {
        // '&' marks a mnemonic and is not drawn, so it is removed before measuring. Worked
        // example: advance 50 with padding 2 needs 54, and a room 52 wide gives "text 54 wide in
        // 52".
        const int advance = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
        if (advance + 2 * padding > room.width())
            complain(QStringLiteral("text %1 wide in %2").arg(advance + 2 * padding).arg(room.width()));
        if (fm.height() > room.height())
            complain(QStringLiteral("text %1 high in %2").arg(fm.height()).arg(room.height()));
    };
    QStyle *style = w->style();
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (!label->text().isEmpty())
            needs(label->text(), label->contentsRect(), 0);
    } else if (auto *swatch = qobject_cast<TButtonEx *>(w)) {
        if (!swatch->text().isEmpty())
            needs(swatch->text(), swatch->rect().adjusted(4, 4, -4, -4), 0);   // the owner-drawn caption's room
    } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        // The room comes from the current style's own layout for the button's contents, so the
        // check holds for whichever style and scale are in use.
        needs(radio->text(), style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio), 0);
    } else if (auto *push = qobject_cast<QPushButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        needs(push->text(), style->subElementRect(QStyle::SE_PushButtonContents, &option, push), 2);
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        // Builds the option the way a group box is painted, so the style places the title where it
        // is really drawn.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // An empty title rectangle, or one not wholly inside the group, means the title cannot
        // show at all.
        if (title.isEmpty() || !group->rect().contains(title))
            complain(QStringLiteral("no room for the title"));
        else
            needs(group->title(), title, 0);
        for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            auto *frame = qobject_cast<QFrame *>(child);
            // Horizontal and vertical line frames are exempt from the frame check.
            const bool line = frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
            if (child->isVisible() && !line && !group->contentsRect().contains(child->geometry()))
                complain(describe(child) + QStringLiteral(" reaches out of the frame"));
            if (child->isVisible() && child->geometry().intersects(title))
                complain(describe(child) + QStringLiteral(" is over the title"));
        }
    }
    // Side by side with its siblings, and wholly inside the dialog.
    if (QWidget *parent = w->parentWidget()) {
        // Only direct children of the same parent are compared, and hidden widgets and separate
        // windows are skipped.
        for (QWidget *sibling : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != w && sibling->isVisible() && !sibling->isWindow() && sibling->geometry().intersects(w->geometry()))
                complain(QStringLiteral("overlaps ") + describe(sibling));
    }
    // Maps the widget's rectangle into its top-level window's coordinates to check that it lies
    // wholly inside.
    const QRect inDialog(w->mapTo(w->window(), QPoint()), w->size());
    if (!w->window()->rect().contains(inDialog))
        complain(QStringLiteral("outside the dialog"));
    return problems;
}

// Every caption of both pages whole, with the fonts in use at this scale (run at
// scale 1 and at QT_SCALE_FACTOR=2).
void TestDialogs::settingsCaptionsFit()
{
    QVERIFY(openWindow());
    withSettings([](Tfrmsettei *s) {
        auto *tabs = s->findChild<QTabWidget *>("PageControl1");
        QTabBar *bar = tabs->tabBar();
        for (int tab = 0; tab < bar->count(); ++tab) {
            // A tab needs its text width plus the style's horizontal tab spacing.
            const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(tab))
                               + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            QVERIFY2(bar->tabRect(tab).width() >= needed, qPrintable(bar->tabText(tab)));
        }
        for (int page = 0; page < tabs->count(); ++page) {
            showPage(s, page);
            QStringList problems;
            int checked = 0;
            for (QWidget *w : s->findChildren<QWidget *>()) {
                // Only widgets that show a caption are checked, and only those whose top level is
                // the dialog, not a popup belonging to it.
                const bool captioned = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w);
                if (!w->isVisible() || !captioned || w->window() != s)
                    continue;
                problems << captionProblems(w);
                ++checked;
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            // A minimum count catches a page whose widgets were skipped, for example because none
            // of them are visible.
            QVERIFY(checked >= (page < 2 ? 15 : 5));   // the third page holds our few options
            // The file name carries the device pixel ratio, so runs at scale 1 and scale 2 keep
            // separate pictures.
            QVERIFY(savePicture(s, QStringLiteral("settings-%1-scale%2").arg(page + 1).arg(s->devicePixelRatio())));
        }
    }, false);
}

void TestDialogs::colorBoxNamesAndCustomColours()
{
    // A stand-alone box: no main window is needed.
    ColorBox box;
    QList<Color> chosen;
    connect(&box, &ColorBox::colorChanged, [&chosen](Color c) { chosen << c; });
    box.setSelected(clRed);
    QCOMPARE(box.currentText(), QStringLiteral("赤"));
    // A colour not in the list selects the last entry, which is shown as the colour's hex text.
    box.setSelected(0x123456);   // not in the list: shown as the custom entry
    QCOMPARE(box.currentIndex(), box.count() - 1);
    QCOMPARE(box.currentText(), QStringLiteral("$00123456"));
    // setSelected emits no colorChanged; only activation counts as a choice.
    QVERIFY(chosen.isEmpty());   // showing a colour is no choice

    const int lime = box.findText(QStringLiteral("ライム"));
    box.setCurrentIndex(lime);
    // Choosing a listed colour emits that colour directly; no chooser is registered yet, so none
    // is expected to open.
    emit box.activated(lime);
    whenModal([](QWidget *dialog) {
        auto *chooser = qobject_cast<QColorDialog *>(dialog);
        // The custom entry's chooser opens on the colour shown, lime, which is pure green.
        QCOMPARE(chooser->currentColor(), QColor(0, 255, 0));   // opens on the colour shown
        chooser->setCurrentColor(QColor(1, 2, 3));
        chooser->accept();
    });
    box.setCurrentIndex(box.count() - 1);
    emit box.activated(box.count() - 1);
    // A second activation of the custom entry is rejected, so it must add nothing to `chosen`.
    whenModal([](QWidget *dialog) { qobject_cast<QColorDialog *>(dialog)->reject(); });
    emit box.activated(box.count() - 1);
    // Worked example: QColor(1, 2, 3) becomes Color 0x030201, with red in the low byte.
    QCOMPARE(chosen, (QList<Color>{clLime, 0x030201}));
    QCOMPARE(box.selected(), Color(0x030201));
}

void TestDialogs::messageBoxesFitTheirTitle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // information and error take no title, so the expected title in their rows is the one these
    // functions set themselves.
    QTest::newRow("information with a short text") << int(MessageBoxes::Kind::Information) << "ヒビシルシ" << "OK";
    QTest::newRow("error with a short text") << int(MessageBoxes::Kind::Error) << "ヒビシルシ" << "×";
    // Only the warning row passes its own long title, which is the one that stresses the width
    // check.
    QTest::newRow("warning with a long title") << int(MessageBoxes::Kind::WarningYesNo) << "データの一括入力についての確認と警告"
                                               << "はい？";
    QTest::newRow("question, はい the default") << int(MessageBoxes::Kind::QuestionYesNo) << "ヒビシルシ" << "まとめますか？";
    QTest::newRow("question with キャンセル") << int(MessageBoxes::Kind::QuestionYesNoCancel) << "ヒビシルシ" << "残しますか？";
}

// A real box, not the recorder: as wide as its title needs in a bold title-bar
// font, beside a window icon and three title-bar buttons.
void TestDialogs::messageBoxesFitTheirTitle()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(openWindow());
    // Removes the recording handler so a real QMessageBox is shown and measured.
    MessageBoxes::setHandler(nullptr);
    QString shownTitle, shownText;
    int width = 0;
    whenModal([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        shownTitle = box->windowTitle();
        shownText = box->text();
        width = box->width();
        savePicture(box, QStringLiteral("messagebox-%1").arg(kind));
        // Both question boxes must have はい as their default button.
        if (MessageBoxes::Kind(kind) == MessageBoxes::Kind::QuestionYesNo
            || MessageBoxes::Kind(kind) == MessageBoxes::Kind::QuestionYesNoCancel)
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("はい(&Y)"));
        if (MessageBoxes::Kind(kind) == MessageBoxes::Kind::QuestionYesNoCancel)
            keyClick(box, Qt::Key_Escape);   // back to what was being typed
        else
            box->buttons().last()->click();
    });
    switch (MessageBoxes::Kind(kind)) {
    case MessageBoxes::Kind::Information: MessageBoxes::information(window(), text); break;
    case MessageBoxes::Kind::Error: MessageBoxes::error(window(), text); break;
    // Both yes/no boxes must return false after their last button is clicked.
    case MessageBoxes::Kind::WarningYesNo: QVERIFY(!MessageBoxes::warningYesNo(window(), title, text)); break;
    case MessageBoxes::Kind::QuestionYesNo: QVERIFY(!MessageBoxes::questionYesNo(window(), text)); break;
    case MessageBoxes::Kind::QuestionYesNoCancel:
        QCOMPARE(MessageBoxes::questionYesNoCancel(window(), text), MessageBoxes::Answer::Cancel);
        break;
    }
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, text);
    // Title bars are measured in the application's bold title-bar font.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // Worked from the comment above the test: the title's width plus four 24-pixel slots, one for
    // the window icon and three for the title-bar buttons.
    QVERIFY2(width >= QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 24,
             qPrintable(QStringLiteral("%1 wide").arg(width)));
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is required
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

/*
 * Builds a temporary program folder holding one calendar with a year of marks and 400 dated backup
 * copies. It then opens each window a user reaches from the main window in two ways: through the
 * program's own classes, or as a floor put together directly from Qt widgets out of data the scene
 * already holds. WindowScene's constructor writes the files and turns the first-start Appearance
 * into colours in m_look, and Hosts answers the program's windows in place of the main window.
 * Every opening goes through ShowPaintAndClose, which shows the window, waits for its first Paint
 * event through PaintWatch, then closes and deletes it. ChartPicture and PreviewPicture paint the
 * floors' pictures from counts and colours alone.
 */
#include "WindowFloors.h"

#include "about/HelpWindow.h"
#include "about/about.h"
#include "calendar/MonthGrid.h"
#include "components/DayCellPainter.h"
#include "components/Look.h"
#include "dialogs/RestoreDialog.h"
#include "dialogs/YearChart.h"
#include "dialogs/settei.h"
#include "document/OpenCalendar.h"
#include "storage/Backups.h"
#include "storage/CalendarFile.h"
#include "tally/Tally.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace hibi::bench {

namespace {

// The one calendar's name: it fixes the file CalendarFilePath builds, the name listCalendars is
// asked for, and the titles the floors show.
const QString kCalendarName = QStringLiteral("ジョギング");

// Only records that a Paint event reached the watched object. Returning false passes the event on,
// so the window still paints normally.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Sizes in pixels keep the floors' text the same height whatever the screen's DPI is.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont f(kDefaultFontFace);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Turns a stored face, point size and style flags into a QFont, as the preview cells and the month
// caption need.
QFont pointFont(const QString &face, int points, const FontStyle &style)
{
    QFont f(face);
    f.setPointSize(points);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStrikeOut(style.strikeOut);
    return f;
}

// ○, × or △ in a square, as the month view draws them.
void drawMark(QPainter &p, const QRect &r, int mark, const QColor &color, int width)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Mark 1 is a circle and 2 a cross; every other value, 3 included, falls through to the
    // triangle.
    if (mark == 1) {
        p.drawEllipse(r);
    } else if (mark == 2) {
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    } else {
        const QPoint triangle[3] = {QPoint(r.center().x(), r.top()), r.bottomLeft(), r.bottomRight()};
        p.drawPolygon(triangle, 3);
    }
    // Antialiasing is switched back off so the painter's later fills, grid lines and text are
    // drawn as before the mark.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// ---- The year chart's floor ----------------------------------------------------

// The chart's picture painted straight from the counts: the scale, 36 bars with
// their numbers, the months and the year's totals with their marks.
class ChartPicture : public QWidget
{
public:
    ChartPicture(const YearCounts &counts, const std::array<QColor, 3> &marks, int markWidth, QWidget *parent)
        : QWidget(parent), m_counts(counts), m_marks(marks), m_markWidth(markWidth)
    {
        // paintEvent fills the whole rectangle white first, so Qt need not clear the background
        // before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QSize sizeHint() const override { return QSize(760, 380); }
    QSize minimumSizeHint() const override { return QSize(548, 280); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QFontMetrics label(m_label), number(m_number), total(m_total);
        const QColor text(0x20, 0x20, 0x20), faint(0x90, 0x90, 0x90);
        int largest = 0;
        for (const MarkCounts &c : m_counts.months)
            largest = std::max({largest, c.maru, c.batu, c.sankaku});
        // The scale's top is 5, 10 or the largest count rounded up to a multiple of 5, and never
        // 0, so yOf never divides by zero. Largest 3 gives top 5 and step 1, largest 8 gives 10
        // and step 2, and largest 23 gives (23+4)/5*5 = 25 and step 5.
        const int top = largest <= 5 ? 5 : largest <= 10 ? 10 : (largest + 4) / 5 * 5;
        const int step = top <= 10 ? top / 5 : 5;

        const QRect area = rect().adjusted(10, 10, -14, -8);
        const int left = area.left() + 26;
        // The plot leaves room above for the numbers over the tallest bars, and below for the
        // month names and the totals row.
        const QRect plot(QPoint(left, area.top() + number.height() + 4),
                         QPoint(area.right(), area.bottom() - total.height() - 14 - label.height() - 6));
        // Integer arithmetic maps 0 to the plot's bottom edge and top to its upper edge; a count
        // of 5 on a top of 10 lands halfway up.
        auto yOf = [&](int v) { return plot.bottom() - v * plot.height() / top; };

        p.setFont(m_label);
        // Grid lines are skipped at 0 because the axis drawn after the bars covers that height.
        for (int v = 0; v <= top; v += step) {
            if (v > 0) {
                p.setPen(QColor(0xDD, 0xDD, 0xDD));
                p.drawLine(plot.left(), yOf(v), plot.right(), yOf(v));
            }
            p.setPen(text);
            p.drawText(QRect(area.left(), yOf(v) - label.height() / 2, 20, label.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        }
        // Each month gets a twelfth of the plot's width; a plot 700 px wide gives groups of about
        // 58.3 px.
        const double group = (plot.right() - left) / 12.0;
        // Three bars fill about 84% of a group, less 2 px each. For 58.3 px that is int(16.3) - 2
        // = 14, and the result is held between 3 and 36.
        const int bar = std::clamp(int(group * 0.84 / 3) - 2, 3, 36);
        for (int month = 1; month <= 12; ++month) {
            const int groupLeft = left + int(group * (month - 1));
            const int counts[3] = {m_counts.month(month).maru, m_counts.month(month).batu,
                                   m_counts.month(month).sankaku};
            for (int mark = 0; mark < 3; ++mark) {
                // The three bars and their two 2-px gaps are centred in the group. With a group of
                // 58 and bars of 14, the offset is (58 - 42 - 4) / 2 = 6, so the bars start at +6,
                // +22 and +38.
                const int x = groupLeft + (int(group) - 3 * bar - 4) / 2 + mark * (bar + 2);
                const QRect r(x, yOf(counts[mark]), bar, plot.bottom() - yOf(counts[mark]));
                p.fillRect(r, m_marks[size_t(mark)]);
                p.setFont(m_number);
                // Zero counts are written in grey, so empty bars still show a number.
                p.setPen(counts[mark] > 0 ? text : faint);
                // The number's box is 24 px wider than the bar, so numbers wider than a narrow bar
                // stay centred over it.
                p.drawText(QRect(x - 12, r.top() - number.height() - 1, bar + 24, number.height()),
                           Qt::AlignHCenter | Qt::AlignBottom, QString::number(counts[mark]));
            }
            p.setFont(m_label);
            p.setPen(text);
            p.drawText(QRect(groupLeft, plot.bottom() + 4, int(group), label.height()), Qt::AlignCenter,
                       QStringLiteral("%1月").arg(month));
        }
        // The axes are drawn after the bars, so they lie over the bars' feet.
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.topLeft(), plot.bottomLeft());

        const MarkCounts sum = m_counts.total();
        const QString heading = QStringLiteral("%1年の合計").arg(m_counts.year);
        const int sums[3] = {sum.maru, sum.batu, sum.sankaku};
        // The totals row starts 160 px left of centre. Each mark then moves x by 28, the glyph's
        // height plus 6, and 30 after its count.
        int x = area.center().x() - 160;
        const int y = area.bottom() - total.height() - 2;
        p.setFont(m_total);
        p.setPen(text);
        p.drawText(QRect(x, y, 200, total.height()), Qt::AlignLeft | Qt::AlignVCenter, heading);
        x += total.horizontalAdvance(heading);
        for (int mark = 0; mark < 3; ++mark) {
            x += 28;
            // The glyph is a square one pixel inside a line of the totals font, so a round-capped
            // pen stays within the text's height.
            const QRect glyph(x + 1, y + 1, total.height() - 2, total.height() - 2);
            drawMark(p, glyph, mark + 1, m_marks[size_t(mark)], m_markWidth);
            x += total.height() + 6;
            p.setPen(text);
            p.drawText(QRect(x, y, 40, total.height()), Qt::AlignLeft | Qt::AlignVCenter, QString::number(sums[mark]));
            x += 30;
        }
    }

private:
    // Held by reference, so the counts and colours must outlive the widget; openYearChartFloor
    // passes the scene's own members.
    const YearCounts &m_counts;
    const std::array<QColor, 3> &m_marks;
    int m_markWidth;
    QFont m_label = pixelFont(13);
    QFont m_number = pixelFont(12);
    QFont m_total = pixelFont(15, true);
};

// ---- The settings dialog's floor --------------------------------------------------

// A preview of month cells painted straight from the colours: the weekday
// header, days with marks (or framed as today) and the grid lines.
class PreviewPicture : public QAbstractScrollArea
{
public:
    // Fonts and row heights are worked out once, so painting only draws. A point size becomes
    // pixels at the widget's logical DPI plus 8 px of padding: 10 pt at 96 dpi gives 10*96/72 + 8
    // = 21.
    PreviewPicture(const FloorLook &look, bool marks, int rows, QWidget *parent)
        : QAbstractScrollArea(parent), m_look(look), m_marks(marks), m_rows(rows)
    {
        const Tdayfont &header = look.appearance.YoubiFont;
        const Tdayfont &day = look.appearance.DayFont;
        m_header = pointFont(header.Name, header.Size, header.Style);
        m_day = pointFont(day.Name, day.Size, day.Style);
        m_headerHeight = header.Size * logicalDpiY() / 72 + 8;
        m_rowHeight = day.Size * logicalDpiY() / 72 + 8;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Three columns: Sunday, Monday and Tuesday.
        static const QString names[3] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火")};
        // Day numbers for the four day rows of the marks preview. A 0 is a cell with no day and is
        // painted in the yohaku colour.
        static const int days[4][3] = {{1, 2, 3}, {8, 9, 10}, {15, 16, 17}, {30, 31, 0}};
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), Qt::white);
        const int width = WindowScene::kDayColumnWidth;
        int y = 0;
        for (int row = 0; row < m_rows; ++row) {
            const int height = row == 0 ? m_headerHeight : m_rowHeight;
            for (int col = 0; col < 3; ++col) {
                // Columns sit width+1 apart, leaving a 1-px gap that the vertical lines fill.
                const QRect r(col * (width + 1), y, width, height);
                // The first column (Sunday) takes the holiday colours at index 1, the others the
                // weekday colours at index 0.
                const int holiday = col == 0 ? 1 : 0;
                if (row == 0) {
                    p.fillRect(r, m_look.headerBack[holiday]);
                    p.setFont(m_header);
                    p.setPen(m_look.headerText[holiday]);
                    p.drawText(r, Qt::AlignCenter, names[col]);
                    continue;
                }
                // With marks, row r reads days[r-1], so that preview needs at most five rows.
                // Without marks, every day row shows 1, 2, 3.
                const int day = m_marks ? days[row - 1][col] : col + 1;
                if (day == 0) {
                    p.fillRect(r, m_look.yohaku);
                    continue;
                }
                p.fillRect(r, m_look.dayBack[holiday]);
                p.setFont(m_day);
                p.setPen(m_look.dayText[holiday]);
                p.drawText(r, Qt::AlignCenter, QString::number(day));
                // Rows 1 to 3 get mark 1, 2 and 3 (○, ×, △), coloured by marks[row-1] in the same
                // order.
                if (m_marks && row <= 3)
                    drawMark(p, r, row, m_look.marks[size_t(row - 1)], m_look.appearance.MarkLineWidth);
                // The today frame appears only in the preview without marks. It is shrunk by one
                // pixel so the frame stays inside the cell.
                if (!m_marks && m_look.appearance.TodayMarkOn) {
                    p.setPen(QPen(m_look.today, m_look.appearance.TodayLineWidth));
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                }
            }
            // The extra pixel is the horizontal gap between rows.
            y += height + 1;
        }
        p.setPen(QColor(0x80, 0x80, 0x80));
        // Each vertical line runs down the gap right of a column, to the bottom of the last row
        // painted.
        for (int col = 1; col <= 3; ++col)
            p.drawLine(col * (width + 1) - 1, 0, col * (width + 1) - 1, y);
    }

private:
    const FloorLook &m_look;
    bool m_marks;
    int m_rows;
    QFont m_header;
    QFont m_day;
    int m_headerHeight = 0;
    int m_rowHeight = 0;
};

// A push button showing a colour inside its frame, its caption in the opposite colour.
class SwatchButton : public QPushButton
{
public:
    SwatchButton(const QString &text, const QColor &color, QWidget *parent)
        : QPushButton(text, parent), m_color(color)
    {
        // Not auto-default, so Enter in the dialog does not press a colour button.
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The bevel is drawn without its caption; the caption is then drawn over the colour fill,
        // where the style would hide it.
        option.text.clear();
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        const QRect inside = rect().adjusted(4, 4, -4, -4);
        p.fillRect(inside, m_color);
        // Each channel is inverted: black gives white, and (0x80, 0, 0) gives (0x7F, 0xFF, 0xFF).
        p.setPen(QColor(255 - m_color.red(), 255 - m_color.green(), 255 - m_color.blue()));
        p.drawText(inside, Qt::AlignCenter, text());
    }

private:
    QColor m_color;
};

struct Swatch
{
    QColor color;
    const char16_t *name;
};

// Twenty colours in a fixed order. colorBox adds them by position, so kBlack = 0 and kRed = 9 in
// openSettingsFloor index into this list.
const Swatch kSwatches[] = {
    {Qt::black, u"黒"}, {QColor(0x80, 0, 0), u"栗色"}, {QColor(0, 0x80, 0), u"緑"},
    {QColor(0x80, 0x80, 0), u"オリーブ"},
    {QColor(0, 0, 0x80), u"紺"}, {QColor(0x80, 0, 0x80), u"紫"}, {QColor(0, 0x80, 0x80), u"青緑"},
    {QColor(0x80, 0x80, 0x80), u"灰色"}, {QColor(0xC0, 0xC0, 0xC0), u"銀"}, {Qt::red, u"赤"},
    {Qt::green, u"ライム"},
    {Qt::yellow, u"黄"}, {Qt::blue, u"青"}, {Qt::magenta, u"赤紫"}, {Qt::cyan, u"水色"}, {Qt::white, u"白"},
    {QColor(0xC0, 0xDC, 0xC0), u"マネーグリーン"}, {QColor(0xA6, 0xCA, 0xF0), u"スカイブルー"},
    {QColor(0xFF, 0xFB, 0xF0), u"クリーム"}, {QColor(0xA0, 0xA0, 0xA4), u"ミディアムグレー"},
};

// A pixel size of 0 keeps the parent's font. The label is placed at x, y and sized to its own
// hint.
QLabel *label(QWidget *parent, const QString &text, int x, int y, int pixels = 0)
{
    auto *l = new QLabel(text, parent);
    if (pixels)
        l->setFont(pixelFont(pixels));
    l->move(x, y);
    l->resize(l->sizeHint());
    return l;
}

// A sunken line used as a separator inside the settings dialog's group boxes.
QFrame *line(QWidget *parent, const QRect &geometry, bool horizontal)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

// The arguments come first and the parent last, so W's constructor must take its parent as its
// final argument. The geometry is absolute, since the settings floor uses no layouts.
template<typename W, typename... Args>
W *placed(QWidget *parent, const QRect &geometry, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setGeometry(geometry);
    return w;
}

// The range always starts at 1; only the top varies.
QSpinBox *spin(QWidget *parent, const QRect &geometry, int top, int value)
{
    auto *s = placed<QSpinBox>(parent, geometry);
    s->setRange(1, top);
    s->setValue(value);
    return s;
}

} // namespace

bool ShowUntilPainted(QWidget *window)
{
    // The filter is installed before show(), so the first paint is not missed.
    PaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    // Events are processed for at most five seconds, which bounds a window that never paints.
    const QDeadlineTimer deadline(std::chrono::seconds(5));
    while (!watch.painted && !deadline.hasExpired())
        QCoreApplication::processEvents();
    // The watch lives on this stack frame, so it is removed before the function returns.
    window->removeEventFilter(&watch);
    return watch.painted;
}

bool ShowPaintAndClose(QWidget *window)
{
    const bool painted = ShowUntilPainted(window);
    // If close() destroys the window outright, the QPointer becomes null and the delete does
    // nothing.
    QPointer<QWidget> alive(window);
    window->close();
    delete alive.data();   // a window that deletes itself on close has only asked for it
    return painted;
}

namespace {

class MainStandIn : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont caption(kDefaultFontFace);
        caption.setPointSize(18);
        caption.setBold(true);
        painter.setFont(caption);
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("2026年3月"));
    }
};

} // namespace

// The caller's pointer keeps the window shown; null means the window did not paint within the
// deadline.
std::unique_ptr<QWidget> ShowMainStandIn()
{
    auto main = std::make_unique<MainStandIn>();
    main->resize(330, 325);
    if (!ShowUntilPainted(main.get()))
        main.reset();
    return main;
}

// The main window's part: the look, the bounds of a first start, storing nothing.
struct WindowScene::Hosts : YearChartHost, HelpHost, SettingsDialogHost
{
    Appearance look;
    ChartLook chart;

    ChartLook chartLook() const override { return chart; }
    // The first-start bounds, with kChartSize's height given before its width.
    WindowBounds chartBounds() const override { return {50, 0, kChartSize.height(), kChartSize.width()}; }
    void storeChartBounds(const WindowBounds &) override {}
    WindowBounds helpBounds() const override { return {20, 100, kHelpSize.height(), kHelpSize.width()}; }
    void storeHelpBounds(const WindowBounds &) override {}
    const Appearance &appearance() const override { return look; }
    int dayColumnWidth() const override { return kDayColumnWidth; }
    void applyAppearance(const Appearance &, int) override {}
};

// m_dir removes the temporary folder and everything in it when the scene is destroyed.
WindowScene::WindowScene()
    : m_hosts(std::make_unique<Hosts>())
{
    // A trailing slash, because file and folder names are appended to it directly.
    m_folder = m_dir.path() + QLatin1Char('/');
    // Most days of the year marked, so every bar and number is there.
    YearMarks marks;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= DaysInMonth(kYear, month); ++day) {
            const GridCell c = CellOfDay(kYear, month, day);
            // The value cycles 0, 1, 2, 3 by day, shifted by month: March 1 gives (1+3)%4 = 0 and
            // March 2 gives 1. CellOfDay places each day where the month grid shows it.
            marks.at(month, c.col, c.row) = Mark((day + month) % 4);
        }
    m_calendarPath = CalendarFilePath(m_folder, kCalendarName);
    CreateCalendarFile(m_calendarPath, kYear, marks);
    // The counts are read back from the written file, so the floors and the program's windows
    // start from the same bytes.
    m_counts = ReadYearCounts(m_calendarPath, kYear);
    // A copy of the calendar a day, going back from the year's end.
    QFile source(m_calendarPath);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    for (int i = 0; i < kBackups; ++i) {
        // Folder names are ISO dates counting back from 2026-12-31. The 400th copy is 2025-11-27,
        // and names sort by date, which openRestoreFloor relies on.
        const QString day = QDate(kYear, 12, 31).addDays(-i).toString(Qt::ISODate);
        const QString folder = m_folder + kBackupFolderName + QLatin1Char('/') + day;
        QDir().mkpath(folder);
        QFile copy(folder + QLatin1Char('/') + QFileInfo(m_calendarPath).fileName());
        // Any failed copy aborts the run, so nothing is measured on a partial backup folder.
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            std::abort();
    }

    // The first-start colours are converted once here, so no floor converts them while it is
    // measured.
    const Appearance a = DefaultSettings().appearance;
    m_hosts->look = a;
    m_look.appearance = a;
    m_look.marks = {ToQColor(a.MaruColor), ToQColor(a.BatuColor), ToQColor(a.SankakuColor)};
    // The chart is given the three mark colours and the mark line width.
    m_hosts->chart = {{m_look.marks[0], m_look.marks[1], m_look.marks[2]}, a.MarkLineWidth};
    m_look.headerBack[0] = ToQColor(a.YoubiWeekdayBack);
    m_look.headerBack[1] = ToQColor(a.YoubiHolidayBack);
    m_look.headerText[0] = ToQColor(a.YoubiFont.WeekdayColor);
    m_look.headerText[1] = ToQColor(a.YoubiFont.HolidayColor);
    m_look.dayBack[0] = ToQColor(a.DayWeekdayBack);
    m_look.dayBack[1] = ToQColor(a.DayHolidayBack);
    m_look.dayText[0] = ToQColor(a.DayFont.WeekdayColor);
    m_look.dayText[1] = ToQColor(a.DayFont.HolidayColor);
    m_look.yohaku = ToQColor(a.YohakuBack);
    m_look.today = ToQColor(a.TodayColor);
    m_look.window = ToQColor(a.WindowColor);
    m_look.caption = ToQColor(a.NenFont.Color);
}

WindowScene::~WindowScene() = default;

bool WindowScene::openRestore()
{
    // The calendar is opened once and kept, so later runs of this measure only the dialog.
    if (!m_calendar) {
        m_calendar = std::make_unique<OpenCalendar>(m_folder);
        m_calendar->listCalendars({}, kCalendarName);
    }
    return ShowPaintAndClose(new TRestoreDialog(*m_calendar));
}

// The same list made plainly: the day folders listed, each copy read once and
// its marks counted, a row each in a tree of four columns.
bool WindowScene::openRestoreFloor()
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("バックアップから復元 - %1").arg(kCalendarName));
    dialog->setFont(pixelFont(12));
    auto *info = new QLabel(QStringLiteral("「%1」の、その日に初めて保存する前の内容です。戻す日を選んでください(&B):").arg(kCalendarName), dialog);
    info->setWordWrap(true);
    auto *tree = new QTreeWidget(dialog);
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({QStringLiteral("日付"), QStringLiteral("○"), QStringLiteral("×"), QStringLiteral("△")});
    const QString root = m_folder + kBackupFolderName;
    const QString fileName = QFileInfo(m_calendarPath).fileName();
    // Reversed name order on ISO dates lists the newest day first.
    QStringList days = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &day : days) {
        QFile copy(root + QLatin1Char('/') + day + QLatin1Char('/') + fileName);
        // A day folder without a readable copy is skipped and gets no row.
        if (!copy.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = copy.readAll();
        MarkCounts counts;
        // Records follow the header. Each record's marks start after its two leading bytes, which
        // the export bench fills with the year.
        const auto *records = reinterpret_cast<const std::uint8_t *>(bytes.constData()) + kHeaderSize;
        // The loop stops before a trailing partial record, and a file no longer than its header
        // yields no records at all.
        for (qsizetype at = 0; at + kRecordSize <= bytes.size() - kHeaderSize; at += kRecordSize) {
            const MarkCounts year = CountMarkBytes(records + at + 2, kYearCells);
            counts.maru += year.maru;
            counts.batu += year.batu;
            counts.sankaku += year.sankaku;
        }
        // The folder name is parsed back into the date shown in the row.
        const QDate date = QDate::fromString(day, Qt::ISODate);
        new QTreeWidgetItem(tree, {QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day()),
                                   QString::number(counts.maru), QString::number(counts.batu),
                                   QString::number(counts.sankaku)});
    }
    // Selects the first row, which is the newest day.
    tree->setCurrentItem(tree->topLevelItem(0));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("復元(&R)"), dialog));
    buttons->addWidget(new QPushButton(QStringLiteral("閉じる(&C)"), dialog));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(info);
    layout->addWidget(tree);
    layout->addLayout(buttons);
    dialog->resize(460, 320);
    return ShowPaintAndClose(dialog);
}

bool WindowScene::openYearChart()
{
    // The calendar image is read from the file on each call, so the read counts as part of
    // opening.
    return ShowPaintAndClose(new TYearChart(m_hosts.get(), kCalendarName, CalendarImage::read(m_calendarPath), kYear));
}

bool WindowScene::openYearChartFloor()
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("年間グラフ - %1").arg(kCalendarName));
    dialog->setSizeGripEnabled(true);
    dialog->setFont(pixelFont(13));
    auto *year = new QLabel(QStringLiteral("%1　%2年").arg(kCalendarName).arg(kYear), dialog);
    year->setFont(pixelFont(18, true));
    year->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("閉じる(&C)"), dialog);
    close->setDefault(true);
    auto *top = new QHBoxLayout;
    top->addWidget(new QPushButton(QStringLiteral("◀ 前年"), dialog));
    top->addWidget(year, 1);
    top->addWidget(new QPushButton(QStringLiteral("翌年 ▶"), dialog));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    // The glyphs in the totals row are drawn with a line width between 0 and 3.
    const int markWidth = std::clamp(m_look.appearance.MarkLineWidth, 0, 3);
    // Stretch 1 gives the picture all the height that the button rows leave.
    layout->addWidget(new ChartPicture(m_counts, m_look.marks, markWidth, dialog), 1);
    layout->addLayout(bottom);
    dialog->resize(kChartSize);
    return ShowPaintAndClose(dialog);
}

bool WindowScene::openHelp()
{
    // The stack parent outlives the help window, because ShowPaintAndClose deletes the window
    // before this returns.
    QWidget parent;   // the main window, which only tells where the help is
    OpenHelp(m_hosts.get(), &parent, m_folder);
    // OpenHelp is expected to create the help window as a direct child; if none is found, this
    // returns false.
    auto *help = parent.findChild<THelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    return help && ShowPaintAndClose(help);
}

bool WindowScene::openHelpFloor()
{
    QWidget parent;
    auto *browser = new QTextBrowser(&parent);
    // The Qt::Window flag makes the child browser a top-level window of its own, while the stack
    // parent still owns it.
    browser->setWindowFlag(Qt::Window);
    browser->setWindowTitle(QStringLiteral("ヒビシルシ ヘルプ"));
    browser->resize(kHelpSize);
    // The help page is loaded from the Qt resource system.
    browser->setSource(QUrl(QStringLiteral("qrc:/help/hibisi.html")));
    return ShowPaintAndClose(browser);
}

bool WindowScene::openSettings()
{
    return ShowPaintAndClose(new Tfrmsettei(m_hosts.get()));
}

bool WindowScene::openSettingsFloor()
{
    const Appearance &a = m_look.appearance;
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("設定"));
    dialog->setFont(pixelFont(12));
    // Every widget below is placed at a fixed position, and the dialog's size is fixed to match.
    dialog->setFixedSize(517, 367);
    auto *tabs = placed<QTabWidget>(dialog, QRect(0, 0, 525, 321));
    auto *page1 = new QWidget;
    auto *page2 = new QWidget;
    tabs->addTab(page1, QStringLiteral("カレンダー（1）"));
    tabs->addTab(page2, QStringLiteral("カレンダー（2）"));

    // One 14-px icon per swatch, filled and framed with the painter's default black pen. They are
    // built once and shared by every combo box.
    std::vector<QIcon> icons;
    for (const Swatch &s : kSwatches) {
        QPixmap pixmap(14, 14);
        pixmap.fill(s.color);
        QPainter(&pixmap).drawRect(0, 0, 13, 13);
        icons.emplace_back(pixmap);
    }
    auto colorBox = [&](QWidget *parent, const QRect &geometry, int current) {
        auto *box = placed<QComboBox>(parent, geometry);
        box->setIconSize(QSize(14, 14));
        for (size_t i = 0; i < icons.size(); ++i)
            box->addItem(icons[i], QString::fromUtf16(kSwatches[i].name));
        // The 21st entry follows the twenty colours.
        box->addItem(QStringLiteral("その他の色..."));
        box->setCurrentIndex(current);
        return box;
    };
    auto swatch = [&](QWidget *parent, const QRect &geometry, Color color, const QString &text = QString()) {
        return placed<SwatchButton>(parent, geometry, text, ToQColor(color));
    };
    auto fontButton = [](QWidget *parent, const QRect &geometry) {
        auto *b = placed<QPushButton>(parent, geometry, QStringLiteral("フォント..."));
        b->setAutoDefault(false);
        return b;
    };
    constexpr int kBlack = 0, kRed = 9;

    // The preview with marks: the header row plus the four rows of the days table.
    placed<PreviewPicture>(page1, QRect(0, 32, 193, 225), m_look, true, 5);
    auto *marks = placed<QGroupBox>(page1, QRect(200, 16, 81, 265), QStringLiteral("マーク"));
    label(marks, QStringLiteral("○の色"), 16, 16, 13);
    swatch(marks, QRect(8, 32, 57, 25), a.MaruColor);
    label(marks, QStringLiteral("×の色"), 16, 72, 13);
    swatch(marks, QRect(8, 88, 57, 25), a.BatuColor);
    label(marks, QStringLiteral("△の色"), 16, 136, 13);
    swatch(marks, QRect(8, 152, 57, 25), a.SankakuColor);
    line(marks, QRect(8, 199, 57, 2), true);
    label(marks, QStringLiteral("線の太さ"), 8, 216);
    spin(marks, QRect(8, 232, 57, 21), 8, a.MarkLineWidth);

    auto *header = placed<QGroupBox>(page1, QRect(288, 0, 210, 115), QStringLiteral("曜日部分"));
    label(header, QStringLiteral("休日の文字色"), 24, 16);
    colorBox(header, QRect(16, 32, 89, 22), kBlack);
    label(header, QStringLiteral("平日の文字色"), 120, 16);
    colorBox(header, QRect(112, 32, 89, 22), kBlack);
    fontButton(header, QRect(8, 72, 55, 33));
    swatch(header, QRect(80, 80, 57, 25), a.YoubiHolidayBack, QStringLiteral("休日..."));
    swatch(header, QRect(144, 80, 57, 25), a.YoubiWeekdayBack, QStringLiteral("平日..."));
    label(header, QStringLiteral("背景色変更"), 104, 64);
    line(header, QRect(72, 60, 129, 2), true);
    line(header, QRect(72, 64, 2, 49), false);

    auto *days = placed<QGroupBox>(page1, QRect(288, 120, 210, 161), QStringLiteral("日付部分"));
    label(days, QStringLiteral("休日の文字色"), 16, 16, 13);
    colorBox(days, QRect(8, 32, 89, 22), kRed);
    label(days, QStringLiteral("平日の文字色"), 120, 16, 13);
    colorBox(days, QRect(112, 32, 89, 22), kBlack);
    fontButton(days, QRect(8, 72, 55, 33));
    swatch(days, QRect(80, 80, 57, 25), a.DayHolidayBack, QStringLiteral("休日..."));
    swatch(days, QRect(144, 80, 57, 25), a.DayWeekdayBack, QStringLiteral("平日..."));
    swatch(days, QRect(112, 128, 57, 25), a.YohakuBack, QStringLiteral("背景色..."));
    label(days, QStringLiteral("背景色の変更"), 104, 64);
    line(days, QRect(72, 60, 137, 2), true);
    line(days, QRect(72, 64, 2, 97), false);
    label(days, QStringLiteral("日付の無い部分"), 88, 112);

    auto *panel = placed<QFrame>(page2, QRect(16, 16, 217, 73));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    auto *caption = placed<QLabel>(panel, QRect(8, 24, 201, 33), QStringLiteral("%1年%2月").arg(kYear).arg(3));
    caption->setAlignment(Qt::AlignCenter);
    caption->setAutoFillBackground(true);
    caption->setFont(pointFont(a.NenFont.Name, a.NenFont.Size, a.NenFont.Style));
    // The caption and the panel share one palette, so the panel's fill around the caption shows
    // the window colour too.
    QPalette colors = caption->palette();
    colors.setColor(QPalette::WindowText, m_look.caption);
    colors.setColor(QPalette::Window, m_look.window);
    caption->setPalette(colors);
    panel->setPalette(colors);

    auto *captionGroup = placed<QGroupBox>(page2, QRect(16, 104, 217, 57), QStringLiteral("年月表示文字"));
    fontButton(captionGroup, QRect(16, 24, 65, 25));
    label(captionGroup, QStringLiteral("文字色"), 128, 8, 13);
    colorBox(captionGroup, QRect(112, 24, 89, 22), kBlack);
    auto *margin = placed<QGroupBox>(page2, QRect(16, 176, 217, 65), QStringLiteral("カレンダーの余白"));
    label(margin, QStringLiteral("色変更:"), 24, 32, 13);
    swatch(margin, QRect(80, 24, 57, 25), a.WindowColor);
    // The preview without marks: the header and a single day row, with the today frame when it is
    // on.
    placed<PreviewPicture>(page2, QRect(280, 8, 209, 105), m_look, false, 2);
    auto *today = placed<QGroupBox>(page2, QRect(280, 128, 201, 137), QStringLiteral("今日の印"));
    placed<QRadioButton>(today, QRect(16, 16, 89, 25), QStringLiteral("印を付けない"));
    // Only the second button is checked from the setting; the first is left as it is.
    placed<QRadioButton>(today, QRect(16, 48, 89, 25), QStringLiteral("印を付ける"))->setChecked(a.TodayMarkOn);
    swatch(today, QRect(56, 80, 57, 25), a.TodayColor, QStringLiteral("色変更..."));
    label(today, QStringLiteral("線の太さ"), 144, 65);
    spin(today, QRect(144, 80, 49, 21), 10, a.TodayLineWidth);
    auto *holidays = placed<QGroupBox>(page2, QRect(16, 248, 217, 41), QStringLiteral("祝日の判定"));
    placed<QRadioButton>(holidays, QRect(16, 16, 89, 21), QStringLiteral("従来の規則"))->setChecked(true);
    placed<QRadioButton>(holidays, QRect(112, 16, 89, 21), QStringLiteral("現行の祝日法"));

    auto *ok = placed<QPushButton>(dialog, QRect(312, 328, 81, 33), QStringLiteral("OK"));
    ok->setDefault(true);
    // Cancel is not auto-default, so Enter keeps pressing OK.
    placed<QPushButton>(dialog, QRect(408, 328, 81, 33), QStringLiteral("キャンセル"))->setAutoDefault(false);
    return ShowPaintAndClose(dialog);
}

} // namespace hibi::bench

/*
 * Lays out and paints printed calendar pages: a single month with its notes, or a whole year as
 * twelve small grids. Layout works in page units of 1/96 inch, and unitsOf maps those units to the
 * painter's device. layOutMonth and layOutYear each build a Sheet of title, fonts, grids and note
 * lines from the page size. paintSheet draws a Sheet, and paintGrid draws one grid's cells through
 * a DayCellPainter. Nothing from a layout is stored: monthCell and yearCell rerun the same layout
 * to give a cell's rectangle on the device, so it matches what is painted.
 */
#include "app/PrintPages.h"

#include "app/PaperFace.h"
#include "calendar/Captions.h"
#include "calendar/MonthGrid.h"
#include "components/DrawGrid.h"
#include "components/Look.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace hibi {

namespace {

constexpr qreal kUnitsPerInch = 96;
constexpr int kLine = 1;          // between cells, as the draw grid has it
constexpr int kTitleGap = 14;
const QColor kNoteText(0x20, 0x20, 0x20);

int pointsToUnits(int points)
{
    // Points are clamped to 1..kLargestPointSize before conversion: 12 pt gives 12 × 96 / 72 = 16
    // units.
    return int(std::lround(std::clamp(points, 1, kLargestPointSize) * kUnitsPerInch / 72.0));
}

// A font of the look no larger than a cell holds: a row is the font plus 8, as
// on screen, and two digits fit across.
int fitting(int px, int rowHeight, int colWidth)
{
    // Example: px 16, row 20, column 30 gives min(16, 12, 20) = 12. The result is never below 4
    // px.
    return std::max(4, std::min({px, rowHeight - 8, colWidth * 2 / 3}));
}

QFont withPixels(QFont font, int px)
{
    // The size is kept at least 1, since a pixel size must be positive.
    font.setPixelSize(std::max(1, px));
    return font;
}

// Page units from the device's coordinates: 1/96 inch, the page's corner at 0, 0.
QTransform unitsOf(const QPaintDevice &device, const QRectF &page)
{
    QTransform t;
    // The scale is applied after the translate, so unit u lands at the page's corner plus u × dpi
    // / 96. At 300 dpi, 96 units span 300 device pixels.
    t.translate(page.left(), page.top());
    t.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
    return t;
}

QSizeF sizeInUnits(const QPaintDevice &device, const QRectF &page)
{
    // The inverse of unitsOf's scale: the page measured in 96ths of an inch.
    return {page.width() * kUnitsPerInch / device.logicalDpiX(), page.height() * kUnitsPerInch / device.logicalDpiY()};
}

QRectF toDevice(const QPaintDevice &device, const QRectF &page, const CellRect &cell)
{
    return unitsOf(device, page).mapRect(QRectF(cell.toRect()));
}

} // namespace

// The cells of one month: a header row and the week rows, a line between them.
struct PrintPages::Grid
{
    int month = 0;
    MonthLayout layout;
    int weekRows = 0;     // drawn; a five-week month on the year page leaves its sixth row blank
    QPoint origin;
    int colWidth = 0;
    int headerHeight = 0;
    int rowHeight = 0;
    QRect caption;        // the month's name over its grid on the year page

    // n columns of colWidth with a line between each pair; the outer frame lies outside this
    // width.
    int width() const { return kColumns * colWidth + (kColumns - 1) * kLine; }
    int height() const { return headerHeight + weekRows * (rowHeight + kLine); }
    QRect rect() const { return QRect(origin, QSize(width(), height())); }
    CellRect cell(int col, int row) const
    {
        const int left = origin.x() + col * (colWidth + kLine);
        // Row 0 is the header at the origin. Week row r starts below the header and a line, then r
        // - 1 further rows each followed by a line.
        const int top = row == 0 ? origin.y() : origin.y() + headerHeight + kLine + (row - 1) * (rowHeight + kLine);
        return {left, top, left + colWidth, top + (row == 0 ? headerHeight : rowHeight)};
    }
};

struct PrintPages::Sheet
{
    QString title;
    QRect titleRect;
    QFont titleFont;
    QFont captionFont;
    int headerPx = 0;
    int dayPx = 0;
    std::vector<Grid> grids;
    QFont noteFont;
    QRect notesRect;
    // The notes under a month, a line each as typed: the day on a note's first
    // line only, its other lines under its text.
    struct NoteLine
    {
        QString day;
        QString text;
    };
    std::vector<NoteLine> notes;
};

// ForPaper is applied once here, so layouts and paints reuse the prepared faces.
PrintPages::PrintPages(const DayCellPainter &cells, const Appearance &look)
    : m_cells(cells),
      m_titleFont(ForPaper(MakeFont(look.NenFont.Name, look.NenFont.Size, look.NenFont.Style))),
      m_titleColor(ToQColor(look.NenFont.Color)),
      m_titlePx(pointsToUnits(look.NenFont.Size)),
      m_headerPx(pointsToUnits(look.YoubiFont.Size)),
      m_dayPx(pointsToUnits(look.DayFont.Size))
{
    // The faces for paper, found once for the pages' life, not at every layout.
    m_cells.setFonts(ForPaper(cells.headerFont()), ForPaper(cells.dayFont()));
}

QString PrintPages::monthTitle(const PrintedYear &year, int month)
{
    return YearMonthText(year.year, month) + QStringLiteral(" — ") + year.calendarName;
}

QString PrintPages::yearTitle(const PrintedYear &year)
{
    return QStringLiteral("%1年 — %2").arg(year.year).arg(year.calendarName);
}

PrintPages::Sheet PrintPages::layOutMonth(QSizeF size, const PrintedYear &year, int month) const
{
    // Rounding, not truncation, keeps the layout the same across devices whose unit sizes differ
    // by a fraction.
    const int width = int(std::lround(size.width()));   // 679.97 units at one resolution are 680 at another
    const int height = int(std::lround(size.height()));
    Sheet sheet;
    sheet.title = monthTitle(year, month);
    sheet.titleFont = withPixels(m_titleFont, std::min(m_titlePx, 48));
    sheet.titleRect = QRect(0, 0, width, QFontMetrics(sheet.titleFont).height());

    // The notes take the room under the grid they need, up to a third of the page.
    sheet.noteFont = withPixels(m_cells.dayFont(), 14);
    // Member function pointers switch off bold, italic, underline and strike-out, so notes print
    // plainly whatever the day font's style.
    for (auto plain : {&QFont::setBold, &QFont::setItalic, &QFont::setUnderline, &QFont::setStrikeOut})
        (sheet.noteFont.*plain)(false);
    const int noteLine = QFontMetrics(sheet.noteFont).lineSpacing();
    int notedDays = 0;
    // Without noteOf no notes are printed.
    if (year.noteOf)
        for (int day = 1; day <= DaysInMonth(year.year, month); ++day)
            if (const QString note = year.noteOf(year.year, month, day); !note.isEmpty()) {
                ++notedDays;
                QString dayText = QStringLiteral("%1日").arg(day);
                for (const QString &line : note.split(QLatin1Char('\n')))
                    sheet.notes.push_back({std::exchange(dayText, QString()), line.trimmed()});
            }
    // Example: a page 1000 units high with 18-unit lines allows 333 / 18 = 18 lines. At least one
    // line always fits.
    const size_t fit = size_t(std::max(1, height / 3 / noteLine));
    if (sheet.notes.size() > fit) {
        // Whole days only, and what is left out counted in days.
        size_t kept = fit - 1;
        while (kept > 0 && sheet.notes[kept].day.isEmpty())
            --kept;
        const auto shownDays = std::count_if(sheet.notes.begin(), sheet.notes.begin() + qsizetype(kept),
                                             [](const Sheet::NoteLine &l) { return !l.day.isEmpty(); });
        sheet.notes.resize(kept);
        sheet.notes.push_back({QString(), QStringLiteral("ほか %1 件").arg(notedDays - shownDays)});
    }
    // The height includes the gap above the notes, and is zero when there are none.
    const int notesHeight = sheet.notes.empty() ? 0 : kTitleGap + int(sheet.notes.size()) * noteLine;

    Grid grid;
    grid.month = month;
    grid.layout = year.layoutOf(year.year, month);
    // The layout's row count includes the header row.
    grid.weekRows = grid.layout.rowCount - 1;
    // Room for the frame around the grid on both sides.
    grid.colWidth = std::max(1, (width - (kColumns + 1) * kLine) / kColumns);
    sheet.headerPx = std::max(4, std::min(m_headerPx, grid.colWidth * 2 / 3));
    grid.headerHeight = sheet.headerPx + 8;
    const int top = sheet.titleRect.bottom() + 1 + kTitleGap;
    // What remains for the week rows after the title, gap, notes, header and the line under it.
    const int rows = height - top - notesHeight - grid.headerHeight - kLine;
    // Cells at most half again as tall as wide: what a tall page has left stays free.
    grid.rowHeight = std::clamp(rows / grid.weekRows - kLine, 1, grid.colWidth * 3 / 2);
    // The grid is centred across the page but stays at the top, so any height the clamp leaves
    // unused falls below it.
    grid.origin = QPoint((width - grid.width()) / 2, top);
    sheet.dayPx = fitting(m_dayPx, grid.rowHeight, grid.colWidth);
    // The notes align with the grid's left edge and width, one gap below it.
    sheet.notesRect = QRect(grid.origin.x(), grid.rect().bottom() + 1 + kTitleGap, grid.width(),
                            int(sheet.notes.size()) * noteLine);
    sheet.grids.push_back(std::move(grid));
    return sheet;
}

PrintPages::Sheet PrintPages::layOutYear(QSizeF size, const PrintedYear &year) const
{
    constexpr int kAcross = 3;
    constexpr int kDown = 4;
    constexpr int kGapAcross = 18;
    constexpr int kGapDown = 12;
    const int width = int(std::lround(size.width()));   // 679.97 units at one resolution are 680 at another
    const int height = int(std::lround(size.height()));
    Sheet sheet;
    sheet.title = yearTitle(year);
    sheet.titleFont = withPixels(m_titleFont, std::min(m_titlePx, 36));
    sheet.titleRect = QRect(0, 0, width, QFontMetrics(sheet.titleFont).height());
    sheet.captionFont = withPixels(m_titleFont, std::min(m_titlePx, 18));
    const int captionHeight = QFontMetrics(sheet.captionFont).height() + 2;

    const int top = sheet.titleRect.bottom() + 1 + kTitleGap;
    const int blockWidth = (width - (kAcross - 1) * kGapAcross) / kAcross;
    // The page below the title is split into 3 × 4 blocks, with gaps between them but not at the
    // edges.
    const int blockHeight = (height - top - (kDown - 1) * kGapDown) / kDown;
    const int colWidth = std::max(1, (blockWidth - (kColumns + 1) * kLine) / kColumns);
    // Every month in six week rows, so that the months line up.
    const int rowHeight = std::clamp((blockHeight - captionHeight - kLine) / (kWeekRows + 1) - kLine, 1, colWidth);
    sheet.headerPx = fitting(m_headerPx, rowHeight, colWidth);
    sheet.dayPx = fitting(m_dayPx, rowHeight, colWidth);
    for (int month = 1; month <= 12; ++month) {
        Grid grid;
        grid.month = month;
        grid.layout = year.layoutOf(year.year, month);
        grid.weekRows = kWeekRows;
        grid.colWidth = colWidth;
        grid.headerHeight = rowHeight;
        grid.rowHeight = rowHeight;
        // Months fill rows left to right: month 5 goes in column (4 % 3) = 1 of row 4 / 3 = 1.
        const int blockLeft = (month - 1) % kAcross * (blockWidth + kGapAcross);
        const int blockTop = top + (month - 1) / kAcross * (blockHeight + kGapDown);
        // The caption sits at the block's top, starting at the centred grid's left edge, and the
        // grid follows directly below it.
        grid.caption = QRect(blockLeft + (blockWidth - grid.width()) / 2, blockTop, grid.width(), captionHeight);
        grid.origin = QPoint(grid.caption.left(), blockTop + captionHeight);
        sheet.grids.push_back(std::move(grid));
    }
    return sheet;
}

void PrintPages::paintMonth(QPainter &painter, const QRectF &page, const PrintedYear &year, int month) const
{
    // The size in units comes from the painter's own device, so the preview and the printer each
    // lay out for their resolution.
    paintSheet(painter, page, year, layOutMonth(sizeInUnits(*painter.device(), page), year, month));
}

void PrintPages::paintYear(QPainter &painter, const QRectF &page, const PrintedYear &year) const
{
    paintSheet(painter, page, year, layOutYear(sizeInUnits(*painter.device(), page), year));
}

QRectF PrintPages::monthCell(const QPaintDevice &device, const QRectF &page, const PrintedYear &year, int month,
                             int col, int row) const
{
    const Sheet sheet = layOutMonth(sizeInUnits(device, page), year, month);
    // The same layout as paintMonth. The month page has one grid, at front().
    return toDevice(device, page, sheet.grids.front().cell(col, row));
}

QRectF PrintPages::yearCell(const QPaintDevice &device, const QRectF &page, const PrintedYear &year, int month,
                            int col, int row) const
{
    const Sheet sheet = layOutYear(sizeInUnits(device, page), year);
    // month runs 1..12 and indexes the twelve grids in order.
    return toDevice(device, page, sheet.grids[size_t(month - 1)].cell(col, row));
}

void PrintPages::paintSheet(QPainter &painter, const QRectF &page, const PrintedYear &year, const Sheet &sheet) const
{
    painter.save();
    // combine = true keeps any transform the painter already has and adds the unit mapping to it.
    // save and restore undo it after painting.
    painter.setTransform(unitsOf(*painter.device(), page), true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    painter.setFont(sheet.titleFont);
    painter.setPen(m_titleColor);
    painter.drawText(sheet.titleRect, Qt::AlignCenter | Qt::TextSingleLine, sheet.title);

    // A copy, because this method is const and the pixel sizes belong to this sheet only.
    DayCellPainter cells = m_cells;
    cells.setFontPixelSizes(sheet.headerPx, sheet.dayPx);
    cells.setMarksInSquare(true);
    for (const Grid &grid : sheet.grids) {
        // A default QRect is empty, so only the year page's grids draw a month caption.
        if (!grid.caption.isEmpty()) {
            painter.setFont(sheet.captionFont);
            painter.setPen(m_titleColor);
            painter.drawText(grid.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QStringLiteral("%1月").arg(grid.month));
        }
        paintGrid(painter, cells, grid, year);
    }

    if (!sheet.notes.empty()) {
        painter.setFont(sheet.noteFont);
        painter.setPen(kNoteText);
        const QFontMetrics metrics(sheet.noteFont);
        // The day column is as wide as its widest text, 31日 plus a full-width space, so every note
        // text starts at the same x.
        const int dayWidth = metrics.horizontalAdvance(QStringLiteral("31日　"));
        const int textWidth = std::max(1, sheet.notesRect.width() - dayWidth);
        int y = sheet.notesRect.top();
        for (const Sheet::NoteLine &line : sheet.notes) {
            const int height = metrics.lineSpacing();
            constexpr auto kOneLine = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            painter.drawText(QRect(sheet.notesRect.left(), y, dayWidth, height), kOneLine, line.day);
            painter.drawText(QRect(sheet.notesRect.left() + dayWidth, y, textWidth, height), kOneLine,
                             metrics.elidedText(line.text, Qt::ElideRight, textWidth));
            y += height;
        }
    }
    painter.restore();
}

void PrintPages::paintGrid(QPainter &painter, const DayCellPainter &cells, const Grid &grid,
                           const PrintedYear &year) const
{
    // The lines between the cells are the grid's background, as on screen, and
    // a line of the same kind frames the whole grid.
    painter.fillRect(grid.rect().adjusted(-kLine, -kLine, kLine, kLine), kGridLineColor);
    for (int col = 0; col < kColumns; ++col)
        cells.paintHeader(painter, grid.cell(col, 0), col);
    const int laidOutRows = grid.layout.rowCount - 1;
    for (int row = 1; row <= grid.weekRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const CellRect rect = grid.cell(col, row);
            DayCellState cell;
            // Rows beyond the month's layout, such as the sixth row of a five-week month on the
            // year page, keep a default state with day 0 and print blank.
            if (row <= laidOutRows) {
                const DayCell &day = grid.layout.at(col, row);
                cell.day = day.day;
                cell.holiday = day.holiday;
                cell.saturday = day.saturday;
                cell.mark = year.marks.at(grid.month, col, row);
                cell.today = grid.layout.todayCell == GridCell{col, row};
                cell.notLoaded = !year.loaded;
            }
            // Blank cells, with day 0, never show a note mark, and no note is looked up without
            // noteOf.
            cell.note = cell.day != 0 && year.noteOf && !year.noteOf(year.year, grid.month, cell.day).isEmpty();
            cells.paintDay(painter, rect, cell);
        }
}

} // namespace hibi

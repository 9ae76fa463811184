/*
 * Paints the weekday header cells and the day cells of a month grid. setLook, setMarks,
 * setFontPixelSizes and setFonts build every font, pen, colour and laid-out text ahead of time, so
 * the paint methods only read them; a look or fonts must be set before painting, or the texts are
 * empty. paintDay paints its layers in a fixed order: background and number, note corner, mark,
 * today's frame, focus frame, the not-loaded hatch and the highlight, each later layer over the
 * earlier ones. ClipToCell clips a cell to itself only when its drawing could spill over its
 * neighbours.
 */
#include "components/DayCellPainter.h"

#include "calendar/SpokenDay.h"
#include "components/Look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStaticText>
#include <QTransform>

#include <algorithm>

namespace hibi {

namespace {

// Single-line text centred in a cell, laid out when the look changed.
void drawCentred(QPainter &painter, const CellRect &rect, const QStaticText &text)
{
    // Offsets from the cell's corner by half the spare room: in a cell 40 wide, a text 20 wide
    // starts at left + 10.
    const QSizeF size = text.size();
    painter.drawStaticText(QPointF(rect.left + (rect.right - rect.left - size.width()) / 2,
                                   rect.top + (rect.bottom - rect.top - size.height()) / 2),
                           text);
}

// A clip costs an allocation: only a cell whose drawing would reach past its
// edges (a mark's or today's frame's stroke, a text larger than the cell) is
// clipped to itself, and only when its painter has no clip of its own.
class ClipToCell
{
public:
    // With a clip already on the painter, nothing is changed, so the destructor turning clipping
    // off cannot remove a clip it did not set.
    ClipToCell(QPainter &painter, const QRect &cell, bool needed)
        : m_painter(painter), m_on(needed && !painter.hasClipping())
    {
        if (m_on)
            m_painter.setClipRect(cell);
    }
    ~ClipToCell()
    {
        if (m_on)
            m_painter.setClipping(false);
    }
    // A copy would turn clipping off a second time.
    ClipToCell(const ClipToCell &) = delete;
    ClipToCell &operator=(const ClipToCell &) = delete;

private:
    QPainter &m_painter;
    bool m_on;
};

bool fits(const QStaticText &text, const CellRect &rect)
{
    const QSizeF size = text.size();
    return size.width() <= rect.right - rect.left && size.height() <= rect.bottom - rect.top;
}

// Font changes cost a copy of the font: only when the cell needs another.
void useFont(QPainter &painter, const QFont &font)
{
    // QFont comparison is cheap next to setFont, and consecutive cells mostly share one font.
    if (painter.font() != font)
        painter.setFont(font);
}

QPen markPen(const QColor &color, int width)
{
    // Round caps and joins give the × ends and the △ corners rounded tips.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

int CellRowHeight(int pointSize, const QWidget *widget)
{
    // A font 16 pixels high gives rows 24 pixels high.
    return FontPixelHeight(pointSize, widget) + 8;
}

DayCellPainter::DayCellPainter()
    : m_notLoadedBrush(QColor(0x80, 0x80, 0x80), Qt::BDiagPattern), m_noteBrush(QColor(0x40, 0x40, 0x40))
{
    // The plain focus pen is set only here; setLook replaces the other three, which follow the
    // look's text colours.
    m_focusPens[int(FocusColor::Plain)] = QPen(Qt::black, 2, Qt::DotLine, Qt::FlatCap);
}

void DayCellPainter::setLook(const Appearance &a)
{
    m_headerFont = MakeFont(a.YoubiFont.Name, a.YoubiFont.Size, a.YoubiFont.Style);
    m_dayFont = MakeFont(a.DayFont.Name, a.DayFont.Size, a.DayFont.Style);
    m_headerText[0] = QPen(ToQColor(a.YoubiFont.WeekdayColor));
    m_headerText[1] = QPen(ToQColor(a.YoubiFont.HolidayColor));
    m_headerBack[0] = ToQColor(a.YoubiWeekdayBack);
    m_headerBack[1] = ToQColor(a.YoubiHolidayBack);
    m_dayText[0] = QPen(ToQColor(a.DayFont.WeekdayColor));
    m_dayText[1] = QPen(ToQColor(a.DayFont.HolidayColor));
    // With the Saturday colour off, index 2 copies the weekday pen, so paintDay can pick by index
    // without checking the setting.
    m_dayText[2] = a.SaturdayColorOn ? QPen(ToQColor(a.SaturdayColor)) : m_dayText[0];
    m_dayBack[0] = ToQColor(a.DayWeekdayBack);
    m_dayBack[1] = ToQColor(a.DayHolidayBack);
    m_yohaku = ToQColor(a.YohakuBack);
    m_todayOn = a.TodayMarkOn;
    // The width is held to 0 through kWidestLine, so an out-of-range setting cannot draw a frame
    // wider than that.
    m_todayPen = QPen(ToQColor(a.TodayColor), std::clamp(a.TodayLineWidth, 0, kWidestLine), Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin);
    // These take their colours from m_dayText, so they must come after it is set.
    m_focusPens[int(FocusColor::Weekday)] = QPen(m_dayText[0].color(), 2, Qt::DotLine, Qt::FlatCap);
    m_focusPens[int(FocusColor::Holiday)] = QPen(m_dayText[1].color(), 2, Qt::DotLine, Qt::FlatCap);
    m_focusPens[int(FocusColor::Saturday)] = QPen(m_dayText[2].color(), 2, Qt::DotLine, Qt::FlatCap);
    setMarks({ToQColor(a.MaruColor), ToQColor(a.BatuColor), ToQColor(a.SankakuColor)}, a.MarkLineWidth);
    // The fonts have just changed, so the prepared texts are laid out again.
    layOutTexts();
}

void DayCellPainter::setMarks(const MarkColors &colors, int lineWidth)
{
    m_markColors = colors;
    m_markLineWidth = std::clamp(lineWidth, 0, kWidestLine);
    // Index 0 stays a default pen, never used: marks 1 to 3 index the array directly.
    m_markPens[1] = markPen(colors.maru, m_markLineWidth);
    m_markPens[2] = markPen(colors.batu, m_markLineWidth);
    m_markPens[3] = markPen(colors.sankaku, m_markLineWidth);
}

void DayCellPainter::setFontPixelSizes(int header, int day)
{
    // A pixel size below 1 is raised to 1, since a font cannot take a size of zero or less.
    m_headerFont.setPixelSize(std::max(1, header));
    m_dayFont.setPixelSize(std::max(1, day));
    layOutTexts();
}

void DayCellPainter::setFonts(const QFont &header, const QFont &day)
{
    m_headerFont = header;
    m_dayFont = day;
    layOutTexts();
}

void DayCellPainter::layOutTexts()
{
    for (int col = 0; col < 7; ++col) {
        m_weekdayTexts[size_t(col)].setText(WeekdayLetter(col));
        m_weekdayTexts[size_t(col)].prepare(QTransform(), m_headerFont);
    }
    // Index 0 is left empty: a cell without a day never draws its number.
    for (int day = 1; day < 32; ++day) {
        m_dayTexts[size_t(day)].setText(QString::number(day));
        m_dayTexts[size_t(day)].prepare(QTransform(), m_dayFont);
    }
}

void DayCellPainter::paintHeader(QPainter &painter, const CellRect &rect, int col) const
{
    // Column 0, Sunday, takes the holiday colours.
    const int holiday = col == 0 ? 1 : 0;
    const QStaticText &text = m_weekdayTexts[size_t(std::clamp(col, 0, 6))];
    // Headers hold no marks or frames, so they need a clip only when the letter is larger than the
    // cell.
    const ClipToCell clip(painter, rect.toRect(), !fits(text, rect));
    useFont(painter, m_headerFont);
    painter.fillRect(rect.toRect(), m_headerBack[holiday]);
    painter.setPen(m_headerText[holiday]);
    drawCentred(painter, rect, text);
}

void DayCellPainter::paintDay(QPainter &painter, const CellRect &rect, const DayCellState &cell) const
{
    const QRect r = rect.toRect();
    const int holiday = cell.holiday ? 1 : 0;
    const QStaticText &number = m_dayTexts[size_t(std::clamp(cell.day, 0, 31))];
    // The clip is set up before anything is drawn and lasts through every layer, including the
    // note, the focus frame and the fills.
    const ClipToCell clip(painter, r, (cell.mark >= 1 && cell.mark <= 3) || (cell.today && m_todayOn) || !fits(number, rect));
    if (cell.day != 0) {
        useFont(painter, m_dayFont);
        painter.fillRect(r, m_dayBack[holiday]);
        // Holiday colours win over Saturday's: a Saturday holiday uses index 1.
        painter.setPen(m_dayText[holiday ? 1 : cell.saturday ? 2 : 0]);
        drawCentred(painter, rect, number);
    } else {
        painter.fillRect(r, m_yohaku);
    }
    // A day with a note has its top right corner folded down, a quarter of the
    // cell: clear of the number in the middle, under the mark, and inside
    // today's frame so that the frame does not hide it.
    if (cell.note && cell.day != 0) {
        // A 40×24 cell gives a corner 6 pixels on a side; a cell 12 pixels across would give 3,
        // which is raised to 4.
        const int side = std::max(4, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
        // Moved in by the frame's pen width, so the fold sits inside today's frame and is not
        // hidden by it.
        const int inset = cell.today && m_todayOn ? m_todayPen.width() : 0;
        const int right = rect.right - inset;
        const int top = rect.top + inset;
        const QPoint corner[3] = {QPoint(right - side, top), QPoint(right, top), QPoint(right, top + side)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_noteBrush);
        painter.drawPolygon(corner, 3);
    }
    // The mark, whatever the cell holds, then today's frame over it.
    paintMark(painter, rect, cell.mark);
    if (cell.today && m_todayOn) {
        // The right and bottom edges stop one pixel short, because DrawGrid paints the grid lines
        // at the cell's right and bottom.
        const QPoint frame[4] = {QPoint(rect.left, rect.top), QPoint(rect.left, rect.bottom - 1),
                                 QPoint(rect.right - 1, rect.bottom - 1), QPoint(rect.right - 1, rect.top)};
        painter.setPen(m_todayPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(frame, 4);
    }
    if (cell.focus)
        paintFocus(painter, rect,
                   cell.holiday ? FocusColor::Holiday : cell.saturday ? FocusColor::Saturday : FocusColor::Weekday);
    // The hatch and the highlight are drawn after the focus frame, so both cover it.
    if (cell.notLoaded)
        painter.fillRect(r, m_notLoadedBrush);
    // A picked end of a range covers everything.
    if (cell.highlighted)
        painter.fillRect(r, QApplication::palette().color(QPalette::Highlight));
}

void DayCellPainter::paintMark(QPainter &painter, const CellRect &cell, std::uint8_t mark) const
{
    // Any value outside 1 to 3, including 0, draws nothing and sets no clip.
    if (mark < 1 || mark > 3)
        return;
    const ClipToCell clip(painter, cell.toRect(), true);   // the stroke reaches past the edges
    CellRect r = cell;
    // In a cell 40 wide and 60 tall, the side is 40 and the top moves down 10, so a circle stays
    // round.
    if (m_marksInSquare) {
        const int width = cell.right - cell.left;
        const int height = cell.bottom - cell.top;
        const int side = std::min(width, height);
        r.left += (width - side) / 2;
        r.right = r.left + side;
        r.top += (height - side) / 2;
        r.bottom = r.top + side;
    }
    // The caller's antialiasing setting is restored at the end, so the cells painted after a mark
    // keep it.
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_markPens[mark]);
    painter.setBrush(Qt::NoBrush);
    switch (mark) {
    case 1:
        painter.drawEllipse(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
        break;
    case 2:
        painter.drawLine(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
        painter.drawLine(QPoint(r.left, r.bottom), QPoint(r.right, r.top));
        break;
    default: {
        // The apex is at the top centre and the base 2 pixels above the bottom, so a wide stroke
        // along the base stays inside the clip.
        const QPoint triangle[3] = {QPoint(r.left + (r.right - r.left) / 2, r.top), QPoint(r.left, r.bottom - 2),
                                    QPoint(r.right, r.bottom - 2)};
        painter.drawPolygon(triangle, 3);
        break;
    }
    }
    painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void DayCellPainter::paintFocus(QPainter &painter, const CellRect &r, FocusColor color) const
{
    painter.setPen(m_focusPens[int(color)]);
    painter.setBrush(Qt::NoBrush);
    const int inset = kFocusInset;
    // With the inset of 6, a cell from 0 to 40 gets a frame from 6, 27 pixels wide.
    painter.drawRect(QRect(r.left + inset, r.top + inset, r.right - r.left - 2 * inset - 1, r.bottom - r.top - 2 * inset - 1));
}

void DrawCellText(QPainter &painter, const CellRect &rect, const QString &text)
{
    // Unlike the prepared numbers, this text is laid out on every call, in the painter's current
    // pen and font.
    painter.drawText(rect.toRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace hibi

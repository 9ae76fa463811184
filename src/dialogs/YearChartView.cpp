#include "dialogs/YearChartView.h"

#include "calendar/SpokenDay.h"
#include "components/Look.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace hibi {

namespace {

const QColor kBackground(Qt::white);
const QColor kText(0x20, 0x20, 0x20);
const QColor kFaintText(0x90, 0x90, 0x90);

int countOf(const MarkCounts &c, int mark)
{
    return mark == Maru ? c.maru : mark == Batu ? c.batu : c.sankaku;
}

// The top of the scale and the distance of its lines: a round number at or above
// the largest count (a month has 31 days at most), 5 at least.
std::pair<int, int> scaleFor(int largest)
{
    if (largest <= 5)
        return {5, 1};
    if (largest <= 10)
        return {10, 2};
    return {(largest + 4) / 5 * 5, 5};
}

} // namespace

YearChartView::YearChartView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_labelFont = PixelFont(13);
    m_numberFont = PixelFont(12);
    m_totalFont = PixelFont(15, true);
    m_axisPen = QPen(QColor(0x60, 0x60, 0x60), 1);
    m_gridPen = QPen(QColor(0xDD, 0xDD, 0xDD), 1);
    // Tab reaches the numbers: Up and Down go from month to month (Home, End to
    // January and the year's totals); Left, Right and the page keys stay the
    // window's, for the year.
    setFocusPolicy(Qt::TabFocus);
    MakeAccessibleCells(this);
}

void YearChartView::setCounts(const YearCounts &counts)
{
    const bool newYear = counts.year != m_counts.year;
    m_counts = counts;
    if (newYear)
        m_sayYear = true;
    layOutWhenShown();
    AccessibleCells::allChanged(this);
    if (newYear)
        AccessibleCells::focusMoved(this);   // the month again, in its new year
}

bool YearChartView::focusCell(int *col, int *row) const
{
    *col = 0;
    *row = m_focusRow;
    return true;
}

void YearChartView::keyPressEvent(QKeyEvent *event)
{
    int row = m_focusRow;
    switch (event->key()) {
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(12, row + 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = 12; break;
    default: QWidget::keyPressEvent(event); return;
    }
    if (row == m_focusRow)
        return;
    update(cellBounds(0, m_focusRow).adjusted(-3, -3, 3, 3));
    m_focusRow = row;
    m_sayYear = false;
    update(cellBounds(0, m_focusRow).adjusted(-3, -3, 3, 3));
    AccessibleCells::focusMoved(this);
}

void YearChartView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    AccessibleCells::focusMoved(this);
}

void YearChartView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void YearChartView::setLook(const ChartLook &look)
{
    m_look = look;
    // A wide line is kept to what the small glyphs can hold.
    m_glyphPainter.setMarks(look.marks, std::clamp(look.markLineWidth, 0, 3));
    m_barBrushes = {QBrush(look.marks.maru), QBrush(look.marks.batu), QBrush(look.marks.sankaku)};
    layOutWhenShown();
}

void YearChartView::layOutWhenShown()
{
    // A hidden view has not got the size it will be painted at: the resize of its
    // first show lays it out, else its next paint.
    if (isVisible())
        layOut();
    else
        m_layoutDue = true;
    update();
}

QRect YearChartView::barRect(int month, int mark) const
{
    if (month < 1 || month > 12 || mark < Maru || mark > Sankaku)
        return QRect();
    return m_barRects[size_t(month - 1)][size_t(mark - 1)];
}

void YearChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void YearChartView::layOut()
{
    m_layoutDue = false;
    m_bars.clear();
    m_texts.clear();
    m_glyphs.clear();
    m_gridLines.clear();
    m_barRects = {};

    int largest = 0;
    for (const MarkCounts &c : m_counts.months)
        largest = std::max({largest, c.maru, c.batu, c.sankaku});
    const auto [top, step] = scaleFor(largest);
    m_scaleTop = top;

    const QFontMetrics label(m_labelFont);
    const QFontMetrics total(m_totalFont);
    const QRect area = rect().adjusted(10, 10, -14, -8);
    const int scaleWidth = label.horizontalAdvance(QString::number(m_scaleTop));
    const int totalsHeight = total.height() + 14;
    const int monthsHeight = label.height() + 6;

    // The numbers over the bars take the largest size that keeps two digits of
    // neighbouring bars apart.
    const int left = area.left() + scaleWidth + 10;
    const double groupWidth = (area.right() - left) / 12.0;
    constexpr int kGap = 2;
    const int barWidth = std::clamp(int(groupWidth * 0.84 / 3) - kGap, 3, 36);
    const QString widest = QString::number(std::max(largest, 10));
    m_numberFont = PixelFont(12);
    for (int px = 12; px > 8 && QFontMetrics(m_numberFont).horizontalAdvance(widest) > barWidth + kGap; --px)
        m_numberFont = PixelFont(px - 1);
    const QFontMetrics number(m_numberFont);

    m_plot = QRect(QPoint(left, area.top() + number.height() + 4),
                   QPoint(area.right(), area.bottom() - totalsHeight - monthsHeight));
    const int base = m_plot.bottom();
    auto yOf = [&](int value) { return base - int(std::lround(double(value) * m_plot.height() / m_scaleTop)); };

    // The scale.
    for (int v = 0; v <= m_scaleTop; v += step) {
        const int y = yOf(v);
        if (v > 0)
            m_gridLines.push_back(y);
        m_texts.push_back({QRect(area.left(), y - label.height() / 2, scaleWidth, label.height()), QString::number(v),
                           Qt::AlignRight | Qt::AlignVCenter, &m_labelFont, kText});
    }

    // The bars of each month with their numbers, and the month under them.
    const int barsWidth = 3 * barWidth + 2 * kGap;
    for (int month = 1; month <= 12; ++month) {
        const int groupLeft = left + int(std::lround(groupWidth * (month - 1)));
        const int x0 = groupLeft + (int(groupWidth) - barsWidth) / 2;
        for (int mark = Maru; mark <= Sankaku; ++mark) {
            const int count = countOf(m_counts.month(month), mark);
            const int x = x0 + (mark - 1) * (barWidth + kGap);
            // A single mark stays visible however tall the scale.
            const int height = count > 0 ? std::max(2, base - yOf(count)) : 0;
            const QRect bar(x, base - height, barWidth, height);
            if (count > 0) {
                m_bars.push_back({bar, mark});
                m_barRects[size_t(month - 1)][size_t(mark - 1)] = bar;
            }
            if (largest > 0)
                m_texts.push_back({QRect(x - 12, bar.top() - number.height() - 1, barWidth + 24, number.height()),
                                   QString::number(count), Qt::AlignHCenter | Qt::AlignBottom, &m_numberFont,
                                   count > 0 ? kText : kFaintText});
        }
        m_texts.push_back({QRect(groupLeft, base + 4, int(groupWidth), label.height()),
                           QStringLiteral("%1月").arg(month), Qt::AlignCenter, &m_labelFont, kText});
        m_monthRects[size_t(month - 1)] =
                QRect(QPoint(groupLeft, area.top()), QPoint(groupLeft + int(groupWidth), base + 4 + label.height()));
    }

    const MarkCounts sum = m_counts.total();
    if (largest == 0)   // said once instead of 36 zeros
        m_texts.push_back({m_plot.adjusted(0, 0, 0, -m_plot.height() / 3), QStringLiteral("この年には印がありません"),
                           Qt::AlignCenter, &m_labelFont, kFaintText});

    // The year's totals, each after its mark, centred under the chart.
    const QString heading = QStringLiteral("%1年の合計").arg(m_counts.year);
    const int glyph = total.height();
    const int itemGap = 28;
    std::array<QString, 3> numbers = {QString::number(sum.maru), QString::number(sum.batu),
                                      QString::number(sum.sankaku)};
    int width = total.horizontalAdvance(heading);
    for (const QString &n : numbers)
        width += itemGap + glyph + 6 + total.horizontalAdvance(n);
    int x = std::max(area.left(), area.center().x() - width / 2);
    const int y = area.bottom() - total.height() - 2;
    m_totalsRect = QRect(x, y, width, total.height());
    m_texts.push_back({QRect(x, y, total.horizontalAdvance(heading), total.height()), heading,
                       Qt::AlignLeft | Qt::AlignVCenter, &m_totalFont, kText});
    x += total.horizontalAdvance(heading);
    for (int mark = Maru; mark <= Sankaku; ++mark) {
        x += itemGap;
        m_glyphs.push_back({QRect(x, y, glyph, glyph), mark});
        x += glyph + 6;
        const QString &n = numbers[size_t(mark - 1)];
        m_texts.push_back({QRect(x, y, total.horizontalAdvance(n), total.height()), n,
                           Qt::AlignLeft | Qt::AlignVCenter, &m_totalFont, kText});
        x += total.horizontalAdvance(n);
    }
}

void YearChartView::paintEvent(QPaintEvent *)
{
    if (m_layoutDue)
        layOut();
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);

    painter.setPen(m_gridPen);
    for (int y : m_gridLines)
        painter.drawLine(m_plot.left(), y, m_plot.right(), y);
    for (const Bar &bar : m_bars)
        painter.fillRect(bar.rect, m_barBrushes[size_t(bar.mark - 1)]);
    painter.setPen(m_axisPen);
    painter.drawLine(m_plot.left(), m_plot.bottom(), m_plot.right(), m_plot.bottom());
    painter.drawLine(m_plot.left(), m_plot.top(), m_plot.left(), m_plot.bottom());

    for (const Text &t : m_texts) {
        painter.setFont(*t.font);
        painter.setPen(t.color);
        painter.drawText(t.rect, t.flags | Qt::TextSingleLine, t.text);
    }
    // The marks themselves, as the month view draws them.
    const int inset = (m_glyphPainter.markLineWidth() + 1) / 2;
    for (const Glyph &g : m_glyphs) {
        const QRect r = g.rect.adjusted(inset, inset, -inset, -inset);
        m_glyphPainter.paintMark(painter, CellRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                 std::uint8_t(g.mark));
    }
    // The month the keyboard is on, while the chart has the focus.
    if (hasFocus()) {
        const QRect r = cellBounds(0, m_focusRow).adjusted(-2, -2, 1, 1);
        m_glyphPainter.paintFocus(painter, CellRect{r.left() - kFocusInset, r.top() - kFocusInset,
                                                    r.right() + 1 + kFocusInset, r.bottom() + 1 + kFocusInset},
                                  DayCellPainter::FocusColor::Plain);
    }
}

QString YearChartView::tableName() const
{
    return QStringLiteral("%1年の月ごとの印の数").arg(m_counts.year);
}

QString YearChartView::tableDescription() const
{
    return cellName(0, 12);
}

// "3月 まる 4 ばつ 0 さんかく 1" for a month's row, "3月 まる 4" for one of its marks.
QString YearChartView::cellName(int col, int row) const
{
    if (row < 0 || row > 12 || col < 0 || col > 3)
        return QString();
    const MarkCounts counts = row < 12 ? m_counts.month(row + 1) : m_counts.total();
    // The focused month says its year after the year changed, until the focus moves.
    const bool withYear = m_sayYear && row == m_focusRow;
    const QString heading = row == 12 ? QStringLiteral("%1年の合計").arg(m_counts.year)
                          : withYear  ? QStringLiteral("%1年%2月").arg(m_counts.year).arg(row + 1)
                                      : QStringLiteral("%1月").arg(row + 1);
    auto said = [&](int mark) {
        return MarkWord(std::uint8_t(mark)) + QLatin1Char(' ') + QString::number(countOf(counts, mark));
    };
    if (col > 0)
        return heading + QLatin1Char(' ') + said(col);
    return QStringList{heading, said(Maru), said(Batu), said(Sankaku)}.join(QLatin1Char(' '));
}

QRect YearChartView::cellBounds(int col, int row) const
{
    if (row == 12)
        return m_totalsRect;
    if (row < 0 || row > 11)
        return QRect();
    const QRect month = m_monthRects[size_t(row)];
    const QRect bar = m_barRects[size_t(row)][size_t(std::max(col, 1) - 1)];
    // A mark's cell is the column of its bar, from the top of the chart down to the base line.
    return col == 0 || bar.isNull() ? month : QRect(bar.left(), month.top(), bar.width(), bar.bottom() - month.top() + 1);
}

} // namespace hibi

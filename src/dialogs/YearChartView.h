#pragma once

#include "components/AccessibleCells.h"
#include "components/DayCellPainter.h"
#include "tally/MonthCounts.h"

#include <QFont>
#include <QPen>
#include <QWidget>

#include <array>
#include <vector>

namespace hibi {

// The marks as the month view draws them: their colours and line width.
struct ChartLook
{
    MarkColors marks;
    int markLineWidth = 0;
};

// The painted chart: for each month the ○, × and △ as three bars side by side in
// the marks' colours with their numbers over them, a scale at the left, the
// months under the bars, and the year's totals under it all. Everything it
// paints is laid out when the counts, the look or the size change; while it is
// hidden, at its next resize or paint. Screen readers read its numbers as a
// table: a row for each month and one for the year, each cell saying its month
// and mark.
class YearChartView : public QWidget, public CellSource
{
    Q_OBJECT

public:
    explicit YearChartView(QWidget *parent = nullptr);

    void setCounts(const YearCounts &counts);
    void setLook(const ChartLook &look);
    const YearCounts &counts() const { return m_counts; }

    // Where the bar of `mark` (1 ○, 2 ×, 3 △) of `month` stands; empty for a
    // count of 0. The text above it says its number.
    QRect barRect(int month, int mark) const;
    // The largest count the scale shows.
    int scaleTop() const { return m_scaleTop; }

    int tableColumns() const override { return 4; }
    int tableRows() const override { return 13; }
    // A month's row is said by its first cell; its marks' cells repeat it.
    bool cellIsItem(int col, int) const override { return col == 0; }
    QString tableName() const override;
    QString tableDescription() const override;
    QString cellName(int col, int row) const override;
    QRect cellBounds(int col, int row) const override;
    bool focusCell(int *col, int *row) const override;
    // The month (0..11, 12 the year's totals) the keyboard is on.
    int focusRow() const { return m_focusRow; }

    QSize sizeHint() const override { return QSize(760, 380); }
    QSize minimumSizeHint() const override { return QSize(548, 280); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layOut();
    void layOutWhenShown();

    struct Text
    {
        QRect rect;
        QString text;
        int flags = 0;
        const QFont *font = nullptr;
        QColor color;
    };
    struct Bar
    {
        QRect rect;
        int mark = 0;
    };
    struct Glyph
    {
        QRect rect;
        int mark = 0;
    };

    YearCounts m_counts;
    ChartLook m_look;
    DayCellPainter m_glyphPainter;
    int m_scaleTop = 5;
    bool m_layoutDue = false;

    // Made when the look changes.
    QFont m_labelFont;
    QFont m_numberFont;
    QFont m_totalFont;
    QPen m_axisPen;
    QPen m_gridPen;
    std::array<QBrush, 3> m_barBrushes;

    // Made by layOut.
    QRect m_plot;
    std::vector<int> m_gridLines;   // y of each scale line above the base line
    std::vector<Bar> m_bars;
    std::array<std::array<QRect, 3>, 12> m_barRects{};
    std::array<QRect, 12> m_monthRects{};   // each month's bars, numbers and name
    QRect m_totalsRect;
    std::vector<Text> m_texts;
    std::vector<Glyph> m_glyphs;
    int m_focusRow = 0;   // the month the keyboard is on
    bool m_sayYear = false;   // the focused month is said with its year once after a year change
};

} // namespace hibi

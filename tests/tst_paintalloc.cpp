// Painting the month allocates nothing per cell: pens, brushes, fonts and the
// days' and weekdays' texts are made when the look changes. Every heap
// allocation of this test program is counted while the grid paints again; a
// whole month costs what one plain cell costs, but for the clip of each cell
// whose strokes would reach past its edges.
#include "WindowTest.h"

#include <QAbstractScrollArea>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

void *counted(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size) { return counted(size); }
void *operator new[](std::size_t size) { return counted(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

using namespace hibi;
using namespace hibi::test;

class TestPaintAllocations : public WindowTest
{
    Q_OBJECT

private slots:
    void monthPaintsWithoutAllocatingPerCell();
};

void TestPaintAllocations::monthPaintsWithoutAllocatingPerCell()
{
    // April: a note, holidays, the focus; March: marks of every kind and today.
    writeFile(file("カレンダー1"), kHeader + record(2026, {{3, 3, Maru}, {3, 4, Batu}, {3, 5, Sankaku}, {3, 20, Maru}}));
    writeFile(folder() + "カレンダー1.notes", "2026-04-12\t歯医者\n");
    QVERIFY(openWindow());
    keyClick(monthGrid(), Qt::Key_PageDown);   // the grid holds the focus
    QWidget *viewport = monthGrid()->viewport();
    auto allocationsPainting = [&](const QRect &area) {
        viewport->repaint(area);   // anything made once is made
        g_allocations = 0;
        g_counting = true;
        viewport->repaint(area);
        g_counting = false;
        return g_allocations.load();
    };
    auto cellOf = [this](int month, int day) {
        const GridCell c = CellOfDay(2026, month, day);
        return monthGrid()->cellRect(c.col, c.row).toRect();
    };
    const long one = allocationsPainting(cellOf(4, 14));
    const long april = allocationsPainting(viewport->rect());
    QVERIFY2(april == one, qPrintable(QStringLiteral("one cell %1, all %2 cells of April %3")
                                              .arg(one).arg(7 * monthGrid()->rowCount()).arg(april)));

    // A mark's stroke and today's frame reach past their cell's edges: those
    // cells are clipped to themselves, and only they pay for it.
    keyClick(monthGrid(), Qt::Key_PageUp);
    const long march = allocationsPainting(viewport->rect());
    QVERIFY2(march - one <= 5 * 10, qPrintable(QStringLiteral("one cell %1, March %2").arg(one).arg(march)));
}

QTEST_MAIN(TestPaintAllocations)
#include "tst_paintalloc.moc"

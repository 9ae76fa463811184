/*
 * Converts one year's marks between the in-memory order (column by column) and the file order (row
 * by row), and merges two edited copies of a year against the copy they both started from.
 * toFileOrder and fromFileOrder visit every (month, row, col) and pair each cell's at() with its
 * FileCellIndex position. differences lists the cells where two years disagree. MergeYearMarks
 * uses that list to find the cells the other side changed.
 */
#include "storage/YearMarks.h"

#include <algorithm>

namespace hibi {

bool YearMarks::hasMarks() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](std::uint8_t m) { return m != 0; });
}

std::array<std::uint8_t, kYearCells> YearMarks::toFileOrder() const
{
    std::array<std::uint8_t, kYearCells> out{};
    for (int month = 1; month <= 12; ++month)
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 7; ++col)
                out[FileCellIndex(month, col, row)] = at(month, col, row);
    return out;
}

void YearMarks::fromFileOrder(const std::uint8_t *bytes, int count)
{
    for (int month = 1; month <= 12; ++month)
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 7; ++col) {
                const int i = FileCellIndex(month, col, row);
                // Cells at or past `count` keep their old value. For example, count 100 fills
                // months 1 and 2 (indexes 0..83), then month 3 indexes 84..99, which are rows 1
                // and 2 and columns 0 and 1 of row 3.
                if (i < count)
                    at(month, col, row) = bytes[i];
            }
}

std::vector<YearMarks::Cell> YearMarks::differences(const YearMarks &a, const YearMarks &b)
{
    std::vector<Cell> cells;
    for (int month = 1; month <= 12; ++month)
        for (int col = 0; col < 7; ++col)
            for (int row = 1; row <= 6; ++row)
                if (a.at(month, col, row) != b.at(month, col, row))
                    cells.push_back({month, col, row});
    return cells;
}

YearMerge MergeYearMarks(const YearMarks &base, const YearMarks &ours, const YearMarks &theirs)
{
    // Starting from `ours` keeps every cell that `theirs` left as in `base`, including cells only
    // we changed.
    YearMerge merge{ours, {}};
    for (const YearMarks::Cell &c : YearMarks::differences(base, theirs)) {
        const std::uint8_t mine = ours.at(c.month, c.col, c.row);
        const std::uint8_t other = theirs.at(c.month, c.col, c.row);
        // If ours still equals base, only theirs changed, so theirs wins. If both sides changed to
        // the same mark, ours already holds it and there is no conflict.
        if (mine == base.at(c.month, c.col, c.row))
            merge.marks.at(c.month, c.col, c.row) = other;
        else if (mine != other)
            merge.conflicts.push_back(c);
    }
    return merge;
}

} // namespace hibi

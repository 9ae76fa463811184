#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hibi {

enum Mark : std::uint8_t { NoMark = 0, Maru = 1, Batu = 2, Sankaku = 3 };

constexpr int kMonthCells = 42;
constexpr int kYearCells = 12 * kMonthCells;   // 504 mark bytes of a year record

// Position of (month, col, row) among the 504 mark bytes of a record on disk:
// each month block row by row.
constexpr int FileCellIndex(int month, int col, int row)
{
    return (month - 1) * kMonthCells + (row - 1) * 7 + col;
}

// The marks of one year of one calendar. Marks sit column by column in memory and
// row by row on disk, so loading and saving transpose each month block.
class YearMarks
{
public:
    std::uint8_t at(int month, int col, int row) const { return m_cells[index(month, col, row)]; }
    std::uint8_t &at(int month, int col, int row) { return m_cells[index(month, col, row)]; }

    void clear() { m_cells.fill(0); }
    bool hasMarks() const;

    // The 504 bytes in file order.
    std::array<std::uint8_t, kYearCells> toFileOrder() const;
    // Takes the first `count` bytes of a record's marks in file order; the cells
    // beyond keep their value (a record cut short by the end of its file).
    void fromFileOrder(const std::uint8_t *bytes, int count);

    friend bool operator==(const YearMarks &, const YearMarks &) = default;

    // A cell of the year: (month, col, row).
    struct Cell
    {
        int month = 0;
        int col = 0;
        int row = 0;
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    // The cells whose marks differ between two years.
    static std::vector<Cell> differences(const YearMarks &a, const YearMarks &b);

private:
    static constexpr int index(int month, int col, int row) { return (month - 1) * kMonthCells + 6 * col + (row - 1); }
    std::array<std::uint8_t, kYearCells> m_cells{};
};

// Two sides that both started from `base` (the bytes as last read) put
// together cell by cell: a cell changed on one side only takes that side; a
// cell changed on both sides to different marks keeps `ours` and is named in
// `conflicts`.
struct YearMerge
{
    YearMarks marks;
    std::vector<YearMarks::Cell> conflicts;
};
YearMerge MergeYearMarks(const YearMarks &base, const YearMarks &ours, const YearMarks &theirs);

} // namespace hibi

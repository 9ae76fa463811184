/*
 * Lays out one month on a grid of a header row plus week rows. Day 1 goes in row 1 at its
 * weekday's column, and the rest fill rows 2 to 5 column by column, with a further row only when
 * days remain. Holidays come either from the table, which classifies each day as it is placed and
 * flags Monday holidays once the first week row is filled, or from the law's list for the year,
 * applied after every day is placed.
 */
#include "calendar/MonthLayout.h"

#include "calendar/Captions.h"
#include "calendar/HolidayLaw.h"

#include <chrono>

namespace hibi {

MonthLayout LayoutMonthGrid(int year, int month, YearMonthDay16 today, const HolidayTable &holidays,
                            HolidayRules rules)
{
    MonthLayout layout;
    layout.rowCount = 6;
    layout.caption = YearMonthText(year, month);

    const int w = FirstWeekday(year, month);
    const int lastDay = DaysInMonth(year, month);

    // Sundays are holidays whether or not the cell holds a day.
    for (int row = 1; row <= kWeekRows; ++row)
        layout.at(0, row).holiday = true;

    const bool byTable = rules == HolidayRules::Table;
    const MonthHolidays table(holidays, year, month, today);
    int day = 0;
    auto place = [&](int col, int row) {
        ++day;
        layout.at(col, row).day = day;
        // By the day's weekday, not by its column.
        layout.at(col, row).saturday =
                std::chrono::weekday(std::chrono::sys_days(std::chrono::year(year) / month / day)) == std::chrono::Saturday;
        if (byTable)
            table.ClassifyDay(layout, day, col, row);   // records today's cell too
        else if (today == YearMonthDay16{year, month, day})
            layout.todayCell = GridCell{col, row};
    };

    for (int col = w; col < kColumns; ++col)
        place(col, 1);
    if (byTable)
        table.FlagMondayHolidays(layout);
    for (int row = 2; row <= 5 && day < lastDay; ++row)
        for (int col = 0; col < kColumns && day < lastDay; ++col)
            place(col, row);
    // For example, a 31-day month starting on a Saturday (w = 6) puts day 1 in row 1 and days 2 to
    // 29 in rows 2 to 5, so days 30 and 31 go to row 6 and the grid grows to 7 rows.
    if (day < lastDay) {
        layout.rowCount = 7;
        for (int col = 0; day < lastDay; ++col)
            place(col, 6);
    }
    if (!byTable) {
        for (const LawHoliday &h : LawHolidays(year)) {
            // Only the law's holidays in the laid-out month are marked; the chrono month and day
            // are compared and converted through unsigned.
            if (unsigned(h.date.month()) != unsigned(month))
                continue;
            const GridCell c = CellOfDay(year, month, int(unsigned(h.date.day())));
            DayCell &cell = layout.at(c.col, c.row);
            cell.holiday = true;
            cell.holidayName = h.name;
        }
    }
    return layout;
}

} // namespace hibi

/*
 * Finds runs of consecutive days that carry one mark, across a calendar's years. MarkedDays reads
 * a year through its reader the first time any day of it is asked for, and keeps it in m_years.
 * LongestRun and CurrentRun step day by day, and may walk into earlier or later years. StreaksOf
 * shares one MarkedDays over all three marks and all six searches, so each year is read once.
 */
#include "tally/Streaks.h"

#include "calendar/MonthGrid.h"
#include "storage/CalendarFile.h"

namespace hibi {

using namespace std::chrono;

std::uint8_t MarkedDays::markOf(year_month_day date)
{
    const int year = int(date.year());
    // An invalid date, or one in a year IsSupportedYear rejects, is neither read nor cached and
    // has no mark. Since `mark` is never NoMark, such a date also ends the walks below.
    if (!date.ok() || !IsSupportedYear(year))
        return NoMark;
    auto found = m_years.find(year);
    if (found == m_years.end())
        found = m_years.emplace(year, m_readYear(year)).first;
    const int month = int(unsigned(date.month()));
    const GridCell cell = CellOfDay(year, month, int(unsigned(date.day())));
    return found->second.at(month, cell.col, cell.row);
}

DayRun LongestRun(MarkedDays &marked, int year, Mark mark)
{
    DayRun longest;
    DayRun run;
    const sys_days end{std::chrono::year(year) / December / 31};
    // The loop visits every day from 1 January to 31 December inclusive.
    for (sys_days d{std::chrono::year(year) / January / 1}; d <= end; d += days{1}) {
        if (marked.markOf(year_month_day{d}) != mark) {
            run.days = 0;
            continue;
        }
        // A zero count means this is the first marked day after a gap, or 1 January. The walk back
        // counts days before d only; d itself is added by the increment below. For example, with
        // 30 and 31 December of the year before marked: first is 30 December, days is 2, and then
        // 3.
        if (run.days == 0) {
            // A run that comes into the year from the one before counts whole.
            sys_days first = d;
            while (marked.markOf(year_month_day{first - days{1}}) == mark)
                first -= days{1};
            run.first = year_month_day{first};
            run.days = int((d - first).count());
        }
        run.last = year_month_day{d};
        // The strict comparison keeps the earliest of equally long runs.
        if (++run.days > longest.days)
            longest = run;
    }
    // And the one that goes on into the next year, which may be the longest
    // only with its days there.
    if (run.days > 0) {
        // A different earlier run cannot share this first day, so equal first days mean the
        // longest is this very run, which must be kept with its extended end.
        const bool wasLongest = longest.first == run.first;
        sys_days last = end;
        while (marked.markOf(year_month_day{last + days{1}}) == mark)
            last += days{1};
        run.last = year_month_day{last};
        // For example, with 1 and 2 January of the next year marked, last ends on 2 January and
        // the run gains 2 days.
        run.days += int((last - end).count());
        if (wasLongest || run.days > longest.days)
            longest = run;
    }
    return longest;
}

DayRun CurrentRun(MarkedDays &marked, Mark mark, year_month_day today)
{
    sys_days last{today};
    // A today without the mark does not end the run, so the search starts from yesterday. Only if
    // yesterday also lacks the mark is there no current run.
    if (marked.markOf(today) != mark)
        last -= days{1};
    if (marked.markOf(year_month_day{last}) != mark)
        return {};
    sys_days first = last;
    while (marked.markOf(year_month_day{first - days{1}}) == mark)
        first -= days{1};
    // For example, first 8 March and last 10 March gives 2 + 1 = 3 days.
    return {year_month_day{first}, year_month_day{last}, int((last - first).count()) + 1};
}

std::array<Streaks, 3> ReadStreaks(const QString &calendarPath, int year, year_month_day today)
{
    return StreaksOf(CalendarImage::read(calendarPath), year, today);
}

std::array<Streaks, 3> StreaksOf(const CalendarImage &calendar, int year, year_month_day today)
{
    MarkedDays marked([&calendar](int y) { return calendar.year(y); });
    std::array<Streaks, 3> streaks;
    for (const Mark mark : {Maru, Batu, Sankaku})
        streaks[size_t(mark - 1)] = {LongestRun(marked, year, mark), CurrentRun(marked, mark, today)};
    return streaks;
}

} // namespace hibi

#pragma once

#include <QString>

#include <cstdint>

namespace hibi {

// How the windows write marks and dates, each in one place.

// The sign of a mark as the windows show it: "○", "×", "△"; empty for any other
// value. (Screen readers get words instead: MarkWord.)
const QString &MarkSign(std::uint8_t mark);

// "2026年3月".
QString YearMonthText(int year, int month);
// "2026年3月10日".
QString DateText(int year, int month, int day);
// "3月10日" within `shownYear`, else with its year: "2025年12月31日".
QString DateTextBeside(int year, int month, int day, int shownYear);

} // namespace hibi

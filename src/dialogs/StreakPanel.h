#pragma once

#include "tally/Streaks.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;

namespace hibi {

// "最長連続 ○ 12日（3月1日〜3月12日）": a run in words, its dates without their
// year when they lie in `year`; "なし" for no run. The mark is `markText`: its
// sign on the screen, its word for a screen reader.
QString DescribeRun(const QString &caption, const QString &markText, const DayRun &run, int year);

// Under the year chart: for the mark chosen in `cboxstreak` (○, × or △), the
// longest run of days in the chart's year and the run up to today. The runs of
// all three marks are read with the year, so choosing a mark reads nothing.
class StreakPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StreakPanel(QWidget *parent = nullptr);

    // The runs of `year` of a calendar read once, up to today.
    static std::array<Streaks, 3> runsOf(const CalendarImage &calendar, int year);
    void setStreaks(int year, const std::array<Streaks, 3> &streaks);
    int year() const { return m_year; }
    Mark mark() const;

private:
    void showMark();

    int m_year = 0;
    std::array<Streaks, 3> m_streaks{};
    QComboBox *cboxstreak;
    QLabel *lbllongest;
    QLabel *lblcurrent;
};

} // namespace hibi

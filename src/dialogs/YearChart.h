#pragma once

#include "components/Look.h"
#include "dialogs/YearChartView.h"
#include "settings/Settings.h"
#include "storage/CalendarFile.h"
#include "tally/MonthCounts.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace hibi {

class StreakPanel;

// What the year chart needs from the window that opens it.
class YearChartHost
{
public:
    // The look in effect when asked.
    virtual ChartLook chartLook() const = 0;
    // The window's bounds as last stored, and storing new ones.
    virtual WindowBounds chartBounds() const = 0;
    virtual void storeChartBounds(const WindowBounds &bounds) = 0;

protected:
    ~YearChartHost() = default;
};


// The year chart: the displayed calendar's year, month by month, with ◀ ▶ (and
// Left/Right, PageUp/PageDown) to the other years of the same calendar. It reads
// the calendar file only, never the main window's marks, so the main window
// writes its year back before opening it; stepping years here leaves the main
// window's view alone. It keeps its place like the other windows.
class TYearChart : public QDialog
{
    Q_OBJECT

public:
    // Shows `year` of the calendar read once into `calendar`: the bars of
    // every year and the runs across years come from it, not the file again.
    TYearChart(YearChartHost *host, const QString &calendarName, CalendarImage calendar, int year,
               QWidget *parent = nullptr);

    int year() const { return m_counts.year; }
    const YearCounts &counts() const { return m_counts; }
    YearChartView *view() const { return chart; }

    // The year before or after.
    void btnprvClick();
    void btnnextClick();
    // Takes the look in effect from the host again and repaints.
    void lookChanged();

    void done(int result) override;

private:
    bool showYear(int year);

    YearChartHost *m_host;
    WindowPlacement m_placement;
    CalendarImage m_calendar;
    QString m_name;
    YearCounts m_counts;

    QPushButton *btnprv;
    QLabel *lblyear;
    QPushButton *btnnext;
    YearChartView *chart;
    StreakPanel *streaks;
    QPushButton *btnclose;
};

} // namespace hibi

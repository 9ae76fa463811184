/*
 * Shows, for the mark chosen in the combo box, the longest run and the current run of that mark in
 * one year. `runsOf` works out the runs of all three marks at once, with today as the end date.
 * `setStreaks` stores them with their year, and `showMark` then fills both labels from the stored
 * array. Changing the mark in the combo only calls `showMark` again on the stored runs. The screen
 * gets the mark's sign and a screen reader gets its word.
 */
#include "dialogs/StreakPanel.h"

#include "calendar/Captions.h"
#include "calendar/Clock.h"
#include "calendar/SpokenDay.h"
#include "components/CtrlsEx.h"
#include "components/SpokenField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace hibi {

namespace {

// `chrono` months and days are their own types, so each goes through `unsigned` before `int`; the
// shown year is passed on so `DateTextBeside` can word the date against it.
QString dateText(const std::chrono::year_month_day &date, int year)
{
    return DateTextBeside(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), year);
}

} // namespace

QString DescribeRun(const QString &caption, const QString &markText, const DayRun &run, int year)
{
    const QString head = caption + QLatin1Char(' ') + markText + QLatin1Char(' ');
    // A run of zero days gets no dates, so its `first` and `last` are never read.
    if (run.days == 0)
        return head + QStringLiteral("なし");
    // A one-day run has equal ends and shows one date, not "3月5日〜3月5日".
    const QString dates = run.first == run.last
                                  ? dateText(run.first, year)
                                  : dateText(run.first, year) + QStringLiteral("〜") + dateText(run.last, year);
    // The day count goes through `GroupThousands`, so a very long run shows its digits grouped.
    return head + GroupThousands(QString::number(run.days)) + QStringLiteral("日（") + dates + QStringLiteral("）");
}

StreakPanel::StreakPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("streaks"));
    auto *caption = new QLabel(QStringLiteral("連続日数(&R):"), this);
    caption->setObjectName(QStringLiteral("lblstreak"));
    caption->setAccessibleName(QStringLiteral("連続日数"));   // read without its key letter
    cboxstreak = new QComboBox(this);
    cboxstreak->setObjectName(QStringLiteral("cboxstreak"));
    // Each item's data is the mark's number, which `mark()` reads back, and its accessible text is
    // the mark's word in place of the sign shown.
    for (const Mark mark : {Maru, Batu, Sankaku}) {
        cboxstreak->addItem(MarkSign(std::uint8_t(mark)), int(mark));
        cboxstreak->setItemData(cboxstreak->count() - 1, MarkWord(mark), Qt::AccessibleTextRole);
    }
    cboxstreak->setAccessibleName(QStringLiteral("連続日数を数える印"));
    cboxstreak->setToolTip(QStringLiteral("連続日数を数える印（↑↓で選ぶ）"));
    caption->setBuddy(cboxstreak);
    lbllongest = new QLabel(this);
    lbllongest->setObjectName(QStringLiteral("lbllongest"));
    lblcurrent = new QLabel(this);
    lblcurrent->setObjectName(QStringLiteral("lblcurrent"));
    for (QLabel *label : {lbllongest, lblcurrent})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    layout->addWidget(caption, 0, 0, 2, 1, Qt::AlignVCenter);
    layout->addWidget(cboxstreak, 0, 1, 2, 1, Qt::AlignVCenter);
    layout->addWidget(lbllongest, 0, 2);
    layout->addWidget(lblcurrent, 1, 2);
    layout->setColumnStretch(2, 1);

    // Connected before the spoken combo is made, so the labels and description are already updated
    // when the change is announced.
    connect(cboxstreak, &QComboBox::currentIndexChanged, this, &StreakPanel::showMark);
    // After showMark: a reader hears the new mark with its runs.
    MakeSpokenCombo(cboxstreak);
    // Fills the labels from the value-initialised array and year 0 until `setStreaks` supplies
    // real runs.
    showMark();
}

std::array<Streaks, 3> StreakPanel::runsOf(const CalendarImage &calendar, int year)
{
    // `Today` gives separate fields, turned here into a `chrono` date that ends the current run.
    const YearMonthDay16 today = Today();
    return StreaksOf(calendar, year, std::chrono::year(today.year) / today.month / today.day);
}

void StreakPanel::setStreaks(int year, const std::array<Streaks, 3> &streaks)
{
    m_year = year;
    m_streaks = streaks;
    showMark();
}

Mark StreakPanel::mark() const
{
    return Mark(cboxstreak->currentData().toInt());
}

void StreakPanel::showMark()
{
    // The array is in Maru, Batu, Sankaku order at index mark − 1, matching the three values the
    // combo holds.
    const Streaks &s = m_streaks[size_t(mark() - 1)];
    const QString sign = MarkSign(std::uint8_t(mark()));
    const QString word = MarkWord(mark());
    lbllongest->setText(DescribeRun(QStringLiteral("最長連続"), sign, s.longest, m_year));
    lblcurrent->setText(DescribeRun(QStringLiteral("現在の連続"), sign, s.current, m_year));
    lbllongest->setAccessibleName(DescribeRun(QStringLiteral("最長連続"), word, s.longest, m_year));
    lblcurrent->setAccessibleName(DescribeRun(QStringLiteral("現在の連続"), word, s.current, m_year));
    // The box says the runs of the mark chosen, heard as it changes.
    cboxstreak->setAccessibleDescription(QStringLiteral("%1年 %2 %3")
                                                 .arg(m_year)
                                                 .arg(lbllongest->accessibleName(), lblcurrent->accessibleName()));
}

} // namespace hibi

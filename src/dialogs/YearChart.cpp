/*
 * Shows one year of a calendar image held by the dialog as monthly bars, with the mark runs below.
 * `m_counts.year` is the year on show. `showYear` recounts the months and the runs only when the
 * year differs, then hands the counts to the view and enables the step buttons by whether the
 * neighbouring years are supported. The window's place comes from the host when it opens and goes
 * back to the host in `done`.
 */
#include "dialogs/YearChart.h"

#include "calendar/MonthGrid.h"
#include "components/Look.h"
#include "dialogs/StreakPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace hibi {


TYearChart::TYearChart(YearChartHost *host, const QString &calendarName, CalendarImage calendar, int year,
                       QWidget *parent)
    : QDialog(parent), m_host(host), m_calendar(std::move(calendar)), m_name(calendarName)
{
    // Counted before any widget exists, so `m_counts.year` is already `year` when `showYear(year)`
    // runs below, and that call does not count again.
    m_counts = CountMonths(m_calendar.year(year), year);

    setObjectName(QStringLiteral("YearChart"));
    setWindowTitle(QStringLiteral("年間グラフ - %1").arg(calendarName));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setFont(PixelFont(13));

    btnprv = new QPushButton(QStringLiteral("◀ 前年"), this);
    btnprv->setObjectName(QStringLiteral("btnprv"));
    btnprv->setToolTip(QStringLiteral("前の年（←、PageUp）"));
    btnprv->setAccessibleName(QStringLiteral("前年"));   // without the arrow sign
    btnprv->setAutoDefault(false);
    lblyear = new QLabel(this);
    lblyear->setObjectName(QStringLiteral("lblyear"));
    lblyear->setFont(PixelFont(18, true));
    lblyear->setAlignment(Qt::AlignCenter);
    btnnext = new QPushButton(QStringLiteral("翌年 ▶"), this);
    btnnext->setObjectName(QStringLiteral("btnnext"));
    btnnext->setToolTip(QStringLiteral("次の年（→、PageDown）"));
    btnnext->setAccessibleName(QStringLiteral("翌年"));
    btnnext->setAutoDefault(false);
    chart = new YearChartView(this);
    streaks = new StreakPanel(this);
    // Set here because `showYear(year)` skips the runs when the year is unchanged.
    streaks->setStreaks(year, StreakPanel::runsOf(m_calendar, year));
    btnclose = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    btnclose->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(btnprv);
    top->addWidget(lblyear, 1);
    top->addWidget(btnnext);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnclose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chart, 1);
    layout->addWidget(streaks);
    layout->addLayout(bottom);

    connect(btnprv, &QPushButton::clicked, this, &TYearChart::btnprvClick);
    connect(btnnext, &QPushButton::clicked, this, &TYearChart::btnnextClick);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::accept);
    // The buttons would take the arrow keys to move the focus; these win.
    for (auto [key, handler] : {std::pair{Qt::Key_Left, &TYearChart::btnprvClick},
                                std::pair{Qt::Key_PageUp, &TYearChart::btnprvClick},
                                std::pair{Qt::Key_Right, &TYearChart::btnnextClick},
                                std::pair{Qt::Key_PageDown, &TYearChart::btnnextClick}})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, handler);

    // The look is given before the counts; while the dialog is hidden, both calls only mark the
    // view's layout as due.
    lookChanged();
    showYear(year);

    // Built after the layouts are filled, so `minimumSizeHint` covers every widget.
    m_placement = WindowPlacement(m_host->chartBounds(), minimumSizeHint(), parent);
    m_placement.apply(this);
}

bool TYearChart::showYear(int year)
{
    // An unsupported year changes nothing and returns false; the keyboard shortcuts can still ask
    // for one at the ends, where the buttons are disabled.
    if (!IsSupportedYear(year))
        return false;
    // Example: from 2023, `btnnextClick` asks for 2024, so months and runs are read again from
    // `m_calendar`; asking for 2023 again only relabels and resets the view.
    if (year != m_counts.year) {
        m_counts = CountMonths(m_calendar.year(year), year);
        streaks->setStreaks(year, StreakPanel::runsOf(m_calendar, year));
    }
    lblyear->setText(QStringLiteral("%1　%2年").arg(m_name).arg(year));
    btnprv->setEnabled(IsSupportedYear(year - 1));
    btnnext->setEnabled(IsSupportedYear(year + 1));
    chart->setCounts(m_counts);
    return true;
}

void TYearChart::btnprvClick()
{
    // Steps from `m_counts.year`, which changes only when `showYear` succeeds.
    showYear(m_counts.year - 1);
}

void TYearChart::btnnextClick()
{
    showYear(m_counts.year + 1);
}

void TYearChart::lookChanged()
{
    chart->setLook(m_host->chartLook());
}

void TYearChart::done(int result)
{
    // Each way of closing passes through `done` (the close button's accept, Escape's reject), so
    // the bounds are stored on every close.
    m_host->storeChartBounds(m_placement.atClose(this));
    QDialog::done(result);
}

} // namespace hibi

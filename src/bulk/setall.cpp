/*
 * Sets one day's mark in every calendar at once. The tool bar's date picker chooses the day, and
 * the grid lists each calendar of the open calendar in two columns: its name and its mark on that
 * day. m_bulkMarks holds one mark per row. LoadBulkMarks reads it from the year files and
 * followFiles keeps it in step when the open calendar reports that files were looked at. Clicks
 * and keys write a mark through OpenCalendar::writeDayMark, and dragging a name moves its calendar
 * in the list. The host supplies the look, month layouts and window bounds, and is given the
 * bounds back on close.
 */
#include "bulk/setall.h"

#include "calendar/Captions.h"
#include "calendar/Clock.h"
#include "calendar/SpokenDay.h"
#include "components/DrawGrid.h"
#include "components/Look.h"
#include "components/MessageBoxes.h"
#include "components/SpokenField.h"
#include "components/StandardGlyph.h"
#include "document/MarkGesture.h"
#include "document/OpenCalendar.h"
#include "storage/CalendarFile.h"
#include "storage/FileError.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolBar>
#include <QToolButton>

namespace hibi {

namespace {
// Fill of the odd rows (1, 3, 5…), which alternate with white rows.
const QColor kMoneyGreen(192, 220, 192);
}

// Only the controls and the placement are made here. The look, the row count and the first marks
// wait for the first showing in FormShow.
Tfrmall::Tfrmall(OpenCalendar &calendar, BulkInputHost *host, QWidget *parent)
    : QDialog(parent), m_calendar(calendar), m_host(host)
{
    setObjectName(QStringLiteral("frmall"));
    setWindowTitle(QStringLiteral("データの一括入力"));
    setGeometry(351, 150, 406, 313);
    setFont(PixelFont(12));
    SetBackground(this, ToQColor(clBtnFace));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 406, 33);
    ToolBar1->setMovable(false);
    DateTimePicker1 = new QDateEdit(ToolBar1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    // colourPopupPage checks the same year bounds before it asks the host for a month layout.
    DateTimePicker1->setDateRange(QDate(kFirstYear, 1, 1), QDate(kLastYear, 12, 31));
    DateTimePicker1->setFont(PixelFont(16));
    DateTimePicker1->setGeometry(0, 2, 113, 24);
    DateTimePicker1->setMinimumWidth(113);
    DateTimePicker1->setAccessibleName(QStringLiteral("日付"));
    MakeSpokenDate(DateTimePicker1);
    ToolBar1->addWidget(DateTimePicker1);
    // The first press or key on the picker triggers the one-time preparation of its calendar
    // popup.
    DateTimePicker1->installEventFilter(this);
    connect(&m_calendar, &OpenCalendar::filesLookedAt, this, &Tfrmall::followFiles);

    dgall = new DrawGrid(this);
    dgall->setObjectName(QStringLiteral("dgall"));
    dgall->move(0, 35);
    dgall->setColCount(2);
    dgall->setFixedRows(0);
    dgall->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dgall->setMarginColor(Qt::white);
    // Watching the viewport's resize lets the name column refit when a scroll bar comes or goes.
    dgall->viewport()->installEventFilter(this);
    dgall->setDrawCell([this](QPainter &p, int col, int row, const CellRect &r) { dgallDrawCell(p, col, row, r); });
    connect(dgall, &DrawGrid::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { dgallMouseDown(b, p); });
    // Up and Down go from calendar to calendar; the mark keys are the month view's.
    dgall->setFocusPolicy(Qt::StrongFocus);
    // The grid asks this window for what screen readers hear (gridName, cellName, focusCell); the
    // destructor unhooks it.
    dgall->setCellNames(this);
    connect(dgall, &DrawGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers) { dgallKeyDown(key); });
    connect(dgall, &DrawGrid::mouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint p) { dgallMouseMove(p); });
    connect(dgall, &DrawGrid::mouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { dgallMouseUp(b, p); });

    BitBtn1 = new QPushButton(StandardGlyph(QStyle::SP_DialogCloseButton), QStringLiteral("閉じる(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->resize(81, 33);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // The main window's undo items are out of reach while this window is open.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Undo))
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &Tfrmall::undoClick);
    // Undo uses the platform's bindings, and redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &Tfrmall::redoClick);

    // Placed before it is shown: placed later, a window manager would take the
    // position as the inside's, and the window would creep up by its title bar
    // at every opening.
    m_placement = WindowPlacement(m_host->bulkBounds(), QSize(200, 150), parent);
    m_placement.apply(this);
}

Tfrmall::~Tfrmall()
{
    dgall->setCellNames(nullptr);   // the list outlives this part of the window
}

QDate Tfrmall::BulkDate() const
{
    // Every read and write in this window goes to this one day.
    return DateTimePicker1->date();
}

void Tfrmall::showEvent(QShowEvent *event)
{
    // m_shown makes FormShow run once per window object, so the date is set to today only on the
    // first showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void Tfrmall::FormShow()
{
    // m_look is read only here, so the look stays as it was at the first showing.
    m_look = m_host->bulkLook();
    m_painter.setMarks(m_look.marks, m_look.markLineWidth);
    const int rows = m_calendar.calendars().count();
    // One mark per calendar, all zero until LoadBulkMarks reads them.
    m_bulkMarks.assign(size_t(rows), 0);
    // Names in the calendar list's size; the painting takes the grid's font.
    QFont nameFont = dgall->font();
    nameFont.setPointSize(m_look.namePointSize);
    dgall->setFont(nameFont);
    dgall->setDefaultRowHeight(m_look.rowHeight);
    dgall->setColWidth(1, m_look.markColumnWidth);
    dgall->setRowCount(rows);
    layout();

    const YearMonthDay16 today = Today();
    {
        // The blocker stops today's date from running DateTimePicker1Change. The marks are read
        // once, by the explicit LoadBulkMarks below.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(QDate(today.year, today.month, today.day));
    }
    // UniqueConnection keeps a repeated call from connecting the handler twice.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &Tfrmall::DateTimePicker1Change, Qt::UniqueConnection);
    LoadBulkMarks();
    DragFrom = -1;
    Dragging = false;
}

void Tfrmall::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layout();
    dgall->viewport()->update();
}

void Tfrmall::layout()
{
    ToolBar1->resize(width(), ToolBar1->height());
    // The grid starts at y 35 and leaves 50 pixels below it. For a window 313 high, the grid runs
    // from 35 to 263 and the button from 273 to 306.
    dgall->resize(width(), std::max(0, height() - 85));
    fitNameColumn();
    // The button sits 5 pixels from the right edge and 10 below the grid.
    BitBtn1->move(width() - BitBtn1->width() - 5, dgall->y() + dgall->height() + 10);
}

// The names take what the mark column leaves of the list's inside, which the
// scroll bar narrows when it comes.
void Tfrmall::fitNameColumn()
{
    // For example, an inside width of 400 with a mark column of 60 gives the names 338.
    dgall->setColWidth(0, dgall->clientWidth() - dgall->colWidth(1) - 2);
}

bool Tfrmall::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dgall->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    // Before the picker opens its calendar, by the mouse or by F4 / Alt+Down.
    if (watched == DateTimePicker1 && !m_popupReady
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        prepareDatePopup();
    return QDialog::eventFilter(watched, event);
}

void Tfrmall::prepareDatePopup()
{
    m_popupReady = true;
    QCalendarWidget *calendar = DateTimePicker1->calendarWidget();
    calendar->setObjectName(QStringLiteral("DatePopup"));
    // Japanese month and weekday names, the week from Sunday as in the month view.
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    // Sunday's heading turns red. Saturday starts from Monday's plain format and takes the look's
    // Saturday colour only when one is set.
    QTextCharFormat holiday = calendar->weekdayTextFormat(Qt::Sunday);
    holiday.setForeground(QColor(Qt::red));
    calendar->setWeekdayTextFormat(Qt::Sunday, holiday);
    QTextCharFormat saturday = calendar->weekdayTextFormat(Qt::Monday);
    if (m_look.saturday.isValid())
        saturday.setForeground(m_look.saturday);   // a holiday's date format still wins
    calendar->setWeekdayTextFormat(Qt::Saturday, saturday);
    // The heading reads as a Japanese date does, 2027年1月, not "1月 2027": the
    // year's button goes before the month's and says 年.
    if (auto *bar = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        auto *row = qobject_cast<QBoxLayout *>(bar->layout());
        auto *year = bar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
        auto *month = bar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        if (row && year && month) {
            row->removeWidget(year);
            // Inserting at the month button's index puts the year button just before it.
            row->insertWidget(row->indexOf(month), year);
        }
    }
    // Every page turn colours the holidays of the new page.
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &Tfrmall::colourPopupPage);
    colourPopupPage(calendar->yearShown(), calendar->monthShown());
}

void Tfrmall::colourPopupPage(int year, int month)
{
    QCalendarWidget *calendar = DateTimePicker1->calendarWidget();
    if (auto *yearButton = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton")))
        yearButton->setText(QStringLiteral("%1年").arg(year));
    // A null QDate clears the formats of all dates, so the previous page's holidays do not stay
    // red.
    calendar->setDateTextFormat(QDate(), QTextCharFormat());   // forgets the page before
    QTextCharFormat holiday;
    holiday.setForeground(QColor(Qt::red));
    // The page shows the ends of the months before and after too.
    const QDate shown(year, month, 1);
    // For a page showing January 2027, steps -1 to 1 cover December 2026, January 2027 and
    // February 2027. Months outside the file years are skipped.
    for (int step = -1; step <= 1; ++step) {
        const QDate first = shown.addMonths(step);
        if (first.year() < kFirstYear || first.year() > kLastYear)
            continue;
        const MonthLayout layout = m_host->monthLayout(first.year(), first.month());
        // Only cells with a day and a holiday flag are coloured. Layout row 0 is skipped.
        for (int col = 1; col < kColumns; ++col)   // Sundays are red by their weekday
            for (int row = 1; row < layout.rowCount; ++row)
                if (const DayCell &cell = layout.at(col, row); cell.day && cell.holiday)
                    calendar->setDateTextFormat(QDate(first.year(), first.month(), cell.day), holiday);
    }
}

void Tfrmall::done(int result)
{
    // done is reached however the dialog closes (Close button, Esc or the title bar), so the
    // bounds are stored every time.
    FormClose();
    QDialog::done(result);
}

void Tfrmall::FormClose()
{
    // What the window was placed by stays as it was stored until the user moves
    // or sizes the window: bounds brought onto the screen are not written back.
    m_host->storeBulkBounds(m_placement.atClose(this));
}

void Tfrmall::DateTimePicker1Change()
{
    LoadBulkMarks();
}

void Tfrmall::LoadBulkMarks()
{
    const QDate date = BulkDate();
    // The day's place in its month grid: the year file's marks are looked up by month, column and
    // row.
    const GridCell cell = CellOfDay(date.year(), date.month(), date.day());
    QStringList problems;
    // A calendar whose file fails gets an empty mark, and its message is collected.
    auto readAll = [&] {
        for (int i = 0; i < int(m_bulkMarks.size()); ++i) {
            try {
                const YearMarks marks = ReadYearMarks(m_calendar.calendarPath(nameOf(i)), date.year());
                m_bulkMarks[size_t(i)] = marks.at(date.month(), cell.col, cell.row);
            } catch (const FileError &e) {
                // The other calendars still show their marks.
                m_bulkMarks[size_t(i)] = 0;
                problems << e.message();
            }
        }
    };
    try {
        // Even if that step fails, readAll still runs so that each row shows its file.
        m_calendar.readFiles(readAll);
    } catch (const FileError &e) {
        // The shown year could not be written back first: the rows show the files.
        problems << e.message();
        readAll();
    }
    if (!problems.isEmpty())
        MessageBoxes::error(this, problems.join(QLatin1Char('\n')));
    dgall->viewport()->update();
    // Screen readers get the new marks with the names.
    dgall->allNamesChanged();
}

void Tfrmall::followFiles()
{
    const QDate date = BulkDate();
    const GridCell cell = CellOfDay(date.year(), date.month(), date.day());
    bool changed = false;
    // Bounded by both counts, because the list can differ in length from the rows. An unreadable
    // file keeps its row's mark and shows no message, unlike LoadBulkMarks.
    for (int i = 0; i < int(m_bulkMarks.size()) && i < m_calendar.calendars().count(); ++i) {
        try {
            const YearMarks marks = ReadYearMarks(m_calendar.calendarPath(nameOf(i)), date.year());
            const std::uint8_t mark = marks.at(date.month(), cell.col, cell.row);
            changed |= mark != m_bulkMarks[size_t(i)];
            m_bulkMarks[size_t(i)] = mark;
        } catch (const FileError &) {
        }
    }
    // Repainting and renaming happen only when some mark really differs.
    if (!changed)
        return;
    dgall->viewport()->update();
    dgall->allNamesChanged();
}

QString Tfrmall::nameOf(int row) const
{
    return m_calendar.calendars().name(row);
}

bool Tfrmall::WriteBulkMark(int index, std::uint8_t mark)
{
    const QDate date = BulkDate();
    try {
        m_calendar.writeDayMark(nameOf(index), date.year(), date.month(), date.day(), mark);
        // The row takes the mark only after the write succeeds, so on failure it still shows the
        // file's mark.
        m_bulkMarks[size_t(index)] = mark;
        return true;
    } catch (const FileError &e) {
        MessageBoxes::error(this, e.message());   // the other calendars are not touched
        return false;
    }
}

void Tfrmall::changeBulkMark(int row, std::uint8_t mark)
{
    // Focus moves to the row even when the write then fails.
    setFocusRow(row);
    WriteBulkMark(row, mark);
    dgall->viewport()->update();
    dgall->cellNameChanged(1, row);
}

void Tfrmall::setFocusRow(int row)
{
    if (row == m_focusRow)
        return;
    m_focusRow = row;
    dgall->focusCellMoved();
}

void Tfrmall::undoClick()
{
    showChange(&OpenCalendar::undo);
}

void Tfrmall::redoClick()
{
    showChange(&OpenCalendar::redo);
}

// step is OpenCalendar::undo or redo, run on the bulk-input history. A file error shows its
// message and leaves no change, and an empty result leaves the window as it is.
void Tfrmall::showChange(std::optional<MarkChange> (OpenCalendar::*step)(OpenCalendar::Changes))
{
    std::optional<MarkChange> change;
    try {
        change = (m_calendar.*step)(OpenCalendar::Changes::BulkInput);
    } catch (const FileError &e) {
        MessageBoxes::error(this, e.message());
    }
    if (!change)
        return;
    const QDate date(change->year, change->month, change->day);
    // A different date is set on the picker, whose dateChanged signal reloads the marks. The same
    // date emits no signal, so the marks are reloaded directly.
    if (date != BulkDate())
        DateTimePicker1->setDate(date);   // reads the marks of that date
    else
        LoadBulkMarks();
    // The calendar may no longer be in the list (index -1); the focus then stays where it is.
    const int row = m_calendar.calendars().indexOf(change->calendar);
    if (row >= 0) {
        setFocusRow(row);
        dgall->scrollToRow(row);
    }
    dgall->viewport()->update();
}

void Tfrmall::dgallKeyDown(int key)
{
    const int rows = int(m_bulkMarks.size());
    // With no calendars there is no focus row to act on.
    if (rows == 0)
        return;
    // Space and 1 both toggle the circle mark. ToggleMark gets the row's current mark and the mark
    // to toggle.
    auto toggle = [&](Mark target) { changeBulkMark(m_focusRow, ToggleMark(m_bulkMarks[size_t(m_focusRow)], target)); };
    switch (key) {
    case Qt::Key_Up: setFocusRow(std::max(0, m_focusRow - 1)); break;
    case Qt::Key_Down: setFocusRow(std::min(rows - 1, m_focusRow + 1)); break;
    case Qt::Key_Space:
    case Qt::Key_1: toggle(Maru); break;
    case Qt::Key_2: toggle(Batu); break;
    case Qt::Key_3: toggle(Sankaku); break;
    case Qt::Key_Delete: changeBulkMark(m_focusRow, NoMark); break;
    // Other keys return without scrolling or repainting.
    default: return;
    }
    dgall->scrollToRow(m_focusRow);
    dgall->viewport()->update();
}

void Tfrmall::dgallDrawCell(QPainter &painter, int col, int row, const CellRect &rect)
{
    painter.fillRect(rect.toRect(), row % 2 == 1 ? kMoneyGreen : QColor(Qt::white));
    painter.setPen(Qt::black);
    const QString name = nameOf(row);
    const QRect textRect = rect.toRect().adjusted(2, 0, 0, 0);
    // A long name stops at its column.
    if (col == 0)
        painter.setClipRect(rect.toRect());
    if (col == 0)
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (col == 1 && row < int(m_bulkMarks.size())) {
        m_painter.paintMark(painter, rect, m_bulkMarks[size_t(row)]);
        // The focus frame is drawn only while the grid has the keyboard, and only on the mark
        // column.
        if (row == m_focusRow && dgall->hasFocus())
            m_painter.paintFocus(painter, rect, DayCellPainter::FocusColor::Plain);
    }
    if (Dragging && col == 0) {
        if (row == DragFrom) {
            painter.fillRect(rect.toRect(), palette().color(QPalette::Highlight));
            painter.setPen(Qt::white);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        }
        if (row == DragTo)
            painter.fillRect(rect.left + 3, rect.bottom - 3, rect.right - rect.left - 6, 2, Qt::black);
    }
    painter.setClipping(false);
}

int Tfrmall::rowAt(QPoint pos) const
{
    int col = 0;
    int row = -1;
    // Off the cells this gives -1, so no drop line is drawn.
    return dgall->cellAt(pos, &col, &row) ? row : -1;
}

void Tfrmall::dgallMouseDown(Qt::MouseButton button, QPoint pos)
{
    int col = 0;
    int row = 0;
    // Clicks below the last row are ignored.
    if (!dgall->cellAt(pos, &col, &row) || row >= int(m_bulkMarks.size()))
        return;
    setFocusRow(row);   // the keys go on with the calendar clicked, on its name or its mark
    if (col == 0) {
        DragFrom = row;
        DragTo = row;
        Dragging = true;
        dgall->viewport()->update();
        return;
    }
    // PressMark works from the row's mark and which buttons are held. The matching release is in
    // dgallMouseUp.
    changeBulkMark(row, PressMark(m_bulkMarks[size_t(row)], GestureButtonOf(button), BulkLeftHeld, BulkRightHeld));
}

void Tfrmall::dgallMouseMove(QPoint pos)
{
    if (!Dragging)
        return;
    DragTo = rowAt(pos);
    dgall->viewport()->update();
}

void Tfrmall::dgallMouseUp(Qt::MouseButton button, QPoint pos)
{
    int col = 0;
    int row = 0;
    const bool onCell = dgall->cellAt(pos, &col, &row) && row < int(m_bulkMarks.size());
    Dragging = false;
    // Only a drop on another row's name moves a calendar. The marks move the same way: for rows
    // [a, b, c] dragged from 0 to 2, erase gives [b, c] and insert gives [b, c, a].
    if (onCell && col == 0 && DragFrom != -1 && row != DragFrom) {
        m_calendar.moveCalendar(DragFrom, row);
        const std::uint8_t mark = m_bulkMarks[size_t(DragFrom)];
        m_bulkMarks.erase(m_bulkMarks.begin() + DragFrom);
        m_bulkMarks.insert(m_bulkMarks.begin() + row, mark);
        dgall->allNamesChanged();
        setFocusRow(CalendarListModel::indexAfterMove(m_focusRow, DragFrom, row));
    } else {
        // Every other release, including a name drag dropped on its own row, releases the held
        // button.
        ReleaseButton(GestureButtonOf(button), BulkLeftHeld, BulkRightHeld);
    }
    DragFrom = -1;
    dgall->viewport()->update();
}

// ---- What screen readers hear ------------------------------------------------

QString Tfrmall::gridName() const
{
    const QDate date = BulkDate();
    // The grid is named by its date followed by a fixed phrase.
    return DateText(date.year(), date.month(), date.day()) + QStringLiteral("の各データの印");
}

QString Tfrmall::cellName(int col, int row) const
{
    if (row < 0 || row >= int(m_bulkMarks.size()))
        return QString();
    // The mark is said with its calendar's name: the row heard at once.
    return col == 0 ? nameOf(row) : nameOf(row) + QLatin1Char(' ') + MarkWord(m_bulkMarks[size_t(row)]);
}

bool Tfrmall::focusCell(int *col, int *row) const
{
    // With no rows there is no focus cell. Otherwise the focus is always on the mark column.
    if (m_focusRow >= int(m_bulkMarks.size()))
        return false;
    *col = 1;
    *row = m_focusRow;
    return true;
}

} // namespace hibi

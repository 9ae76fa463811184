/*
 * Lists a calendar's backups with their per-mark counts and restores the one chosen. The
 * constructor builds the label, the list and the buttons, then calls listBackups. listBackups
 * reloads m_entries and adds one row per entry in the same order, so a row's top-level index is
 * its entry's index; the UserRole flag on column 0 marks rows that can be restored. A change of
 * current row updates the restore button. Activating a row or pressing the button leads to
 * btnrestoreClick, which confirms, restores, and on a FileError shows the error and lists the
 * backups again. The event filter makes the current row current again when the list gets the
 * focus, so a reader speaks it.
 */
#include "dialogs/RestoreDialog.h"

#include "calendar/Captions.h"
#include "calendar/SpokenDay.h"
#include "components/Look.h"
#include "components/MessageBoxes.h"
#include "document/OpenCalendar.h"
#include "storage/CalendarFile.h"
#include "storage/FileError.h"
#include "tally/Tally.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace hibi {

namespace {

QString dayText(const QDate &date)
{
    // Formats the date through DateText from its year, month and day, as the rows and messages
    // show it.
    return DateText(date.year(), date.month(), date.day());
}

} // namespace

TRestoreDialog::TRestoreDialog(OpenCalendar &calendar, QWidget *parent)
    : QDialog(parent), m_calendar(calendar)
{
    setObjectName(QStringLiteral("RestoreDialog"));
    // The title names the calendar the backups belong to.
    setWindowTitle(QStringLiteral("バックアップから復元 - %1").arg(calendar.CurrentCalendarName()));
    setFont(PixelFont(12));

    lblinfo = new QLabel(this);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    lblinfo->setWordWrap(true);
    lvbackups = new QTreeWidget(this);
    lvbackups->setObjectName(QStringLiteral("lvbackups"));
    lvbackups->setAccessibleName(QStringLiteral("バックアップ"));
    lvbackups->setRootIsDecorated(false);
    // The mark columns come in the order Maru, Batu, Sankaku; listBackups fills the counts and
    // reader words in that same order.
    lvbackups->setHeaderLabels({QStringLiteral("日付"), MarkSign(Maru), MarkSign(Batu), MarkSign(Sankaku)});
    lvbackups->header()->setStretchLastSection(false);
    // The date column takes whatever width the fixed count columns leave.
    lvbackups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The count columns are sized from the font when the list is filled, not
    // by asking every row for its size.
    for (int column = 1; column < 4; ++column)
        lvbackups->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    // The label's "&B" mnemonic puts the focus in the list.
    lblinfo->setBuddy(lvbackups);
    // Activating a row, by Enter or a double-click, restores it as the button does.
    connect(lvbackups, &QTreeWidget::itemActivated, this, [this] { btnrestoreClick(); });
    connect(lvbackups, &QTreeWidget::currentItemChanged, this, [this] { updateRestoreButton(); });
    lvbackups->installEventFilter(this);

    btnrestore = new QPushButton(QStringLiteral("復元(&R)"), this);
    btnrestore->setObjectName(QStringLiteral("btnrestore"));
    // The button does not become the dialog's default when it gets the focus.
    btnrestore->setAutoDefault(false);
    connect(btnrestore, &QPushButton::clicked, this, &TRestoreDialog::btnrestoreClick);
    btnclose = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnrestore);
    buttons->addWidget(btnclose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblinfo);
    layout->addWidget(lvbackups);
    layout->addLayout(buttons);
    resize(460, 320);
    // Called last, because filling the list needs every widget above.
    listBackups();
}

void TRestoreDialog::listBackups()
{
    // Rows are rebuilt from a fresh list each time, so rows and m_entries stay in step.
    m_entries = ListBackups(m_calendar.CalendarPath());
    lvbackups->clear();
    // The widest text of each count column, measured once per distinct text.
    const QFontMetrics metrics(lvbackups->font());
    // Indexed by column; slot 0, the date column, is never used.
    std::array<int, 4> widest{};
    QHash<QString, int> measured;
    // Many rows share a text such as "0", so each distinct text is measured once.
    auto measure = [&](int column, const QString &text) {
        auto it = measured.constFind(text);
        if (it == measured.cend())
            it = measured.insert(text, metrics.horizontalAdvance(text));
        widest[size_t(column)] = std::max(widest[size_t(column)], *it);
    };
    for (const BackupEntry &entry : m_entries) {
        QString day = dayText(entry.date);
        if (entry.beforeRestore)
            day += QStringLiteral("（復元する前）");
        QStringList columns{day};
        // Counted from the bytes that were checked, never read again through a name.
        QByteArray bytes;
        // A problem already known for the entry is used as it stands. Otherwise BackupCopyProblem
        // checks the file and fills bytes; an empty optional means the file can be read.
        const auto problem = entry.problem.isEmpty() ? BackupCopyProblem(entry.path, &bytes) : std::optional(entry.problem);
        if (problem) {
            // An unreadable row shows its problem in the first count column and leaves the other
            // two empty.
            columns << QStringLiteral("読めません（%1）").arg(*problem) << QString() << QString();
        } else {
            MarkCounts counts;
            // The records start right after the file's header.
            const auto *records = reinterpret_cast<const std::uint8_t *>(bytes.constData()) + kHeaderSize;
            // Only whole records are counted; a header followed by two and a half records counts
            // two. Each record's cells start 2 bytes in, and kYearCells of them are counted.
            for (qsizetype at = 0; at + kRecordSize <= bytes.size() - kHeaderSize; at += kRecordSize) {
                const MarkCounts year = CountMarkBytes(records + at + 2, kYearCells);
                counts.maru += year.maru;
                counts.batu += year.batu;
                counts.sankaku += year.sankaku;
            }
            columns << QString::number(counts.maru) << QString::number(counts.batu) << QString::number(counts.sankaku);
        }
        for (int column = 1; column < 4; ++column)
            measure(column, columns[column]);
        auto *item = new QTreeWidgetItem(lvbackups, columns);
        // True only for readable rows; currentIsRestorable reads this flag.
        item->setData(0, Qt::UserRole, !problem);
        // A screen reader reads the whole row, cell after cell: each count says
        // its mark in words ("2026年12月12日 まる 3 ばつ 0 さんかく 1").
        if (!problem) {
            // Same order as the header's mark columns.
            const Mark marks[] = {Maru, Batu, Sankaku};
            for (int column = 1; column < 4; ++column)
                item->setData(column, Qt::AccessibleTextRole,
                              MarkWord(marks[column - 1]) + QLatin1Char(' ') + columns[column]);
        }
        if (problem) {
            // The tooltip sits on column 1, where the problem text is shown.
            item->setToolTip(1, QStringLiteral("このバックアップは読めないため、復元できません（%1）。").arg(*problem));
        } else {
            for (int column = 1; column < 4; ++column)
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // As wide as the widest text or the heading, with the margins a row's text has.
    const int margins = 2 * (lvbackups->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvbackups) + 1) + 8;
    // Never narrower than the header's own hint, so the mark heading is not cut off.
    for (int column = 1; column < 4; ++column)
        lvbackups->header()->resizeSection(
                column, std::max(widest[size_t(column)] + margins, lvbackups->header()->sectionSizeHint(column)));
    if (m_entries.isEmpty()) {
        lblinfo->setText(QStringLiteral("「%1」のバックアップはまだありません。その日に初めて印を保存するとき、"
                                        "保存する前の内容がバックアップされます。")
                                 .arg(m_calendar.CurrentCalendarName()));
    } else {
        lblinfo->setText(QStringLiteral("「%1」の、その日に初めて保存する前の内容です。戻す日を選んでください(&B):")
                                 .arg(m_calendar.CurrentCalendarName()));
        // The first row becomes current, so the restore button can be enabled and Enter acts at
        // once.
        lvbackups->setCurrentItem(lvbackups->topLevelItem(0));
    }
    // With an empty list there is no current item, and the button is disabled.
    updateRestoreButton();
    lvbackups->setFocus();
}

bool TRestoreDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A reader hears a row when it becomes current with the focus in the list,
    // and the list alone when the focus comes to it: its current row is made
    // current again once the focus is in.
    if (watched == lvbackups && event->type() == QEvent::FocusIn) {
        // A zero-delay timer runs after the focus change is handled. By then the row may be gone
        // or the focus may have left, and then nothing is done.
        QTimer::singleShot(0, this, [this] {
            QTreeWidgetItem *item = lvbackups->currentItem();
            if (!item || !lvbackups->hasFocus())
                return;
            // Blocking the list's signals keeps the round trip through no item from reaching
            // updateRestoreButton.
            const QSignalBlocker quiet(lvbackups);
            lvbackups->setCurrentItem(nullptr);
            lvbackups->setCurrentItem(item);
        });
    }
    // Other objects and events pass on unchanged.
    return QDialog::eventFilter(watched, event);
}

bool TRestoreDialog::currentIsRestorable() const
{
    const QTreeWidgetItem *item = lvbackups->currentItem();
    // No current row, or a row flagged unreadable, cannot be restored.
    return item && item->data(0, Qt::UserRole).toBool();
}

void TRestoreDialog::updateRestoreButton()
{
    btnrestore->setEnabled(currentIsRestorable());
}

void TRestoreDialog::btnrestoreClick()
{
    // Gives -1 when there is no current item; otherwise it is the row's index into m_entries.
    const int index = lvbackups->indexOfTopLevelItem(lvbackups->currentItem());
    // Guards the button, Enter and double-click paths alike against an empty list or an unreadable
    // row.
    if (index < 0 || index >= m_entries.size() || !currentIsRestorable())
        return;
    // Taken as a copy, so the messages below do not depend on m_entries staying unchanged.
    const BackupEntry entry = m_entries[index];
    const QString question = QStringLiteral("「%1」を %2 のバックアップの内容に戻します。\r\n"
                                            "いまの内容もバックアップに残るので、あとで戻せます。よろしいですか？")
                                     .arg(m_calendar.CurrentCalendarName(), dayText(entry.date));
    // No is the default here. Answering No leaves the dialog open with its list as it was.
    if (!MessageBoxes::warningYesNo(this, QStringLiteral("確認"), question))
        return;
    try {
        // A failed restore throws FileError; nothing after the try runs in that case.
        m_calendar.restoreCalendar(entry.path);
    } catch (const FileError &e) {
        MessageBoxes::error(this, e.message());
        // The list is rebuilt so its rows show the backups as they now are.
        listBackups();
        return;
    }
    // The list goes first and the main window owns the answer, so that the
    // keyboard's focus goes back to it when the answer is read.
    accept();
    // Without a parent window, the dialog itself owns the answer.
    MessageBoxes::information(parentWidget() ? parentWidget() : this,
                              QStringLiteral("「%1」を %2 の内容に戻しました。")
                                      .arg(m_calendar.CurrentCalendarName(), dayText(entry.date)));
}

} // namespace hibi

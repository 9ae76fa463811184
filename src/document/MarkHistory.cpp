/*
 * Keeps the changes in one vector with a cursor, m_done, between those in effect and those that
 * can be redone, and turns a change into its menu text.
 */
#include "document/MarkHistory.h"

#include "calendar/Captions.h"
#include "calendar/SpokenDay.h"

#include <algorithm>

namespace hibi {

void MarkHistory::record(const MarkChange &change)
{
    // Truncating to m_done drops the redoable tail first: five changes with two undone keep three,
    // and the new one makes four, all in effect.
    m_changes.resize(m_done);
    m_changes.push_back(change);
    m_done = m_changes.size();
}

void MarkHistory::forgetCalendar(const QString &calendar)
{
    // The cursor steps back by the removed changes that were in effect: with A, B, A and m_done 2,
    // forgetting A leaves B with m_done 1.
    size_t doneBefore = 0;
    for (size_t i = 0; i < m_done; ++i)
        doneBefore += m_changes[i].calendar != calendar;
    std::erase_if(m_changes, [&](const MarkChange &c) { return c.calendar == calendar; });
    m_done = doneBefore;
}

void MarkHistory::clear()
{
    m_changes.clear();
    m_done = 0;
}

QString DescribeChange(const MarkChange &change, const QString &shownCalendar, int shownYear)
{
    if (change.restore)
        return change.calendar == shownCalendar ? QStringLiteral("バックアップからの復元")
                                                : QStringLiteral("「%1」のバックアップからの復元").arg(change.calendar);
    QString text = DateTextBeside(change.year, change.month, change.day,
                                  change.calendar == shownCalendar ? shownYear : 0);
    if (change.calendar != shownCalendar)
        text = QStringLiteral("「%1」%2").arg(change.calendar, text);
    if (change.note)
        return text + (change.noteAfter.isEmpty() ? QStringLiteral(" メモを消す") : QStringLiteral(" メモ"));
    // Marks in words: a screen reader reads the menu's text as it stands.
    if (change.after != 0)
        return text + QLatin1Char(' ') + MarkWord(change.after);
    return text + QLatin1Char(' ') + MarkWord(change.before) + QStringLiteral("を消す");
}

} // namespace hibi

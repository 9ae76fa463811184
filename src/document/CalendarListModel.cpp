/*
 * Holds the calendar names and the selected row, wrapping each change of the rows in Qt's begin
 * and end notifications so that attached views follow, and emitting selectionChanged after reset,
 * select, remove and move. The list is never empty: the constructor and an empty reset put
 * kFirstCalendarName in, and removing the only entry renames it instead. An index out of range
 * makes select, rename, remove and move return without change.
 */
#include "document/CalendarListModel.h"

#include "storage/Catalogue.h"

#include <algorithm>

namespace hibi {

CalendarListModel::CalendarListModel(QObject *parent)
    : QAbstractListModel(parent), m_names{kFirstCalendarName}
{
}

int CalendarListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; an item has no children in a flat list.
    return parent.isValid() ? 0 : count();
}

QVariant CalendarListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_names[index.row()];
    return {};
}

void CalendarListModel::reset(const QStringList &names, int selected)
{
    beginResetModel();
    m_names = names.isEmpty() ? QStringList{kFirstCalendarName} : names;
    // Since count() is at least 1 the range is valid; with three names, 5 becomes 2 and -1 becomes
    // 0.
    m_selected = std::clamp(selected, 0, count() - 1);
    endResetModel();
    emit selectionChanged(m_selected);
}

void CalendarListModel::select(int index)
{
    if (index < 0 || index >= count())
        return;
    m_selected = index;
    emit selectionChanged(m_selected);
}

int CalendarListModel::add(const QString &name)
{
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_names << name;
    endInsertRows();
    return at;
}

void CalendarListModel::rename(int index, const QString &name)
{
    if (index < 0 || index >= count())
        return;
    m_names[index] = name;
    emit dataChanged(this->index(index), this->index(index));
}

void CalendarListModel::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    if (count() == 1) {
        rename(0, kFirstCalendarName);
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_names.removeAt(index);
    endRemoveRows();
    // With A, B, C selected at 2, removing 2 selects 1, the new last; removing 0 shifts the
    // selection to 1.
    if (m_selected == index)
        m_selected = count() - 1;
    else if (m_selected > index)
        --m_selected;
    emit selectionChanged(m_selected);
}

// The moved entry lands on `to`, and those between shift by one toward the gap; e.g. from 0 to 2,
// the entry at 1 goes to 0 and the one at 2 goes to 1.
int CalendarListModel::indexAfterMove(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < index && index <= to)
        return index - 1;
    if (to <= index && index < from)
        return index + 1;
    return index;
}

void CalendarListModel::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // Qt's rows move to before the destination: below means one further.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_names.move(from, to);
    endMoveRows();
    m_selected = indexAfterMove(m_selected, from, to);
    emit selectionChanged(m_selected);
}

} // namespace hibi

/*
 * Presents a widget that is also a CellSource to screen readers as a list whose items are its
 * cells. MakeAccessibleCells installs, once, a factory that builds a ListAccessible for such
 * widgets. The ListAccessible makes a CellAccessible handle for a cell when first asked for it,
 * registers the handle with QAccessible and keeps its id by (row, col). The CellSource supplies
 * the size, which cells are items, names, bounds, selection and focus. The AccessibleCells
 * functions tell readers of changes and drop handles, so the next query builds fresh ones.
 */
#include "components/AccessibleCells.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <map>
#include <utility>

namespace hibi {

// By default every cell inside the table's size is an item.
bool CellSource::cellIsItem(int, int) const
{
    return true;
}

QString CellSource::cellDescription(int, int) const
{
    return QString();
}

bool CellSource::cellSelected(int, int) const
{
    return false;
}

// By default no cell has focus, so focused() yields nullptr and no cell is ever reported focused.
bool CellSource::focusCell(int *, int *) const
{
    return false;
}

namespace {

class ListAccessible;

// One cell, an item of its widget's list. A handle lives until its cell says
// something new or the list goes; a cell beyond the present size is invalid.
class CellAccessible : public QAccessibleInterface
{
public:
    // The handle keeps only its place: name, bounds and validity are read from the list's source
    // on each call.
    CellAccessible(ListAccessible *list, int col, int row) : m_list(list), m_col(col), m_row(row) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    int col() const { return m_col; }
    int row() const { return m_row; }
    const ListAccessible *list() const { return m_list; }

private:
    ListAccessible *m_list;
    int m_col;
    int m_row;
};

class ListAccessible : public QAccessibleWidget
{
public:
    ListAccessible(QWidget *widget, const CellSource *source) : QAccessibleWidget(widget, QAccessible::List), m_source(source)
    {
    }
    ~ListAccessible() override { forgetCells(); }

    const CellSource &source() const { return *m_source; }
    QWidget *listWidget() const { return widget(); }

    bool contains(int col, int row) const
    {
        return col >= 0 && col < m_source->tableColumns() && row >= 0 && row < m_source->tableRows()
            && m_source->cellIsItem(col, row);
    }
    // The handle of a cell, made when first asked for.
    CellAccessible *cell(int col, int row) const
    {
        if (!contains(col, row))
            return nullptr;
        const auto place = std::make_pair(row, col);
        // A handle registered earlier is fetched back by its id, so repeated queries return the
        // same object.
        if (const auto it = m_cells.find(place); it != m_cells.end())
            return static_cast<CellAccessible *>(QAccessible::accessibleInterface(it->second));
        // cell() is const but the handle keeps a non-const list pointer, hence the cast.
        auto *made = new CellAccessible(const_cast<ListAccessible *>(this), col, row);
        m_cells[place] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    CellAccessible *focused() const
    {
        int col = 0;
        int row = 0;
        return m_source->focusCell(&col, &row) ? cell(col, row) : nullptr;
    }
    // The cell's next handle is a new one: a reader meets it as an item it has
    // not heard.
    void renew(int col, int row)
    {
        // Deleting the interface frees the handle and its id; the next cell() call registers a new
        // handle with a new id.
        if (const auto it = m_cells.find(std::make_pair(row, col)); it != m_cells.end()) {
            QAccessible::deleteAccessibleInterface(it->second);
            m_cells.erase(it);
        }
    }
    void forgetCells()
    {
        // The destructor calls this, so no handle is left pointing at a list that is gone.
        for (const auto &[place, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    QString text(QAccessible::Text t) const override
    {
        // The widget's own accessible name or description wins; the source's table text is used
        // only when that is empty.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return m_source->tableName();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return m_source->tableDescription();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override
    {
        int count = 0;
        // Counts items by walking every cell, so the cost grows with rows times columns.
        forEachItem([&](int, int) {
            ++count;
            return true;
        });
        return count;
    }
    QAccessibleInterface *child(int index) const override
    {
        CellAccessible *found = nullptr;
        forEachItem([&](int col, int row) {
            // index counts down past earlier items; the item where it reaches zero is returned,
            // and an index beyond the items leaves nullptr.
            if (index-- > 0)
                return true;
            found = cell(col, row);
            return false;
        });
        return found;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *c = dynamic_cast<const CellAccessible *>(child);
        // Interfaces that are not cells, cells of another list, and cells no longer in range all
        // get -1.
        if (!c || c->list() != this || !contains(c->col(), c->row()))
            return -1;
        int index = 0;
        forEachItem([&](int col, int row) {
            if (col == c->col() && row == c->row())
                return false;
            ++index;
            return true;
        });
        return index;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates; cellBounds is in the widget's own coordinates, so the
        // point is mapped first.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        CellAccessible *found = nullptr;
        forEachItem([&](int col, int row) {
            if (!m_source->cellBounds(col, row).contains(at))
                return true;
            found = cell(col, row);
            return false;
        });
        return found;
    }
    QAccessibleInterface *focusChild() const override { return widget()->hasFocus() ? focused() : nullptr; }

    // -1 never equals a count, so the first allChanged on a list always sends ObjectReorder.
    int toldChildren = -1;   // the items screen readers were last told of

private:
    // Calls `visit(col, row)` for every item in order while it returns true.
    template<typename Visit>
    void forEachItem(Visit visit) const
    {
        const int columns = m_source->tableColumns();
        const int rows = m_source->tableRows();
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                if (m_source->cellIsItem(col, row) && !visit(col, row))
                    return;
    }

    const CellSource *m_source;
    // mutable because handles are made on demand from const queries.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

bool CellAccessible::isValid() const
{
    // A handle turns invalid when its list does, or when its cell falls outside the source's size
    // or stops being an item.
    return m_list->isValid() && m_list->contains(m_col, m_row);
}

QWindow *CellAccessible::window() const
{
    return m_list->window();
}

QAccessibleInterface *CellAccessible::parent() const
{
    return m_list;
}

QString CellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (t == QAccessible::Name)
        return m_list->source().cellName(m_col, m_row);
    if (t == QAccessible::Description)
        return m_list->source().cellDescription(m_col, m_row);
    return QString();
}

QRect CellAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const QRect bounds = m_list->source().cellBounds(m_col, m_row);
    // Bounds are widget-local; the top-left is mapped to screen coordinates, which readers expect.
    return QRect(m_list->listWidget()->mapToGlobal(bounds.topLeft()), bounds.size());
}

QAccessible::State CellAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const QWidget *widget = m_list->listWidget();
    // A cell lying outside the widget's rectangle, or in a hidden widget, is reported both
    // invisible and offscreen.
    if (!widget->isVisible() || !widget->rect().intersects(m_list->source().cellBounds(m_col, m_row)))
        s.invisible = s.offscreen = true;
    s.focusable = widget->focusPolicy() != Qt::NoFocus;
    // The pointer comparison holds because cell() returns the same registered handle until it is
    // renewed or forgotten.
    s.focused = widget->hasFocus() && m_list->focused() == this;
    s.selected = m_list->source().cellSelected(m_col, m_row);
    return s;
}

QAccessibleInterface *listFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Only objects that are both a QWidget and a CellSource get a list; nullptr leaves every other
    // object to Qt's other factories.
    const auto *source = dynamic_cast<const CellSource *>(object);
    return widget && source ? new ListAccessible(widget, source) : nullptr;
}

// The widget's accessible while screen readers listen; none when none does.
ListAccessible *listening(QWidget *widget)
{
    // With no reader active, nothing is queried, so no accessible is built just to send an event.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<ListAccessible *>(QAccessible::queryAccessibleInterface(widget));
}

void tell(QAccessibleInterface *iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

void tellFocus(ListAccessible *list)
{
    if (list->listWidget()->hasFocus())
        tell(list->focused(), QAccessible::Focus);
}

} // namespace

void MakeAccessibleCells(QWidget *widget)
{
    // The static initializer runs once per process, so repeated calls install the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // An accessible asked for while the widget was being built (Qt asks for one
    // with every change it tells of) is a plain widget's, and would stay.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(widget);
        early && !dynamic_cast<ListAccessible *>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

namespace AccessibleCells {

void focusMoved(QWidget *widget)
{
    if (ListAccessible *list = listening(widget))
        tellFocus(list);
}

void cellChanged(QWidget *widget, int col, int row)
{
    ListAccessible *list = listening(widget);
    if (!list)
        return;
    // The changed cell gets a new handle; if it holds the focus, focus is told again so the reader
    // hears its new name.
    list->renew(col, row);
    int focusCol = 0;
    int focusRow = 0;
    if (list->source().focusCell(&focusCol, &focusRow) && focusCol == col && focusRow == row)
        tellFocus(list);
}

void allChanged(QWidget *widget)
{
    ListAccessible *list = listening(widget);
    if (!list)
        return;
    // Every handle is dropped; ObjectReorder is sent only when the item count differs from the one
    // last told, while name and description changes are always sent.
    list->forgetCells();
    if (const int children = list->childCount(); children != list->toldChildren) {
        list->toldChildren = children;
        tell(list, QAccessible::ObjectReorder);
    }
    tell(list, QAccessible::NameChanged);
    tell(list, QAccessible::DescriptionChanged);
}

void descriptionChanged(QWidget *widget)
{
    ListAccessible *list = listening(widget);
    if (!list)
        return;
    tell(list, QAccessible::DescriptionChanged);
    int col = 0;
    int row = 0;
    if (list->source().focusCell(&col, &row)) {
        // The focused cell is renewed so a reader announces it again with the new description.
        list->renew(col, row);
        tellFocus(list);
    }
}

} // namespace AccessibleCells

} // namespace hibi

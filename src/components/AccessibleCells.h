#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace hibi {

// What a widget that paints its cells itself tells a screen reader: its cells,
// what each says and which has the keyboard. Screen readers see such a widget as
// a list whose items are its cells, row by row: a reader speaks the item the
// focus reaches and nothing else (a table's row would be read whole on every
// move up or down). Each cell's name says all of it ("12月14日 月曜日 まる"), so
// no header is needed. The cells are asked when read; nothing is kept per cell
// but their handles. Rows count from 0 below any fixed header row.
class CellSource
{
public:
    virtual int tableColumns() const = 0;
    virtual int tableRows() const = 0;
    virtual QString tableName() const = 0;
    virtual QString tableDescription() const { return QString(); }
    // A cell a reader lists; cells that only repeat another (a row's heading
    // beside the cell that says the whole row) or hold nothing are left out.
    virtual bool cellIsItem(int col, int row) const;
    virtual QString cellName(int col, int row) const = 0;
    virtual QString cellDescription(int col, int row) const;
    virtual bool cellSelected(int col, int row) const;
    // The cell with the keyboard's focus; false for none.
    virtual bool focusCell(int *col, int *row) const;
    // In the widget's own pixels.
    virtual QRect cellBounds(int col, int row) const = 0;

protected:
    ~CellSource() = default;
};

// Screen readers see `widget`, a CellSource, as a list of its cells; called at
// the end of its constructor, when it is one.
void MakeAccessibleCells(QWidget *widget);

// What changed in such a widget, told to screen readers (nothing happens while
// none listens). Readers keep what an item said and speak a changed name only
// when the focus comes to an item they have not met: a changed cell gets a new
// handle, and the focused one is given the focus again, so the change is heard
// at once without moving.
namespace AccessibleCells {
// The keyboard's cell moved; told only while the widget has the focus.
void focusMoved(QWidget *widget);
void cellChanged(QWidget *widget, int col, int row);
// Every cell and the list's name and description may say something new (another
// month): the focus is told by the caller once it has settled.
void allChanged(QWidget *widget);
// The list's description and the focus cell's, which repeats it: the focus cell
// is heard again with it.
void descriptionChanged(QWidget *widget);
} // namespace AccessibleCells

} // namespace hibi

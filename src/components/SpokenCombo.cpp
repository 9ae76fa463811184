/*
 * Installs, once, an accessibility factory that gives each flagged, non-editable combo box a
 * ComboAccessible, which reports the chosen item's spoken text both as its Value and through a
 * read-only text interface. MakeSpokenCombo sets the flag and discards any interface already
 * cached for the box, so that the next query reaches the factory. Each index change calls
 * tellValue, which throws the cached interface away and sends a Focus event, so the reader meets a
 * new object and speaks its value. That happens only while a reader is active, the box has the
 * focus and its list is closed.
 */
#include "components/SpokenCombo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>

namespace hibi {

namespace {

// Name of the dynamic property that marks a box; comboFactory answers only for boxes where it is
// true.
const char kSpoken[] = "hibiSpokenCombo";

class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return value();
        return QAccessibleWidget::text(t);
    }
    // What the chosen item says to a reader, which may be words for a sign.
    QString value() const
    {
        // Items can carry their own reader text in Qt::AccessibleTextRole; when that is empty, the
        // shown text is used. An item shown as a sign with the text "まる" in that role is read as
        // "まる".
        const QString spoken = box()->currentData(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? box()->currentText() : spoken;
    }

    // The open list is the one child, as with Qt's own.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // Index 0 maps to the view's own interface; any other index, or a box without a view,
        // gives nothing.
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Expandable always, expanded only while the list is visible, and read-only because the
        // factory never builds this for an editable box.
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        s.readOnly = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Handing out this object as the text interface is what lets readers that ask for text
        // hear the value.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The value, read as text.
    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return int(value().size()); }
    // The value has no selection, cursor or geometry: selections are empty, the setters do nothing
    // and no point maps to an offset.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        // One attribute run, with no attributes, covers the whole value.
        return QString();
    }
};

QAccessibleInterface *comboFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    // Returning nullptr leaves the object to Qt's own factories, including for unflagged or
    // editable boxes.
    if (!box || !box->property(kSpoken).toBool() || box->isEditable())
        return nullptr;
    return new ComboAccessible(box);
}

// The reader meets the box as a new object with the focus and speaks it whole.
void tellValue(QComboBox *box)
{
    // The open list speaks its own items, so nothing is told while it is shown.
    if (!QAccessible::isActive() || !box->hasFocus() || box->view()->isVisible())
        return;
    // Deleting the cached interface makes the next query build a new one with a new id.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(box))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent focus(box, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace

void MakeSpokenCombo(QComboBox *box)
{
    // The function-local static runs the installation only on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(comboFactory);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(kSpoken, true);
    // An interface built before the flag was set is Qt's own and stays cached. Deleting it sends
    // the next query through comboFactory; an existing ComboAccessible is kept.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(box);
        early && !dynamic_cast<ComboAccessible *>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    // With the box as context, the connection goes away with the box.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { tellValue(box); });
}

} // namespace hibi

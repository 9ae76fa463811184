/*
 * Gives flagged combo boxes and date fields a FieldAccessible, whose value() serves both as the
 * Value text and as a read-only text interface. makeSpoken installs the shared factory on its
 * first call, sets the flag and discards a cached interface that is not a FieldAccessible.
 * TellValueChanged replaces a focused field's cached interface and sends a Focus event, so the
 * reader speaks the field anew. MakeSpokenCombo and MakeSpokenDate connect their value-change
 * signals to it; the combo box skips this while its list is open.
 */
#include "components/SpokenField.h"

#include "calendar/SpokenDay.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDateEdit>

namespace hibi {

namespace {

// Dynamic property that fieldFactory checks before building any interface.
const char kSpoken[] = "hibiSpokenField";

// A field whose value reads as a line of text, which readers speak after its name.
class FieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    FieldAccessible(QWidget *field, QAccessible::Role role) : QAccessibleWidget(field, role) {}

    // Each field kind supplies the one line of text read as its value.
    virtual QString value() const = 0;

    QString text(QAccessible::Text t) const override
    {
        // Only the Value text is replaced; name, description and the rest come from
        // QAccessibleWidget.
        return t == QAccessible::Value ? value() : QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Readers asking for the text interface get value() through the members below.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface exposes value() alone: mid() clips out-of-range ends, and the count is
    // its length.
    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return int(value().size()); }
    // No selection, cursor or character geometry exists. The getters report none, the setters do
    // nothing, and offsetAtPoint gives -1.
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
        // A single run with no attributes spans the whole value.
        return QString();
    }
};

class ComboAccessible : public FieldAccessible
{
public:
    explicit ComboAccessible(QComboBox *box) : FieldAccessible(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    // What the chosen item says to a reader, which may be words for a sign.
    QString value() const override
    {
        // The item's AccessibleTextRole text wins; an empty one falls back to the shown text.
        const QString spoken = box()->currentData(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? box()->currentText() : spoken;
    }
    // The open list is the one child, as with Qt's own.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        // Child 0 is the view's interface; any other index has none.
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded only while the drop-down list is shown; always expandable and read-only.
        s.expanded = box()->view()->isVisible();
        s.readOnly = true;
        return s;
    }
};

class DateAccessible : public FieldAccessible
{
public:
    explicit DateAccessible(QDateEdit *field) : FieldAccessible(field, QAccessible::SpinBox) {}

    QString value() const override
    {
        // dayOfWeek gives 1 for Monday to 7 for Sunday, so % 7 turns Sunday into 0 and leaves the
        // others unchanged. 11 December 2026, a Friday, gives 5 and reads "2026年12月11日" followed
        // by that weekday's name.
        const QDate date = static_cast<QDateEdit *>(widget())->date();
        return QStringLiteral("%1年%2月%3日 %4")
                .arg(date.year())
                .arg(date.month())
                .arg(date.day())
                .arg(WeekdayName(date.dayOfWeek() % 7));
    }
    // With no children, the inner text box and the pop-up calendar are not listed to readers.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *fieldFactory(const QString &, QObject *object)
{
    // Unflagged objects, and a null one, are left to Qt's factories.
    if (!object || !object->property(kSpoken).toBool())
        return nullptr;
    if (auto *box = qobject_cast<QComboBox *>(object))
        return box->isEditable() ? nullptr : new ComboAccessible(box);
    if (auto *date = qobject_cast<QDateEdit *>(object))
        return new DateAccessible(date);
    return nullptr;
}

// Shared setup for both field kinds; installing the factory before setting the flag means the flag
// is never seen without the factory in place.
void makeSpoken(QWidget *field)
{
    static const bool installed = [] {
        QAccessible::installFactory(fieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
    field->setProperty(kSpoken, true);
    // One asked for before is Qt's own, and would stay.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(field);
        early && !dynamic_cast<FieldAccessible *>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

} // namespace

// The reader meets the field as a new object with the focus and speaks it whole.
void TellValueChanged(QWidget *field)
{
    // Without an active reader or the focus there is no one to tell, and no interface is touched.
    if (!QAccessible::isActive() || !field->hasFocus())
        return;
    // The replaced interface gets a new id, so the Focus event reads as a new object.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(field))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent focus(field, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void MakeSpokenCombo(QComboBox *box)
{
    makeSpoken(box);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
        if (!box->view()->isVisible())   // the open list speaks its own items
            TellValueChanged(box);
    });
}

void MakeSpokenDate(QDateEdit *field)
{
    makeSpoken(field);
    // Every date change is told, whether it comes from a key or a step.
    QObject::connect(field, &QDateEdit::dateChanged, field, [field] { TellValueChanged(field); });
}

} // namespace hibi

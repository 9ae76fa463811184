#pragma once

class QComboBox;
class QDateEdit;
class QWidget;

namespace hibi {

// Fields a screen reader speaks with their value: when they get the focus and
// whenever a key changes the value while they have it. Readers ask a list box
// for its chosen item through an interface Qt's lack here, and drop the
// value-change notices Qt sends; so these fields tell their value as their text,
// and a changed value comes to the reader as the field focused anew.

// A closed drop-down list: "データ 日記 コンボボックス". Editable boxes keep
// what Qt gives them.
void MakeSpokenCombo(QComboBox *box);

// A date field, one value said in words ("日付 2026年12月11日 金曜日"), without
// the parts Qt lists inside it (its text box, its hidden pop-up calendar).
void MakeSpokenDate(QDateEdit *field);

// Any field whose value changed while it has the focus, told the same way: the
// reader meets it anew and speaks it whole (a read-only number a spinner beside
// it steps). Nothing happens while no reader listens.
void TellValueChanged(QWidget *field);

} // namespace hibi

#pragma once

class QComboBox;

namespace hibi {

// A closed drop-down list that a screen reader speaks with its value: when it
// gets the focus ("データ 日記 コンボボックス") and whenever Up, Down or a typed
// letter changes the value while it has the focus. Readers ask a list box for
// its chosen item through an interface Qt's list boxes lack here, and drop the
// value-change notice Qt sends; so the box tells its value as its text, and a
// changed value comes to the reader as the box focused anew. Editable boxes keep
// what Qt gives them.
void MakeSpokenCombo(QComboBox *box);

} // namespace hibi

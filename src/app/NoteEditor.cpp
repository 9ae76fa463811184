/*
 * A modal dialog for editing one day's note in a plain text box, with OK, clear and cancel
 * buttons. The text passed in is kept so that reject can tell whether anything was changed. The
 * caller reads note() after the dialog is accepted. Clearing empties the box and then accepts, so
 * note() returns empty. Esc and the title bar close go through the overridden reject, which asks
 * before discarding changed text, whereas the cancel button skips that question.
 */
#include "app/NoteEditor.h"

#include "components/Look.h"
#include "components/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace hibi {

TNoteEditor::TNoteEditor(const QString &calendar, const QString &day, const QString &note, QWidget *parent)
    : QDialog(parent), m_original(note)
{
    setObjectName(QStringLiteral("NoteEditor"));
    setWindowTitle(QStringLiteral("メモ - %1 - %2").arg(calendar, day));
    setFont(PixelFont(12));

    // The &M mnemonic together with setBuddy moves focus to the text box on Alt+M.
    lblday = new QLabel(QStringLiteral("%1のメモ(&M):").arg(day), this);
    lblday->setObjectName(QStringLiteral("lblday"));
    memnote = new QPlainTextEdit(note, this);
    memnote->setObjectName(QStringLiteral("memnote"));
    memnote->setAccessibleName(QStringLiteral("%1のメモ").arg(day));
    // Tab moves focus to the next widget rather than typing a tab, and Enter starts a new line.
    memnote->setTabChangesFocus(true);
    memnote->setFont(PixelFont(16));
    lblday->setBuddy(memnote);

    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setToolTip(QStringLiteral("Ctrl+Enter"));
    btnok->setAutoDefault(true);   // Enter on the focused button presses it
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    btnclear = new QPushButton(QStringLiteral("メモを消す(&D)"), this);
    btnclear->setObjectName(QStringLiteral("btnclear"));
    btnclear->setAutoDefault(true);
    // A note that is already empty has nothing to clear.
    btnclear->setEnabled(!note.isEmpty());
    connect(btnclear, &QPushButton::clicked, this, [this] {
        // The box is emptied before accepting, so the caller sees an empty note().
        memnote->clear();
        accept();
    });
    btncancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setAutoDefault(true);
    // The button says what it does: nothing is kept, nothing asked.
    connect(btncancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Return on the main keyboard and Enter on the keypad are different keys, so each needs its
    // own shortcut.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnclear);
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblday);
    layout->addWidget(memnote);
    layout->addLayout(buttons);
    resize(340, 220);
    // The cursor starts after the existing text, ready for adding to it.
    memnote->moveCursor(QTextCursor::End);
    memnote->setFocus();
}

QString TNoteEditor::note() const
{
    // Blank lines around the text are no part of it.
    return memnote->toPlainText().trimmed();
}

void TNoteEditor::reject()
{
    // Both sides are trimmed, so adding or removing only surrounding blank lines or spaces counts
    // as no change and closes without a question.
    if (memnote->toPlainText().trimmed() == m_original.trimmed()) {
        QDialog::reject();
        return;
    }
    // Yes keeps the text through accept, No closes without saving, and Cancel leaves the dialog
    // open with focus back in the text.
    switch (MessageBoxes::questionYesNoCancel(this, QStringLiteral("入力したメモを残しますか？"))) {
    case MessageBoxes::Answer::Yes: accept(); break;
    case MessageBoxes::Answer::No: QDialog::reject(); break;
    case MessageBoxes::Answer::Cancel: memnote->setFocus(); break;
    }
}

} // namespace hibi

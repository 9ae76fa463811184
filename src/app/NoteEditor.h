#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace hibi {

// The note of one day of one calendar: a few lines of any text. OK keeps what is
// typed (an empty text takes the note away), "メモを消す" takes it away at once,
// Cancel changes nothing. Ctrl+Enter is OK, as Enter starts a new line. Esc (or
// the title bar's close) on changed text asks whether to keep it first.
class TNoteEditor : public QDialog
{
    Q_OBJECT

public:
    // `calendar` names the calendar, `day` the day with its year.
    TNoteEditor(const QString &calendar, const QString &day, const QString &note, QWidget *parent = nullptr);

    QString note() const;

public slots:
    void reject() override;

private:
    QString m_original;
    QLabel *lblday;
    QPlainTextEdit *memnote;
    QPushButton *btnok;
    QPushButton *btnclear;
    QPushButton *btncancel;
};

} // namespace hibi

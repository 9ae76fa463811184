#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace hibi {

// The print preview: the page as the printer will get it beside a column of
// ordinary controls, in the order Tab visits them: what to print
// (`cboxprintrange`, which has the focus when the window opens), 印刷 (Qt's
// print dialog, then the page on the printer), ページ設定, the paper upright or
// on its side, the zoom, 閉じる (or Esc). Each has a mnemonic and a name a
// screen reader says; the page area is named too, and comes last, for the
// arrow keys to scroll a page zoomed larger than the window.
class PrintPreview : public QDialog
{
    Q_OBJECT

public:
    // `ranges`: the captions of what can be printed, the first chosen.
    PrintPreview(QPrinter *printer, const QStringList &ranges, QWidget *parent = nullptr);

    // The index of the range chosen.
    int range() const;
    QPrintPreviewWidget *pages() const { return m_pages; }

    // Draws the page again, as the printer would now get it.
    void updatePages();
    // The print dialog; when it is accepted, the page on the printer, and the
    // preview is accepted.
    void print();
    void pageSetup();

signals:
    // The page on `printer`: the preview's, and the real one when printing.
    void paintRequested(QPrinter *printer);
    void rangeChanged(int index);

private:
    void setOrientation(QPageLayout::Orientation orientation);
    void showOrientation();
    void zoomChosen();

    QPrinter *m_printer;
    QComboBox *cboxprintrange;
    QPushButton *btnprint;
    QPushButton *btnpagesetup;
    QPushButton *btnportrait;
    QPushButton *btnlandscape;
    QComboBox *cboxzoom;
    QPushButton *btnclose;
    QPrintPreviewWidget *m_pages;
};

} // namespace hibi

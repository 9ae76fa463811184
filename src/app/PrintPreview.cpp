/*
 * Builds a modal print preview: a column of controls beside a QPrintPreviewWidget that draws pages
 * on the printer passed in, which is the only state the dialog, the preview, the print dialog and
 * the page setup dialog share. The preview's page requests are re-emitted as this dialog's
 * paintRequested, so the owner draws both the preview and the real print. A change of range is
 * re-emitted as rangeChanged, and the owner calls updatePages to redraw. Orientation changes go
 * through the preview widget, then showOrientation reads the printer's layout back into the two
 * checkable buttons. The zoom list stores a negative value for each fit mode and a positive value
 * for a percent.
 */
#include "app/PrintPreview.h"

#include "components/Look.h"
#include "components/SpokenField.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

namespace hibi {

namespace {

// The zoom's entries: a whole page, the page's width, or a size in percent.
constexpr int kFitPage = -1;
// Both fit values are negative, so no percent entry can equal them, and zoomChosen tells the cases
// apart by value alone.
constexpr int kFitWidth = -2;

// Parented to the given widget, so the dialog owns and deletes the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &spoken)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // A reader would say the mnemonic's letter and the dots with the caption.
    b->setAccessibleName(spoken);
    return b;
}

// A list box's caption: its mnemonic, and the name a reader gives the box.
QLabel *makeCaption(QWidget *parent, const QString &caption, const QString &spoken, QWidget *buddy)
{
    auto *l = new QLabel(caption, parent);
    l->setAccessibleName(spoken);
    // Pressing the caption's mnemonic moves the focus to its buddy list box.
    l->setBuddy(buddy);
    return l;
}

} // namespace

PrintPreview::PrintPreview(QPrinter *printer, const QStringList &ranges, QWidget *parent)
    : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setFont(PixelFont(12));

    // Made in the order Tab takes: the focus chain follows it.
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("pnlcontrols"));
    cboxprintrange = new QComboBox(side);
    cboxprintrange->setObjectName(QStringLiteral("cboxprintrange"));
    // Entries keep the order of `ranges`, so range() returns an index into that list; the first is
    // current because it is added first.
    cboxprintrange->addItems(ranges);
    cboxprintrange->setAccessibleName(QStringLiteral("印刷する範囲"));
    QLabel *rangeCaption = makeCaption(side, QStringLiteral("印刷する範囲(&H):"), QStringLiteral("印刷する範囲"), cboxprintrange);

    btnprint = makeButton(side, "btnprint", QStringLiteral("印刷(&P)..."), QStringLiteral("印刷"));
    // Enter in the dialog presses 印刷.
    btnprint->setDefault(true);
    btnpagesetup = makeButton(side, "btnpagesetup", QStringLiteral("ページ設定(&U)..."), QStringLiteral("ページ設定"));
    btnpagesetup->setAccessibleDescription(QStringLiteral("用紙の大きさと余白"));

    auto *orientationBox = new QGroupBox(QStringLiteral("用紙の向き"), side);
    orientationBox->setObjectName(QStringLiteral("grporientation"));
    btnportrait = makeButton(orientationBox, "btnportrait", QStringLiteral("縦(&T)"), QStringLiteral("縦"));
    btnportrait->setAccessibleDescription(QStringLiteral("用紙を縦長に使う"));
    btnlandscape = makeButton(orientationBox, "btnlandscape", QStringLiteral("横(&Y)"), QStringLiteral("横"));
    btnlandscape->setAccessibleDescription(QStringLiteral("用紙を横長に使う"));
    // Pressed is the orientation in effect. Not a group, whose buttons Tab
    // would reach one of only.
    btnportrait->setCheckable(true);
    btnlandscape->setCheckable(true);

    cboxzoom = new QComboBox(side);
    cboxzoom->setObjectName(QStringLiteral("cboxzoom"));
    // Each entry's data drives zoomChosen: "150%" carries 150, which becomes a zoom factor of 1.5.
    cboxzoom->addItem(QStringLiteral("ページ全体"), kFitPage);
    cboxzoom->addItem(QStringLiteral("幅に合わせる"), kFitWidth);
    for (int percent : {50, 75, 100, 150, 200})
        cboxzoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    cboxzoom->setAccessibleName(QStringLiteral("倍率"));
    QLabel *zoomCaption = makeCaption(side, QStringLiteral("倍率(&Z):"), QStringLiteral("倍率"), cboxzoom);

    btnclose = makeButton(side, "btnclose", QStringLiteral("閉じる(&C)"), QStringLiteral("閉じる"));

    m_pages = new QPrintPreviewWidget(printer, this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setAccessibleName(QStringLiteral("印刷されるページ"));
    // Matches the first zoom entry, which is the current one when the dialog opens.
    m_pages->setZoomMode(QPrintPreviewWidget::FitInView);
    // The page is a picture: its view takes the focus from a click, or from
    // Tab after every control, to scroll with the arrow keys.
    for (QWidget *view : m_pages->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        view->setAccessibleName(QStringLiteral("印刷されるページ"));
        view->setAccessibleDescription(QStringLiteral("矢印キーでスクロール"));
    }

    auto *orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(btnportrait);
    orientationRow->addWidget(btnlandscape);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rangeCaption);
    column->addWidget(cboxprintrange);
    column->addSpacing(10);
    column->addWidget(btnprint);
    column->addWidget(btnpagesetup);
    column->addSpacing(6);
    column->addWidget(orientationBox);
    column->addSpacing(6);
    column->addWidget(zoomCaption);
    column->addWidget(cboxzoom);
    column->addStretch();
    column->addWidget(btnclose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(side);
    // The stretch factor of 1 gives any extra width to the pages; the control column keeps its
    // size hint.
    layout->addWidget(m_pages, 1);

    // The preview emits this both for its own drawing and from print(), with the printer to draw
    // on.
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paintRequested);
    connect(cboxprintrange, &QComboBox::currentIndexChanged, this, &PrintPreview::rangeChanged);
    connect(btnprint, &QPushButton::clicked, this, &PrintPreview::print);
    connect(btnpagesetup, &QPushButton::clicked, this, &PrintPreview::pageSetup);
    connect(btnportrait, &QPushButton::clicked, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(btnlandscape, &QPushButton::clicked, this, [this] { setOrientation(QPageLayout::Landscape); });
    // activated fires only on the user's choice, and also when the same entry is chosen again, so
    // that entry's zoom is applied again.
    connect(cboxzoom, &QComboBox::activated, this, &PrintPreview::zoomChosen);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);
    MakeSpokenCombo(cboxprintrange);
    MakeSpokenCombo(cboxzoom);

    // The buttons start out showing the orientation the printer already has.
    showOrientation();
    cboxprintrange->setFocus();
    // Room for a whole page beside the controls, inside the screen.
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    resize(QSize(side->sizeHint().width() + 640, 760).boundedTo(room));
}

int PrintPreview::range() const
{
    return cboxprintrange->currentIndex();
}

void PrintPreview::updatePages()
{
    m_pages->updatePreview();
}

// If the print dialog is cancelled, the preview stays open; if it is accepted, the pages go
// through the preview widget, which asks paintRequested to draw on the real printer.
void PrintPreview::print()
{
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_pages->print();
    accept();
}

void PrintPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The paper or its orientation may have changed.
    m_pages->setOrientation(m_printer->pageLayout().orientation());
    m_pages->updatePreview();
    showOrientation();
}

void PrintPreview::setOrientation(QPageLayout::Orientation orientation)
{
    m_pages->setOrientation(orientation);
    showOrientation();
}

void PrintPreview::showOrientation()
{
    // Any orientation other than Landscape shows as portrait.
    const bool landscape = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    btnportrait->setChecked(!landscape);
    btnlandscape->setChecked(landscape);
}

void PrintPreview::zoomChosen()
{
    const int zoom = cboxzoom->currentData().toInt();
    if (zoom == kFitPage) {
        m_pages->fitInView();
    } else if (zoom == kFitWidth) {
        m_pages->fitToWidth();
    } else {
        // A percent entry: 75 gives a factor of 0.75.
        m_pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_pages->setZoomFactor(zoom / 100.0);
    }
}

} // namespace hibi

/*
 * Prints the shown month, or the whole year on one page, through a preview dialog. ofShown copies
 * the calendar's name, year, marks and load state into a PrintedYear, together with lambdas that
 * read layouts and notes later. exec sets up a portrait printer with 15 mm margins and chooses a
 * PDF file when no printer exists or a file was set. The preview then repaints through print
 * whenever the range changes.
 */
#include "app/CalendarPrint.h"

#include "app/MonthView.h"
#include "app/PrintPreview.h"
#include "calendar/Captions.h"
#include "components/MessageBoxes.h"
#include "document/OpenCalendar.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace hibi {

namespace {

QString &outputFile()
{
    // Shared by every CalendarPrint for the whole run; an empty path leaves the output to the
    // chosen printer or to a suggested PDF.
    static QString path;
    return path;
}

// Where a PDF goes when there is no printer to offer: the documents folder.
QString suggestedPdf(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If the documents location is not an existing folder, which includes an empty path, the home
    // folder is used instead, e.g. giving ~/name.pdf.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

CalendarPrint::CalendarPrint(const PrintPages &pages, PrintedYear year, int month)
    : m_pages(pages), m_year(std::move(year)), m_month(month)
{
}

CalendarPrint CalendarPrint::ofShown(const OpenCalendar &calendar, const MonthView &view, const Appearance &look)
{
    PrintedYear year;
    year.calendarName = calendar.CurrentCalendarName();
    year.year = calendar.DisplayYear();
    year.marks = calendar.YearMarks();
    year.loaded = calendar.yearLoaded();
    // These lambdas hold references to view and calendar, so the returned CalendarPrint must not
    // outlive either of them.
    year.layoutOf = [&view](int y, int m) { return view.layoutOf(y, m); };
    year.noteOf = [&calendar](int y, int m, int d) { return calendar.noteOf(y, m, d); };
    return CalendarPrint(PrintPages(view.cellPainter(), look), std::move(year), calendar.DisplayMonth());
}

void CalendarPrint::setOutputFile(const QString &path)
{
    outputFile() = path;
}

bool CalendarPrint::print(QPrinter &printer, Range range) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter starts at the corner of the printable area, inside the margins.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    if (range == Range::Year)
        m_pages.paintYear(painter, page, m_year);
    else
        m_pages.paintMonth(painter, page, m_year, m_month);
    return painter.end();
}

void CalendarPrint::exec(QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const QString monthName = PrintPages::monthTitle(m_year, m_month);
    const QString yearName = PrintPages::yearTitle(m_year);
    printer.setDocName(monthName);
    // A file set by setOutputFile always wins and forces PDF output.
    if (!outputFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile());
    } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Without any printer, giving a name ending in .pdf makes QPrinter switch to PDF output,
        // and the range handler below relies on that.
        printer.setOutputFileName(suggestedPdf(monthName));
    }

    // The ranges' captions in Range's order.
    PrintPreview preview(&printer,
                         {QStringLiteral("月（%1）").arg(YearMonthText(m_year.year, m_month)),
                          QStringLiteral("年（%1年の12か月を1ページに）").arg(m_year.year)},
                         parent);
    preview.setWindowTitle(QStringLiteral("印刷 - %1").arg(m_year.calendarName));
    // preview.range() is an index into the captions list above, month first and year second, and
    // is cast straight to Range.
    auto range = [&preview] { return Range(preview.range()); };

    // The handlers capture locals by reference; preview is declared after them and destroyed
    // first, so the handlers never outlive them.
    QObject::connect(&preview, &PrintPreview::paintRequested, &preview, [&](QPrinter *target) {
        if (!print(*target, range()))
            MessageBoxes::error(&preview, target->outputFormat() == QPrinter::PdfFormat
                                                  ? QStringLiteral("PDF ファイル「%1」を書き出せませんでした。")
                                                            .arg(QDir::toNativeSeparators(target->outputFileName()))
                                                  : QStringLiteral("印刷を始められませんでした。"));
    });
    QObject::connect(&preview, &PrintPreview::rangeChanged, &preview, [&] {
        const bool year = range() == Range::Year;
        printer.setDocName(year ? yearName : monthName);
        // Only a suggested PDF name follows the range; a file given by setOutputFile is kept as it
        // is.
        if (outputFile().isEmpty() && printer.outputFormat() == QPrinter::PdfFormat)
            printer.setOutputFileName(suggestedPdf(year ? yearName : monthName));
        // This makes the preview ask again through paintRequested, which now paints the new range.
        preview.updatePages();
    });
    // A page printed into a file: say where it went.
    if (preview.exec() == QDialog::Accepted && printer.outputFormat() == QPrinter::PdfFormat
        && !printer.outputFileName().isEmpty() && QFileInfo::exists(printer.outputFileName()))
        MessageBoxes::information(parent, QStringLiteral("PDF ファイルを保存しました:\n%1")
                                                  .arg(QDir::toNativeSeparators(printer.outputFileName())));
}

} // namespace hibi

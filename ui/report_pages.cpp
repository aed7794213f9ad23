/*
 * Works out the printed pages as plain data first and paints them afterwards. LayoutReportPages
 * splits one report into pages; LayoutDocumentPages joins the pages of several reports and writes
 * their headers again, because the total is known only once every report is laid out. PrintReports
 * then draws that result without deciding any page break itself. The metrics and the page size
 * must be in the same unit, which for printing is the printer's own.
 */
#include "report_pages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "display_list_painter.h"
#include "print_text.h"

QString RunningHeader(const TPrintedReport& report, int page, int pages) {
    QString header = report.Identifier.isEmpty()
                         ? QStringLiteral("Unnamed case")
                         : QStringLiteral("Case %1").arg(report.Identifier);
    if (!report.SessionDate.isEmpty()) {
        header += QStringLiteral(" | session %1").arg(report.SessionDate);
    }
    // The numbers are filled in before this part is joined to header, so an identifier that
    // happens to contain "%1" is printed as it stands.
    return header + QStringLiteral(" | page %1 of %2").arg(page).arg(pages);
}

std::vector<TReportPage> LayoutReportPages(const TPrintedReport& report,
                                           const QFontMetricsF& metrics, QSizeF page) {
    const qreal lineHeight = metrics.lineSpacing();
    // The header's line and a blank line above the report on every page.
    const qreal bodyTop = 2 * lineHeight;
    std::vector<TReportPage> pages(1);
    pages.back().FirstBaseline = bodyTop + metrics.ascent();
    qreal top = bodyTop;
    for (const QString& line : report.Lines) {
        for (const QString& piece : PrintedPieces(line, metrics, page.width())) {
            // With a line height of 10 and a page 100 high, bodyTop is 20 and the lines start at
            // 20, 30 up to 90, eight to a page; the ninth would end at 110 and opens a new page.
            // The test top > bodyTop lets a page too low for even one line still take one, so no
            // page is left empty.
            if (top > bodyTop && top + lineHeight > page.height()) {
                pages.emplace_back();
                pages.back().FirstBaseline = bodyTop + metrics.ascent();
                top = bodyTop;
            }
            pages.back().Lines << piece;
            top += lineHeight;
        }
    }
    if (report.Picture && report.Picture->Width > 0 && report.Picture->Height > 0) {
        // Under the report, at most two thirds of the page wide and the
        // page's body high; on a page of its own when it does not fit below
        // the text.
        const TDisplayList& picture = *report.Picture;
        const qreal width = std::min(page.width() * 2 / 3,
                                     (page.height() - bodyTop) * picture.Width / picture.Height);
        const qreal height = width * picture.Height / picture.Width;
        top += lineHeight;
        if (top + height > page.height()) {
            // A page without lines is used for the picture rather than left blank; going back to
            // bodyTop then drops only the gap of one line.
            if (!pages.back().Lines.isEmpty()) {
                pages.emplace_back();
            }
            top = bodyTop;
        }
        pages.back().PictureRect = QRectF(0, top, width, height);
    }
    const int count = static_cast<int>(pages.size());
    for (int k = 0; k < count; ++k) {
        pages[static_cast<std::size_t>(k)].Header = RunningHeader(report, k + 1, count);
    }
    return pages;
}

std::vector<TDocumentPage> LayoutDocumentPages(const std::vector<TPrintedReport>& reports,
                                               const QFontMetricsF& metrics, QSizeF page) {
    std::vector<TDocumentPage> document;
    for (std::size_t k = 0; k < reports.size(); ++k) {
        for (TReportPage& laid : LayoutReportPages(reports[k], metrics, page)) {
            document.push_back({k, std::move(laid)});
        }
    }
    const int count = static_cast<int>(document.size());
    for (int k = 0; k < count; ++k) {
        TDocumentPage& numbered = document[static_cast<std::size_t>(k)];
        // Replaces the count within one report: after a report of two pages, the first page of a
        // three-page report changes from "page 1 of 3" to "page 3 of 5".
        numbered.Page.Header = RunningHeader(reports[numbered.Report], k + 1, count);
    }
    return document;
}

bool PrintReports(QPrinter& printer, const std::vector<TPrintedReport>& reports,
                  const QFont& font) {
    // The margins are set before the width and height are read below, since these give the area
    // inside them.
    SetLeastPageMargins(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const QSizeF page(printer.width(), printer.height());
    bool first = true;
    for (const auto& [index, laid] : LayoutDocumentPages(reports, metrics, page)) {
        if (!first) {
            printer.newPage();
        }
        first = false;
        painter.drawText(QPointF(0, metrics.ascent()), laid.Header);
        qreal baseline = laid.FirstBaseline;
        for (const QString& line : laid.Lines) {
            painter.drawText(QPointF(0, baseline), line);
            baseline += metrics.lineSpacing();
        }
        if (!laid.PictureRect.isEmpty()) {
            painter.save();
            // Picture can be dereferenced without a test: the layout sets a PictureRect only for a
            // report that has one.
            PaintDisplayList(painter, *reports[index].Picture, laid.PictureRect);
            painter.restore();
        }
    }
    return painter.end();
}

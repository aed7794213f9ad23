// The printed form of the results viewer's reports: each report from a new
// page, with a running header on every page that numbers the pages across
// the whole document ("page 3 of 7"), the report's lines, and the picture of
// that report's own analysis under them.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "picture/display_list.h"

class QFontMetricsF;
class QPrinter;

// One report as it is printed.
struct TPrintedReport {
    QString Identifier;  // the case's identifier; empty when it has none
    QString SessionDate; // "YYYY-MM-DD"; empty when the report has no case
    QStringList Lines;   // the case's header line, then the report's lines
    std::optional<TDisplayList> Picture; // the picture of the report's analysis
};

// One laid-out page of a report, in the coordinates of the printable area
// (the origin in its top left corner).
struct TReportPage {
    QString Header;      // "Case ID | session 2026-12-16 | page 1 of 2"
    QStringList Lines;   // the report's printed lines on this page, in order
    qreal FirstBaseline = 0; // the base line of the first of Lines
    QRectF PictureRect;  // where the picture goes; empty when not on this page
};

// The running header of page (counted from 1) of pages.
QString RunningHeader(const TPrintedReport& report, int page, int pages);

// Lays out report on pages of the printable size page (in the units of
// metrics): the running header on the first line of every page, a blank line,
// then the report's lines, each one broken at a word where it is wider than
// the page, and the picture under the last line at two thirds of the page's
// width (smaller when the page is too low for it), on a page of its own when
// it does not fit below the text. At least one page.
std::vector<TReportPage> LayoutReportPages(const TPrintedReport& report,
                                           const QFontMetricsF& metrics, QSizeF page);

// The pages of reports printed one after another, each from a new page, as
// LayoutReportPages lays each out, with the headers numbering the pages
// across them all; Report is the index in reports of each page's report.
struct TDocumentPage {
    std::size_t Report = 0;
    TReportPage Page;
};
std::vector<TDocumentPage> LayoutDocumentPages(const std::vector<TPrintedReport>& reports,
                                               const QFontMetricsF& metrics, QSizeF page);

// Prints reports on printer in font as laid out by LayoutDocumentPages,
// within margins of at least 15 mm. False when the print job could not be
// started.
bool PrintReports(QPrinter& printer, const std::vector<TPrintedReport>& reports,
                  const QFont& font);

// The printed pages of a report: how many pages a report takes, the running
// header of each, every line printed once in order and never broken inside a
// word, and the report's own picture under its last line or on a page of its
// own.
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "print_text.h"
#include "report_pages.h"

namespace {

// A page lines high and columns wide in the font's own units.
QSizeF PageOf(const QFontMetricsF& metrics, qreal lines, int columns) {
    return QSizeF(metrics.horizontalAdvance(QString(columns, QLatin1Char('0'))),
                  lines * metrics.lineSpacing());
}

QStringList Numbered(int count) {
    QStringList lines;
    for (int k = 1; k <= count; ++k) {
        lines << QStringLiteral("line %1").arg(k);
    }
    return lines;
}

// A picture twice as wide as high.
TDisplayList WidePicture() {
    TDisplayList picture;
    picture.Width = 200;
    picture.Height = 100;
    TPictureItem label;
    label.Kind = pkText;
    label.Points = {{10, 50}};
    label.Text = "picture";
    picture.Items.push_back(label);
    return picture;
}

QStringList AllLines(const std::vector<TReportPage>& pages) {
    QStringList lines;
    for (const TReportPage& page : pages) {
        lines << page.Lines;
    }
    return lines;
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT

    QFont font = FixedPitchFont();

private Q_SLOTS:
    // A page of n lines holds the header, a blank line and n - 2 report
    // lines: the count of pages follows, and each page's header names the
    // case, the session and "page k of m".
    void pagesAndHeaders_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<qreal>("pageLines");
        QTest::addColumn<int>("pages");
        QTest::newRow("one line") << 1 << 10.0 << 1;
        QTest::newRow("exactly one page") << 8 << 10.5 << 1;
        QTest::newRow("one over") << 9 << 10.5 << 2;
        QTest::newRow("several pages") << 25 << 10.5 << 4;
        QTest::newRow("empty report") << 0 << 10.0 << 1;
    }
    void pagesAndHeaders() {
        QFETCH(int, lines);
        QFETCH(qreal, pageLines);
        QFETCH(int, pages);
        const QFontMetricsF metrics(font);
        TPrintedReport report;
        report.Identifier = QStringLiteral("P-17");
        report.SessionDate = QStringLiteral("2026-12-16");
        report.Lines = Numbered(lines);
        const std::vector<TReportPage> laid =
            LayoutReportPages(report, metrics, PageOf(metrics, pageLines, 60));
        QCOMPARE(static_cast<int>(laid.size()), pages);
        for (int k = 0; k < pages; ++k) {
            const TReportPage& page = laid[static_cast<std::size_t>(k)];
            QCOMPARE(page.Header, QStringLiteral("Case P-17 | session 2026-12-16 | page %1 of %2")
                                      .arg(k + 1)
                                      .arg(pages));
            // Below the header's line and a blank line, within the page.
            QVERIFY(page.FirstBaseline > metrics.lineSpacing() * 2);
            QVERIFY(page.FirstBaseline + metrics.lineSpacing() * (page.Lines.size() - 1) <=
                    metrics.lineSpacing() * pageLines);
            QVERIFY(page.PictureRect.isEmpty());
        }
        QCOMPARE(AllLines(laid), report.Lines);

        report.Identifier.clear();
        QVERIFY(LayoutReportPages(report, metrics, PageOf(metrics, pageLines, 60))
                    .front()
                    .Header.startsWith(QStringLiteral("Unnamed case | session ")));
    }

    // A line wider than the page goes on at its last word that fits: every
    // word whole in one piece, every piece within the width, tabs expanded.
    void noBreakInsideAWord() {
        const QFontMetricsF metrics(font);
        const QString line = QStringLiteral(
            "The difference between the patient's standardized scores exceeds what the "
            "population of controls would show, with its interval\tat 95 percent.");
        TPrintedReport report;
        report.Lines = {line};
        for (const int columns : {20, 33, 47, 80}) {
            const std::vector<TReportPage> laid =
                LayoutReportPages(report, metrics, PageOf(metrics, 40, columns));
            const QStringList pieces = AllLines(laid);
            QVERIFY(pieces.size() >= static_cast<int>(line.size()) / columns);
            // The same words in the same order: no word was cut in two (a
            // space where the line breaks goes with the break).
            const QRegularExpression blanks(QStringLiteral("\\s+"));
            QCOMPARE(pieces.join(' ').split(blanks, Qt::SkipEmptyParts),
                     line.split(blanks, Qt::SkipEmptyParts));
            const qreal width = metrics.horizontalAdvance(QString(columns, QLatin1Char('0')));
            for (const QString& piece : pieces) {
                QVERIFY(metrics.horizontalAdvance(piece.trimmed()) <= width + 0.01);
            }
        }
    }

    // A tab goes to the next multiple of eight columns.
    void tabsExpanded() {
        const QFontMetricsF metrics(font);
        const qreal wide = metrics.horizontalAdvance(QString(100, QLatin1Char('0')));
        QCOMPARE(PrintedPieces(QStringLiteral("ab\tc"), metrics, wide),
                 QStringList{QStringLiteral("ab      c")});
        QCOMPARE(PrintedPieces(QStringLiteral("abcdefgh\tc\td"), metrics, wide),
                 QStringList{QStringLiteral("abcdefgh        c       d")});
        QCOMPARE(PrintedPieces(QString(), metrics, wide), QStringList{QString()});
    }

    // The picture goes under the report's last line, two thirds of the page
    // wide; when it does not fit below the text it takes a page of its own,
    // which the headers count.
    void pictureUnderItsReport() {
        const QFontMetricsF metrics(font);
        const QSizeF page = PageOf(metrics, 40, 90);
        TPrintedReport report;
        report.Identifier = QStringLiteral("P-17");
        report.Picture = WidePicture();

        report.Lines = Numbered(3);
        std::vector<TReportPage> laid = LayoutReportPages(report, metrics, page);
        QCOMPARE(laid.size(), std::size_t{1});
        const QRectF below = laid.front().PictureRect;
        QCOMPARE(below.width(), page.width() * 2 / 3);
        QCOMPARE(below.height(), below.width() / 2);
        QVERIFY(below.top() >= laid.front().FirstBaseline + 2 * metrics.lineSpacing());
        QVERIFY(below.bottom() <= page.height());

        // A report that nearly fills its page: the picture on the next one.
        report.Lines = Numbered(36);
        laid = LayoutReportPages(report, metrics, page);
        QCOMPARE(laid.size(), std::size_t{2});
        QVERIFY(laid[0].PictureRect.isEmpty());
        QVERIFY(laid[1].Lines.isEmpty());
        QVERIFY(!laid[1].PictureRect.isEmpty());
        QVERIFY(laid[1].PictureRect.top() >= 2 * metrics.lineSpacing());
        QVERIFY(laid[1].PictureRect.bottom() <= page.height());
        QVERIFY(laid[1].Header.endsWith(QStringLiteral("page 2 of 2")));

        // A page too low for two thirds of its width: the picture fills the
        // body's height instead.
        const QSizeF low = PageOf(metrics, 12, 200);
        report.Lines.clear();
        laid = LayoutReportPages(report, metrics, low);
        QVERIFY(laid.back().PictureRect.width() < low.width() * 2 / 3);
        QVERIFY(laid.back().PictureRect.bottom() <= low.height() + 1e-6);
    }
};

QObject* NewReportPagesTest() {
    return new TestReportPages;
}

#include "report_pages_test.moc"

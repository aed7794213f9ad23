// The windows fit a 1280x1024 screen at scale 2, 640x512 in the windows' own
// units less the window manager's frame: each can be made as narrow as the
// screen, and is then no higher than it, its rows in a column and its long
// captions wrapped; an analysis form then never scrolls sideways.
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "analysis_form.h"
#include "analysis_run.h"
#include "catalogue/analysis_catalogue.h"
#include "ui_test_support.h"

namespace {

// The screen in the windows' units at scale 2, less a window manager's
// frame: a border at the sides and a title bar above.
constexpr int ScreenWidth = 640 - 16;
constexpr int ScreenHeight = 512 - 14;

// Narrows window to the screen's width (or its least, when that is wider)
// and returns its least size there.
QSize LeastAtScreenWidth(QWidget& window) {
    window.resize(std::max(ScreenWidth, window.minimumSizeHint().width()), window.height());
    QCoreApplication::processEvents();
    if (window.layout() != nullptr) {
        window.layout()->activate();
    }
    QCoreApplication::processEvents();
    return window.minimumSizeHint();
}

} // namespace

class TestWindowFit : public TDesktopTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { BeginDesktopTest(); }
    void cleanup() { EndDesktopTest(); }

    void worksheetAndViewerFit() {
        TProgram p;
        p.results.show();
        for (QWidget* window : {static_cast<QWidget*>(&p.worksheet), static_cast<QWidget*>(&p.results)}) {
            const QSize least = LeastAtScreenWidth(*window);
            QVERIFY2(least.width() <= ScreenWidth && least.height() <= ScreenHeight,
                     qPrintable(window->objectName() + QStringLiteral(" %1x%2")
                                                           .arg(least.width())
                                                           .arg(least.height())));
        }
    }

    // A window at its least height grows for the progress panel while it
    // computes, and gives the room back when the run ends, so that on a
    // screen it only just fits its foot stays on the screen.
    void progressPanelGivesItsRoomBack() {
        TProgram p;
        p.worksheet.resize(p.worksheet.width(), p.worksheet.minimumSizeHint().height());
        QCoreApplication::processEvents();
        const int before = p.worksheet.height();
        Fill(p.worksheet, {"100", "15", "50", "10", "0.6", "20", "70", "48"});
        p.worksheet.findChild<QPushButton*>(QStringLiteral("cmdCompute"))->click();
        int tallest = before;
        QVERIFY(QTest::qWaitFor(
            [&] {
                tallest = std::max(tallest, p.worksheet.height());
                return !p.worksheet.Run().Running();
            },
            60'000));
        QVERIFY2(tallest > before, "the window did not grow for the panel");
        QTRY_COMPARE(p.worksheet.height(), before);
    }

    void formsFitWithoutScrollingSideways() {
        TProgram p;
        for (QAction* action : NamedChild<QMenu>(p.worksheet, "mnuAnalysis")->actions()) {
            action->trigger();
            auto* form = p.worksheet.findChild<TAnalysisForm*>(action->objectName());
            if (form == nullptr) {
                continue; // the worksheet's own analysis
            }
            const QSize least = LeastAtScreenWidth(*form);
            QVERIFY2(least.width() <= ScreenWidth && least.height() <= ScreenHeight,
                     qPrintable(action->objectName()));
            form->resize(ScreenWidth, ScreenHeight);
            QCoreApplication::processEvents();
            const QScrollBar* sideways =
                NamedChild<QScrollArea>(*form, "inputs")->horizontalScrollBar();
            QVERIFY2(sideways->maximum() == 0,
                     qPrintable(action->objectName() + QStringLiteral(" scrolls %1 sideways")
                                                           .arg(sideways->maximum())));
            form->hide();
        }
    }

    // At a window's least width the case's identifier, session and notes
    // keep their labels and fields whole: none narrower than its least,
    // none over another, all within the window.
    void caseBarKeepsItsPartsWhole() {
        TProgram p;
        QList<QWidget*> windows{&p.worksheet};
        for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
            if (entry.Name != "dissociation") {
                windows << p.worksheet.AnalysisForm(entry.Name);
            }
        }
        for (QWidget* window : windows) {
            window->show();
            for (const int width : {window->minimumSizeHint().width(), ScreenWidth}) {
                window->resize(std::max(width, window->minimumSizeHint().width()),
                               window->height());
                QCoreApplication::processEvents();
                window->layout()->activate();
                QCoreApplication::processEvents();
                const QWidget* bar = nullptr;
                for (const QWidget* candidate : window->findChildren<QWidget*>("caseBar")) {
                    bar = candidate->window() == window ? candidate : bar;
                }
                QVERIFY(bar != nullptr);
                const QString where = window->windowTitle() + QStringLiteral(" at %1").arg(width);
                QVERIFY2(bar->width() <= window->width(), qPrintable(where));

                const QList<QWidget*> parts =
                    bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                for (const QWidget* part : parts) {
                    const int least =
                        std::max(part->minimumSizeHint().width(), part->minimumWidth());
                    QVERIFY2(part->width() >= least && part->geometry().right() < bar->width(),
                             qPrintable(where + QStringLiteral(": ") + part->objectName()));
                    for (const QWidget* other : parts) {
                        QVERIFY2(other == part || !part->geometry().intersects(other->geometry()),
                                 qPrintable(where + QStringLiteral(": ") + part->objectName() +
                                            QStringLiteral(" over ") + other->objectName()));
                    }
                }
            }
            window->hide();
        }
    }
};

QObject* NewWindowFitTest() {
    return new TestWindowFit;
}

#include "window_fit_test.moc"

/*
 * Builds the Help menu and the texts its entries show. Each text comes from a function without
 * arguments, and AddHelpMenu hands those functions to the entries as pointers. Choosing an entry
 * calls its function at that moment and passes the result to the platform's information message,
 * with the worksheet or other given widget as parent. No text is kept between uses.
 */
#include "help_menu.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include "Metrics_Papers.h"
#include "platform_services.h"
#include "tarvelin_version.h"

QString ReadingTheReportText() {
    // Fixed wording: nothing here reads the report or its figures, so a change to the report's
    // order, tests or conclusions has to be carried into this text by hand. The percent signs stay
    // literal because no arg() is applied to the string.
    return QStringLiteral(
        "Each Compute appends one report to the results viewer, after a rule when the viewer "
        "already holds text; the viewer opens at the start of the newest report.\n\n"
        "The report first repeats the control sample's statistics and the patient's scores as "
        "they were typed, with your notes.\n\n"
        "For each task it gives the modified t test for a deficit: t, its degrees of freedom "
        "(the control sample size less one) and the one-tailed p value, then the percentage of "
        "the control population expected to score below the patient with its 95% interval.\n\n"
        "For the two tasks together it gives the patient's standardized scores (z), the "
        "Bayesian standardized difference test (its p value and the percentage of controls "
        "expected to show a more extreme difference, with its 95% credible interval) and, under "
        "the combined criteria, the revised standardized difference test.\n\n"
        "Last, it names the conclusion: a strong dissociation (a deficit on both tasks), a "
        "dissociation that is putatively classical (a deficit on one task), or no dissociation, "
        "and marks the results the conclusion rests on.\n\n"
        "The picture beside the report shows the newest case: for each task the controls' "
        "distribution with the patient's score marked and the area below it shaded, and the "
        "controls' 95% ellipse in standardized scores with the patient's point.");
}

QString MethodsText() {
    // The rule in the last paragraph needs both parts. As worded, a difference test at p = 0.03
    // with deficit tests at 0.01 and 0.20 meets it, while a difference test at 0.06 does not,
    // whatever the deficit tests give.
    return QStringLiteral(
        "The deficit test compares the patient's score with the control sample's mean, "
        "treating the controls' statistics as estimates (a t test on the control sample size "
        "less one degrees of freedom); its interval comes from the non-central t "
        "distribution.\n\n"
        "The Bayesian standardized difference test draws the controls' covariance matrix from "
        "its posterior distribution (a Wishart distribution) many times and gives the share of "
        "the population whose standardized difference is more extreme than the patient's. The "
        "revised standardized difference test is its frequentist counterpart.\n\n"
        "A dissociation requires p < 0.05 on the difference test and on at least one deficit "
        "test.");
}

QString SavedDataText() {
    return QStringLiteral(
               "At each Compute the program saves the texts of all eight fields (the control "
               "sample's six values and the patient's two scores) in the file\n\n%1\n\nAt the "
               "next start the six control values come back; the patient's scores stay in the "
               "file but are not shown. Clear Data deletes the file. An installed program keeps "
               "the file in your own data folder; a program run from its build or a portable "
               "folder keeps it beside itself.")
        .arg(QDir::toNativeSeparators(ControlDataPath()));
}

QString AboutText() {
    return QStringLiteral("Tarvelin %1\n\nBayesian criteria for dissociations in single-case "
                          "studies.\n\nCopyright The Tarvelin authors. Free software under the MIT "
                          "licence; it comes with no warranty.")
        .arg(QStringLiteral(TARVELIN_VERSION));
}

QMenu* AddHelpMenu(QMenuBar* bar, QWidget* parent) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    // Takes the text as a function pointer, not as a finished string, so the text is built when
    // the entry is chosen and not when the menu is made. The action is returned so that a caller
    // can add to it, as the first entry does with its shortcut.
    const auto add = [&](const QString& caption, const QString& title, QString (*text)()) {
        QAction* action = help->addAction(caption);
        // The title serves twice, as the object name by which the action can be found and as the
        // message's title, so rewording it changes both.
        action->setObjectName(title);
        QObject::connect(action, &QAction::triggered, parent,
                         [parent, title, text] { Platform().Information(parent, title, text()); });
        return action;
    };
    add(QStringLiteral("&Reading the Report"), QStringLiteral("Reading the report"),
        ReadingTheReportText)
        ->setShortcut(QKeySequence::HelpContents);
    add(QStringLiteral("&Methods"), QStringLiteral("Methods"), MethodsText);
    add(QStringLiteral("&Saved Data"), QStringLiteral("Saved data"), SavedDataText);
    help->addSeparator();
    add(QStringLiteral("&About Tarvelin"), QStringLiteral("About Tarvelin"), AboutText);
    return help;
}

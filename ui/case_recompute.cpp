/*
 * Runs the analyses kept in a case again and reports which results differ. For each analysis
 * RecomputeCase finds the catalogue entry, runs it on the kept inputs and gives old and new values
 * to SameResults, which flattens both trees into maps by full name and compares them.
 * RecomputeSummary turns the resulting list into one message. The case is only read, so its
 * reports and values stay as they are.
 */
#include "case_recompute.h"

#include <QStringList>
#include <cstring>
#include <map>

#include "catalogue/report_line_wrap.h"
#include "analysis/shared/run_context.h"
#include "case/case_header.h"
#include "catalogue/analysis_catalogue.h"

namespace {

// Every value under its full name ("Bsdt.PValue"), groups opened.
void Flatten(const std::vector<TResultValue>& values, const std::string& prefix,
             std::map<std::string, const TResultValue*>& named) {
    // The recursion carries the path along: a group "Bsdt" calls itself with the prefix "Bsdt.",
    // so its member "PValue" is entered as "Bsdt.PValue". An empty group leaves no entry, and a
    // repeated full name keeps the last value. The map points into the vectors passed in, which
    // must stay alive and unchanged while it is used.
    for (const TResultValue& value : values) {
        const std::string name = prefix + value.Key;
        if (value.Kind == TResultKind::Group) {
            Flatten(value.Members, name + ".", named);
        } else {
            named[name] = &value;
        }
    }
}

// Bit for bit, so that a last-digit change counts.
bool SameNumber(double a, double b) {
    // Unlike ==, this treats 0.0 and -0.0 as different, and a NaN as equal to one with the same
    // bits, so a result that was NaN before and still is does not count as changed.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameValue(const TResultValue& a, const TResultValue& b) {
    // A value that changes its kind counts as different even when it reads alike, such as an
    // Integer 3 that is now a Number 3.0.
    if (a.Kind != b.Kind) {
        return false;
    }
    switch (a.Kind) {
    case TResultKind::Number:
        return SameNumber(a.Number, b.Number);
    case TResultKind::Interval:
        return SameNumber(a.Number, b.Number) && SameNumber(a.Upper, b.Upper);
    case TResultKind::Integer:
        return a.Integer == b.Integer;
    case TResultKind::Text:
        return a.Text == b.Text;
    case TResultKind::Flag:
        return a.Flag == b.Flag;
    // Flatten opens groups and never enters one in the map, so this case does not arise from
    // SameResults.
    case TResultKind::Group:
        break;
    }
    return true;
}

} // namespace

bool SameResults(const std::vector<TResultValue>& kept, const std::vector<TResultValue>& rerun) {
    std::map<std::string, const TResultValue*> before;
    std::map<std::string, const TResultValue*> after;
    Flatten(kept, std::string(), before);
    Flatten(rerun, std::string(), after);
    // Only the kept names are walked. Kept A and B against a rerun with A, B and C are the same;
    // against a rerun with A alone they differ, because B is missing.
    for (const auto& [name, value] : before) {
        // The full name is tested, so only a top-level "Version" is passed over; one inside a
        // group is compared like any other value.
        if (name == "Version") {
            continue;
        }
        const auto found = after.find(name);
        if (found == after.end() || !SameValue(*value, *found->second)) {
            return false;
        }
    }
    return true;
}

std::vector<TRecomputed> RecomputeCase(const TPatientCase& patient_case,
                                       const TRunContext& context) {
    std::vector<TRecomputed> recomputed;
    for (const TCaseAnalysis& analysis : patient_case.Analyses) {
        TRecomputed one;
        one.Description = analysis.Description;
        one.Time = analysis.Time;
        const TAnalysisEntry* entry = FindAnalysis(analysis.Entry);
        // An unknown analysis becomes an entry with a reason instead of ending the loop, so the
        // later ones still run.
        if (entry == nullptr) {
            one.Problem = "this version of the program has no analysis \"" + analysis.Entry + "\"";
        } else {
            const TAnalysisOutcome outcome = RunAnalysis(*entry, analysis.Inputs, context);
            switch (outcome.Status) {
            // The report lines matter only when the values agree and the source is not the
            // worksheet. An entry with KeepsReportLines has its kept report compared as stored;
            // for the others the kept report is wrapped first, as the new lines are.
            case TOutcomeStatus::Done:
                // A report kept before long lines were broken at the report
                // width compares as broken: a new line break changes no number.
                one.Changed = !SameResults(analysis.Results, outcome.Values) ||
                              (analysis.Source != "worksheet" &&
                               (entry->KeepsReportLines ? analysis.Report
                                                        : WrapReportLines(analysis.Report)) !=
                                   outcome.ReportLines);
                break;
            case TOutcomeStatus::Cancelled:
                // Leaves the whole function, so a cancelled run returns no partial list.
                throw ERunCancelled();
            // Any other status keeps its message as the problem, and Changed stays false because
            // there are no new values to compare.
            default:
                one.Problem = outcome.Message;
                break;
            }
        }
        recomputed.push_back(one);
    }
    return recomputed;
}

QString RecomputeSummary(const std::vector<TRecomputed>& recomputed) {
    QStringList changed;
    QStringList problems;
    for (const TRecomputed& one : recomputed) {
        // Passing both texts to one arg() call fills the places in a single pass. With chained
        // calls, a "%2" inside a description would be taken for the second place.
        const QString name = QStringLiteral("%1 (analysed %2)")
                                 .arg(QString::fromStdString(one.Description),
                                      QString::fromStdString(TimeOfDay(one.Time)));
        if (!one.Problem.empty()) {
            problems << QStringLiteral("- %1: %2").arg(name, QString::fromStdString(one.Problem));
        } else if (one.Changed) {
            changed << QStringLiteral("- ") + name;
        }
    }
    const qsizetype count = static_cast<qsizetype>(recomputed.size());
    QString text = QStringLiteral("%1 %2 run again with Tarvelin %3")
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("analysis") : QStringLiteral("analyses"))
                       .arg(QString::fromStdString(ProgramVersion()));
    if (changed.isEmpty() && problems.isEmpty()) {
        return text + QStringLiteral(": no number changed.");
    }
    text += QLatin1Char('.');
    // Here at least one list has entries. If nothing changed, there are problems, which is why the
    // sentence speaks only of those that ran.
    if (changed.isEmpty()) {
        text += QStringLiteral("\n\nNo number changed in those that ran.");
    } else {
        text += QStringLiteral("\n\nNumbers changed in:\n") + changed.join(QLatin1Char('\n'));
    }
    if (!problems.isEmpty()) {
        text += QStringLiteral("\n\nNot run again:\n") + problems.join(QLatin1Char('\n'));
    }
    return text + QStringLiteral("\n\nThe case keeps its reports as they were.");
}

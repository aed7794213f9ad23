/*
 * Finds the entry by its kept key and draws from the stored inputs and results; an unknown key
 * yields nullopt.
 */
#include "case_analysis_picture.h"

#include "picture/analysis_picture.h"

std::optional<TDisplayList> CaseAnalysisPicture(const TCaseAnalysis& analysis) {
    const TAnalysisEntry* entry = FindAnalysis(analysis.Entry);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return DrawPicture(EntryPicture(*entry, analysis.Inputs, analysis.Results));
}

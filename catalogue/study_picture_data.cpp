// The picture of a study: each condition of its grid with its n and
// rejection rate and what names its line.
#include <cmath>
#include <string>

#include "entry_pictures.h"

namespace {

// A number or a whole number of the group; not a number when missing.
double NumberOf(const TResultValue& group, const char* key) {
    // A missing key and a value of another kind both give NaN, so a caller need test just for a
    // finite number.
    const TResultValue* v = FindResult(group.Members, key);
    if (v == nullptr) {
        return NAN;
    }
    return v->Kind == TResultKind::Integer ? static_cast<double>(v->Integer)
                                           : (v->Kind == TResultKind::Number ? v->Number : NAN);
}

std::string TextOf(const TResultValue& group, const char* key) {
    const TResultValue* v = FindResult(group.Members, key);
    return v != nullptr && v->Kind == TResultKind::Text ? v->Text : std::string();
}

} // namespace

// Reads back by name the groups StudyConditionsValue writes, so a key renamed there has to be
// renamed here.
TPictureData StudyPictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                              const std::vector<TResultValue>& values) {
    const TResultValue* conditions = FindResult(values, "Conditions");
    if (conditions == nullptr || conditions->Kind != TResultKind::Group ||
        conditions->Members.empty()) {
        return {};
    }
    TStudyPicture picture;
    for (const TResultValue& c : conditions->Members) {
        TStudyLinePoint condition;
        condition.N = NumberOf(c, "N");
        condition.RejectionRate = NumberOf(c, "RejectionRate");
        // One condition without a finite n, or with a rate outside 0 to 1, drops the whole picture
        // and not just its point. The negation sends a NaN rate the same way.
        if (!(std::isfinite(condition.N) && std::isfinite(condition.RejectionRate) &&
              condition.RejectionRate >= 0 && condition.RejectionRate <= 1)) {
            return {};
        }
        condition.Test = TextOf(c, "Test");
        condition.Alternative = TextOf(c, "Alternative");
        condition.Alpha = NumberOf(c, "Alpha");
        // Presence tells the kinds of condition apart: a two-task condition has EffectX and
        // EffectY but no Effect, so HasEffect is false and Effect is NaN; for a one-task condition
        // it is the other way round.
        condition.HasEffect = FindResult(c.Members, "Effect") != nullptr;
        condition.Effect = NumberOf(c, "Effect");
        condition.EffectX = NumberOf(c, "EffectX");
        condition.EffectY = NumberOf(c, "EffectY");
        condition.Correlation = NumberOf(c, "Correlation");
        condition.HasPrior = FindResult(c.Members, "Prior") != nullptr;
        condition.Prior = TextOf(c, "Prior");
        picture.Conditions.push_back(condition);
    }
    return picture;
}

// The pictures of the entries (TAnalysisEntry::Picture): each reads the
// results its entry's Run gives, by the names the entry gives them, and
// computes what its picture shows beyond them.
#pragma once

#include <vector>

#include "analysis_catalogue.h"

// The deficit: the task's panel with the percentage the test reports.
TPictureData DeficitPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                const std::vector<TResultValue>& values);
// The difference: each task's panel with the frequentist deficit test's
// percentage below the patient at the analysis's level, and the pair.
TPictureData DifferencePictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                   const std::vector<TResultValue>& values);
// The dissociation: both tasks' panels with the deficit tests' percentages,
// and the pair.
TPictureData DissociationPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                     const std::vector<TResultValue>& values);
// The regression and the regression equation: the prediction and its band.
TPictureData RegressionPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                   const std::vector<TResultValue>& values);
// The battery: the shares of healthy people with j or more low scores.
TPictureData BatteryPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                const std::vector<TResultValue>& values);
// The profile: the z scores against the controls' band.
TPictureData ProfilePictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                const std::vector<TResultValue>& values);
// The study: each condition's rejection rate against its n.
TPictureData StudyPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                              const std::vector<TResultValue>& values);

// How long a run will take, from how far it has got. A run reports the
// fraction done through its context; once it has gone on for a short timed
// sample and reports a fraction above 0, the whole run is estimated from the
// fractions seen. A run of one stage (a simulation at one n, a study, whose
// work is spread evenly over its reports) takes elapsed / fraction. A run of
// stages, each reporting its own fraction from 0 to 1 (a search for the
// smallest n simulates one n after another), is told by a fraction that falls:
// it is estimated as the stages done, the current one at its own pace, and
// half as many stages again as done at their mean time (a search halves its
// bracket about as many times as it doubled n; the estimate is made anew at
// each stage). Every front end announces an estimate above a minute once,
// before the user would wait unaware, and shows the time left beside its
// progress.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs estimated to take longer than this are announced.
inline constexpr double AnnouncedRunSeconds = 60;

class TTimeEstimate {
public:
    using TClock = std::chrono::steady_clock;
    // The timed sample: no estimate before the run has gone on this long.
    static constexpr double SampleSeconds = 2;

    explicit TTimeEstimate(TClock::time_point start = TClock::now()) : Start(start) {}

    // The estimated seconds of the whole run, once the sample is over and
    // fraction (in [0, 1]) is above 0. Each call takes note of the fraction:
    // one below the last begins a new stage.
    std::optional<double> TotalSeconds(double fraction, TClock::time_point now = TClock::now()) const;
    // The estimated seconds still to go, likewise.
    std::optional<double> SecondsLeft(double fraction, TClock::time_point now = TClock::now()) const;

    // The announcement of a long run ("This run will take about 3 minutes."),
    // given once: the first time the whole run is estimated above
    // AnnouncedRunSeconds; nothing before or after.
    std::optional<std::string> Announcement(double fraction, TClock::time_point now = TClock::now());

private:
    // Takes note of fraction reported at now: a fraction below the last
    // begins a stage.
    void Follow(double fraction, TClock::time_point now) const;
    TClock::time_point Start;
    bool Announced = false;
    // The stages seen, from the fractions given (kept by the const
    // readings, which every front end calls as the run reports).
    mutable int StagesDone = 0;
    mutable double StageStartSeconds = 0; // since Start
    mutable double LastFraction = 0;
    mutable double LastSeconds = 0;
};

// A run of parts done one after another (a study's conditions) that reports
// its fraction in proportion to each part's count (its runs), when the parts'
// costs per count differ by orders of magnitude (a Bayesian test's thousands
// of iterations per run against a closed form's one step): the fraction
// recounted in proportion to the parts' costs, so that the time estimate sees
// the work done. counts and costs are the parts' (same size, counts > 0).
double FractionByCost(double fraction, const std::vector<double>& counts,
                      const std::vector<double>& costs);

// A duration as a person says it: "about 40 seconds", "about 1 minute",
// "about 12 minutes", "about 2.5 hours", "about 3 days".
std::string DurationText(double seconds);

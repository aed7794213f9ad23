// How long a run will take, from how far it has got. A run reports the
// fraction done through its context; once it has gone on for a short timed
// sample and reports a fraction above 0, the whole run is estimated to take
// elapsed / fraction (the work of a simulation or a search is spread evenly
// over its reports, so the estimate settles within a few reports). Every
// front end announces an estimate above a minute once, before the user would
// wait unaware, and shows the time left beside its progress.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// Runs estimated to take longer than this are announced.
inline constexpr double AnnouncedRunSeconds = 60;

class TTimeEstimate {
public:
    using TClock = std::chrono::steady_clock;
    // The timed sample: no estimate before the run has gone on this long.
    static constexpr double SampleSeconds = 2;

    explicit TTimeEstimate(TClock::time_point start = TClock::now()) : Start(start) {}

    // The estimated seconds of the whole run, once the sample is over and
    // fraction (in [0, 1]) is above 0.
    std::optional<double> TotalSeconds(double fraction, TClock::time_point now = TClock::now()) const;
    // The estimated seconds still to go, likewise.
    std::optional<double> SecondsLeft(double fraction, TClock::time_point now = TClock::now()) const;

    // The announcement of a long run ("This run will take about 3 minutes."),
    // given once: the first time the whole run is estimated above
    // AnnouncedRunSeconds; nothing before or after.
    std::optional<std::string> Announcement(double fraction, TClock::time_point now = TClock::now());

private:
    TClock::time_point Start;
    bool Announced = false;
};

// A duration as a person says it: "about 40 seconds", "about 1 minute",
// "about 12 minutes", "about 2.5 hours", "about 3 days".
std::string DurationText(double seconds);

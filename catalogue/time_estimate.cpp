/*
 * Turns reported fractions of progress and clock readings into a total time, a time left and a
 * one-time announcement in words. SecondsLeft and Announcement both go through TotalSeconds, which
 * first calls Follow, so asking for an estimate also updates the shared record of stages, and
 * calls should come in time order. FractionByCost stands apart and reweighs a fraction counted in
 * runs by what the runs cost.
 */
#include "catalogue/time_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "distrib/locale_free_number.h"

void TTimeEstimate::Follow(double fraction, TClock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - Start).count();
    // The negated tests also turn away a NaN fraction; a reading older than the last one is
    // ignored.
    if (!(fraction >= 0) || !(fraction <= 1) || !(elapsed >= LastSeconds)) {
        return;
    }
    if (fraction < LastFraction) {
        // The last stage ended after its last report, at the latest now.
        ++StagesDone;
        // LastSeconds still holds the previous report's time here, so this must come before it is
        // overwritten below.
        StageStartSeconds = LastSeconds;
    }
    LastFraction = fraction;
    LastSeconds = elapsed;
}

std::optional<double> TTimeEstimate::TotalSeconds(double fraction, TClock::time_point now) const {
    Follow(fraction, now);
    const double elapsed = std::chrono::duration<double>(now - Start).count();
    if (!(elapsed >= SampleSeconds) || !(fraction > 0) || !(fraction <= 1)) {
        return std::nullopt;
    }
    if (StagesDone == 0) {
        return elapsed / fraction;
    }
    const double mean_stage = StageStartSeconds / StagesDone;
    const double this_stage = (elapsed - StageStartSeconds) / fraction;
    // Allows for further stages by adding half the time of those done. One stage ended at 10 s,
    // now 14 s at fraction 0.5: 10 + 8 + 5 = 23 s.
    return StageStartSeconds + this_stage + 0.5 * StagesDone * mean_stage;
}

std::optional<double> TTimeEstimate::SecondsLeft(double fraction, TClock::time_point now) const {
    const std::optional<double> total = TotalSeconds(fraction, now);
    if (!total) {
        return std::nullopt;
    }
    const double elapsed = std::chrono::duration<double>(now - Start).count();
    return *total > elapsed ? *total - elapsed : 0.0;
}

std::optional<std::string> TTimeEstimate::Announcement(double fraction, TClock::time_point now) {
    if (Announced) {
        return std::nullopt;
    }
    const std::optional<double> total = TotalSeconds(fraction, now);
    // Announced stays false here, so a run whose estimate grows later can still be announced.
    if (!total || !(*total > AnnouncedRunSeconds)) {
        return std::nullopt;
    }
    Announced = true;
    return "This run will take " + DurationText(*total) + ".";
}

// costs are for a whole entry, not per count. Counts 100 and 100 with costs 1 and 3 turn a
// fraction of 0.5 into 1 / 4 = 0.25.
double FractionByCost(double fraction, const std::vector<double>& counts,
                      const std::vector<double>& costs) {
    double total_count = 0, total_cost = 0;
    for (std::size_t i = 0; i < counts.size() && i < costs.size(); ++i) {
        total_count += counts[i];
        total_cost += costs[i];
    }
    if (!(total_count > 0) || !(total_cost > 0) || !(fraction > 0))
        return fraction;
    if (!(fraction < 1))
        return 1;
    double left = fraction * total_count; // the counts done
    double cost_done = 0;
    for (std::size_t i = 0; i < counts.size() && i < costs.size(); ++i) {
        // left is above 0 on each turn, so an entry with count 0 is passed over and the division
        // is by a positive count.
        if (left <= counts[i]) {
            cost_done += costs[i] * (left / counts[i]);
            break;
        }
        left -= counts[i];
        cost_done += costs[i];
    }
    return std::min(1.0, cost_done / total_cost);
}

std::string DurationText(double seconds) {
    if (!(seconds < 90)) {
        const double minutes = seconds / 60;
        if (minutes < 90) {
            return FormatCNumber("about %.0f minutes", std::round(minutes));
        }
        const double hours = minutes / 60;
        if (hours < 48) {
            // Half hours below ten hours, whole hours above.
            const double shown = hours < 10 ? std::round(hours * 2) / 2 : std::round(hours);
            return FormatCNumber("about %g hours", shown);
        }
        return FormatCNumber("about %.0f days", std::round(hours / 24));
    }
    if (seconds >= 55) {
        return "about 1 minute";
    }
    // Rounds up below ten seconds, then to the nearest five: 3.2 shows 4, 53 shows 55.
    const double shown = seconds < 10 ? std::ceil(seconds) : std::round(seconds / 5) * 5;
    if (shown <= 1) {
        return "about 1 second";
    }
    return FormatCNumber("about %.0f seconds", shown);
}

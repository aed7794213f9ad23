#include "catalogue/time_estimate.h"

#include "distrib/locale_free_number.h"
#include <cmath>
#include <cstdio>

std::optional<double> TTimeEstimate::TotalSeconds(double fraction, TClock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - Start).count();
    if (!(elapsed >= SampleSeconds) || !(fraction > 0) || !(fraction <= 1)) {
        return std::nullopt;
    }
    return elapsed / fraction;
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
    if (!total || !(*total > AnnouncedRunSeconds)) {
        return std::nullopt;
    }
    Announced = true;
    return "This run will take " + DurationText(*total) + ".";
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
    const double shown = seconds < 10 ? std::ceil(seconds) : std::round(seconds / 5) * 5;
    if (shown <= 1) {
        return "about 1 second";
    }
    return FormatCNumber("about %.0f seconds", shown);
}

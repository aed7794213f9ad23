// The one line that heads every report of a case: who, when, what and with
// which version of the program. The report's own lines follow it unchanged.
#pragma once

#include <string>
#include <vector>

// "Case ID | session 2026-12-16 | analysed 2026-12-16 17:42 | DESCRIPTION |
// Tarvelin 1.2.3"; time is "YYYY-MM-DDTHH:MM:SS" (its date, hours and minutes
// are shown: a case of several sessions dates each of its analyses). A case
// without an identifier (an unnamed case) reads "Unnamed case". A header is made once,
// when its analysis is added, and kept in the case file: a case saved before
// shows its analyses' earlier headers ("analysed 17:42") unchanged.
std::string CaseHeaderLine(const std::string& identifier, const std::string& session_date,
                           const std::string& time, const std::string& description,
                           const std::string& version);

// The header as the viewer shows it and the case's text exports it: broken
// at a word to the report width, as every report line is.
std::vector<std::string> CaseHeaderLines(const std::string& header);

// The hours and minutes of time ("17:42"), or time itself when it is not of
// the form "YYYY-MM-DDTHH:MM:SS".
std::string TimeOfDay(const std::string& time);

// The date, hours and minutes of time ("2026-12-16 17:42"), or time itself
// when it is not of the form "YYYY-MM-DDTHH:MM:SS".
std::string DateAndTimeOfDay(const std::string& time);

// The plain-text report of one analysis run.
#pragma once

#include <string>
#include <vector>

#include "analysis/case_types.h"

// The two citation lines of the method paper that heads the report and the
// worksheet's description; each begins with one space.
extern const char* const CitationLine1;
extern const char* const CitationLine2;

// The texts of the worksheet that the report quotes.
struct TReportTexts {
    std::string ProgramTitle;
    std::string NotesCaption;            // "User's Notes:"
    std::vector<std::string> NotesLines; // the notes field's lines
    std::string FieldCaptions[8];        // label captions of fields 1..8
    std::string FieldTexts[8];           // field texts as typed
};

// A rule of 96 underscores, written before a report when the text already
// holds lines.
extern const char* const ReportRule;

// " " + caption before its last colon (trimmed) + "= " + text.
std::string FormatInputLine(const std::string& caption, const std::string& text);

// Appends the report of one run to lines. decimal_separator is the one of the
// user's regional settings ('.' for the command line and the tests).
void WriteReport(const TCaseInputs& inputs, const TCaseResults& results,
                 const TReportTexts& texts, std::vector<std::string>& lines,
                 char decimal_separator = '.');

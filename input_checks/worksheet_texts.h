// The worksheet's fixed texts, shared by the desktop program, the command line
// and the report.
#pragma once

inline constexpr const char* ProgramTitle =
    "TARVELIN.EXE: Bayesian criteria for dissociations in single-case studies";

// Name of the saved control data file.
inline constexpr const char* DataFileName = "tarvelin_inputs.txt";

inline constexpr const char* NotesCaption = "User's Notes:";

inline constexpr int InputsShown = 8; // input fields shown and read by Compute
inline constexpr int InputsSaved = 6; // leading fields reloaded from the saved file

// Label captions of fields 1 to 8 (index 0 to 7).
inline constexpr const char* FieldCaptions[InputsShown] = {
    "Mean of the control or normative sample on Test X:",
    "Standard deviation for the normative sample on Test X:",
    "Mean of the control or normative sample on Test Y:",
    "Standard deviation for the normative sample on Test Y:",
    "Correlation between Tests X and Y in normative sample:",
    "Sample size of the normative sample:",
    "Individual's test score on Test X:",
    "Individual's test score on Test Y:",
};

/*
 * Runs a table of help texts through FitHelpWidth at a width of 50 columns and compares each
 * result whole, so that indents, breaks and the presence of a final newline all count.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/help_width.h"

namespace {

struct THelpCase {
    const char* What;
    std::string Help;
    std::string Fitted;
};

TEST(HelpWidth, LongLinesBreakUnderTheTextTheyContinue) {
    // The shell's continuation counts toward the width: "  tarvelin-cli deficit-covariates
    // --covariate 12" has 48 characters and " \" brings it to exactly 50, so the "3" moves to the
    // next line. The first line of the --level case also has 48, and " 0.5" would make it 52.
    const THelpCase cases[] = {
        {"a short line stays", "  --level L   Level\n", "  --level L   Level\n"},
        {"an option's description continues under the description",
         "  --level L     Level of every interval, between 0.5 and 1 (default 0.95)\n",
         "  --level L     Level of every interval, between\n"
         "                0.5 and 1 (default 0.95)\n"},
        {"a description on its own line keeps its indent",
         "                less: the patient below the controls; greater: above\n",
         "                less: the patient below the\n"
         "                controls; greater: above\n"},
        {"a list item continues two columns in",
         "  SD: Standard deviation of the control sample, left out with --controls\n",
         "  SD: Standard deviation of the control sample,\n"
         "    left out with --controls\n"},
        {"an example breaks with the shell's continuation",
         "  tarvelin-cli deficit-covariates --covariate 12 3 10 100 15 20 75\n",
         "  tarvelin-cli deficit-covariates --covariate 12 \\\n"
         "    3 10 100 15 20 75\n"},
        {"a word longer than the line is not cut",
         "a-word-much-longer-than-the-width-of-fifty-columns-of-text and more\n",
         "a-word-much-longer-than-the-width-of-fifty-columns-of-text\nand more\n"},
        {"no newline at the end stays so", "short", "short"},
    };
    for (const THelpCase& c : cases) {
        // The rows share this one assertion, so What tells which of them failed.
        EXPECT_EQ(c.Fitted, FitHelpWidth(c.Help, 50)) << c.What;
    }
}

} // namespace

// The grid of a simulation study: a CSV file with a header line naming its
// columns and one line per condition. Columns (any order; only test and n
// are required, an empty cell takes the default):
//   test         deficit, bayesian-deficit, udt, rsdt or bsdt
//   n            the number of controls, a whole number from 3 (5 for bsdt
//                with the calibrated prior) to 100000
//   r            the correlation of the two tasks (difference tests only;
//                required for them), strictly between -1 and 1
//   effect       the patient's expected deviation on the task in the
//                controls' SD units, from -10 to 10 (deficit tests only;
//                default 0): the expected score is mean + effect * SD
//   effect_x     the same on task X and on task Y (difference tests only;
//   effect_y     default 0)
//   alternative  less, greater or two-sided (default: less for the deficit
//                tests, two-sided for the difference tests)
//   alpha        the significance level, between 0 and 1 (default 0.05)
//   runs         simulated runs, 1 to 1000000 (default 1000; 10000 for rsdt)
//   iterations   Monte Carlo iterations inside each run of a Bayesian test,
//                1 to 100000 (default 10000)
//   prior        calibrated or standard, the prior of bsdt (default calibrated)
//   confidence   the level of the deficit tests' interval on the percentage
//                below the patient, between 0.5 and 1 (default 0.95)
// A value in a column that does not apply to the row's test is refused, as
// is an unknown or repeated column, each by its line and column.
#pragma once

#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"
#include "analysis/study/simulation_study.h"

// The columns in the order above.
const std::vector<std::string>& StudyGridColumns();

// Reads the grid's text; source names it in messages ("grid.csv"). False
// with the message (naming the line, the condition and the column) when the
// grid is refused.
// The separator and the decimal mark are detected as for every table
// (csv_format.h) or given in format.
bool ReadStudyGrid(const std::string& text, const std::string& source,
                   std::vector<TStudyCondition>& conditions, std::string& error,
                   const TCsvFormat& format = {});

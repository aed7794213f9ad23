// The request of an entry's Example command line, as the command line would
// make it: option words (with a value unless the option is a flag), a group's
// word with one value per field of the group, a matrix's word with a file
// name whose text the matrix's ExampleText holds, then the fields' texts in
// order. The JSON keys' listing runs it, and the tests fill the desktop
// forms and the other doors from it.
#pragma once

#include "analysis_catalogue.h"

TAnalysisRequest ExampleRequest(const TAnalysisEntry& entry);

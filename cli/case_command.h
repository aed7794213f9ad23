// "tarvelin-cli case": reads a case file that the desktop program saved.
//
//   tarvelin-cli case show FILE                 every report with its header line
//   tarvelin-cli case export FILE --format csv  one row per analysis
#pragma once

// args[0] is "case". Exit status 0 done, 2 a usage error or a file that
// cannot be read as a case file.
int RunCaseFileCommand(int argc, char** argv);

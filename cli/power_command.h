// tarvelin-cli power: the power of a single-case test at a sample size, or the
// smallest sample size that reaches a power.
#pragma once

// argv[0] is "power". Exit status: 0 done, 1 the computation raised an
// error, 2 a bad value or a usage error.
int RunPowerCommand(int argc, char** argv);

// tarvelin-cli deficit and difference with covariates (--covariate,
// --correlations): the Bayesian tests that compare the patient with controls
// of the patient's covariate values.
#pragma once

// True when the arguments after the subcommand ask for covariates.
bool AsksForCovariates(int argc, char** argv);

// argv[0] is "deficit" or "difference". Exit status: 0 done, 1 the analysis
// raised an error, 2 a bad value or a usage error.
int RunCovariateCommand(int argc, char** argv);

// `tarvelin-cli power TEST [OPTIONS] VALUES`, the spelling of the power
// entries that earlier versions offered: TEST deficit, bayesian-deficit or
// deficit-cov runs power-deficit with --test TEST; udt, rsdt, bsdt or
// bsdt-cov runs power-difference. --power P stands for --sample-size
// --power P, -j N (or -jN) for --threads N; every other option is the
// entry's own.
#pragma once

#include "catalogue/analysis_catalogue.h"

// argv[0] is "power". Exit status as the entries'.
int RunPowerSpelling(int argc, char** argv);

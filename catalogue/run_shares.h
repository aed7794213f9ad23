// The share of a simulation's runs that one process does (a shard), for the
// front ends that split a simulation between processes.
#pragma once

#include "analysis/shared/run_share.h"

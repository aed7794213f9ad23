// A number as the reports of the inputs of the tests with covariates and of
// their messages show it: up to ten significant digits ("%.10g").
#pragma once

#include <string>

std::string PlainNumber(double value);

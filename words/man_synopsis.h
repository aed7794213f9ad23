// The lines of the manual page's SYNOPSIS for the catalogue's subcommands, in
// roff: each entry's name, "[options]" and the values it takes, in order.
// ManPageWithSynopsis puts them in place of the page's marker line
// (SynopsisMarker), which a page written by hand holds where they go.
#pragma once

#include <string>

inline constexpr const char* SynopsisMarker = ".\\\" @catalogue synopsis@";

std::string CatalogueSynopsis();

// The page with the marker line replaced; false when the page has none.
bool ManPageWithSynopsis(const std::string& page, std::string& out);

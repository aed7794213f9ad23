// A display list as a standalone SVG 1.1 document.
#pragma once

#include <string>

#include "picture/display_list.h"

// The SVG document of list: its view box is the list's size, each item one
// element in order, texts escaped for XML.
std::string PictureSvg(const TDisplayList& list);

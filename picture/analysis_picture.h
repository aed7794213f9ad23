// The picture of an analysis of the catalogue, drawn from the data its entry
// gives (TAnalysisEntry::Picture, picture_data.h): the same picture for the
// desktop program's worksheet, its analysis forms, a case's kept analyses
// and the web page. It draws what the data holds and computes no statistic.
#pragma once

#include <optional>

#include "catalogue/picture_data.h"
#include "picture/display_list.h"

// A case's task panels and pair: CasePicture (case_picture.h). The
// regression, battery and profile: method_pictures.h. A study:
// study_picture.h. No picture (std::monostate): none.
std::optional<TDisplayList> DrawPicture(const TPictureData& data);

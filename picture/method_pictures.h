// The pictures of the regression, battery and profile analyses, drawn from
// the data their entries give (picture_data.h).
#pragma once

#include "catalogue/picture_data.h"
#include "picture/display_list.h"

// The regression: with one predictor, the controls' prediction line over the
// predictor with the band a new control falls in at the analysis's level
// and the patient's point; with none or several, the obtained score against
// the predicted one, the band about the line of equality and the patient's
// point.
TDisplayList RegressionPicture(const TRegressionPicture& data);

// The battery: P(count >= j) of the scores below the cut-off as bars, the
// values for independent tests as dots, the patient's count marked.
TDisplayList BatteryPicture(const TBatteryPicture& data);

// The profile: the patient's z score on each task against the controls'
// band.
TDisplayList ProfilePicture(const TProfilePicture& data);

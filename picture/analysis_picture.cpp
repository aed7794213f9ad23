/*
 * Turns the data held by the variant into a display list, handing it unchanged to the one drawing
 * function that matches its type. A variant that holds std::monostate gives an empty optional
 * instead.
 */
#include "picture/analysis_picture.h"

#include <type_traits>

#include "picture/case_picture.h"
#include "picture/method_pictures.h"
#include "picture/study_picture.h"

std::optional<TDisplayList> DrawPicture(const TPictureData& data) {
    return std::visit(
        [](const auto& picture) -> std::optional<TDisplayList> {
            using T = std::decay_t<decltype(picture)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, TCasePictureData>) {
                return CasePicture(picture);
            } else if constexpr (std::is_same_v<T, TRegressionPicture>) {
                return RegressionPicture(picture);
            } else if constexpr (std::is_same_v<T, TBatteryPicture>) {
                return BatteryPicture(picture);
            } else if constexpr (std::is_same_v<T, TProfilePicture>) {
                return ProfilePicture(picture);
            } else {
                // The last branch takes whatever type is left, so a new alternative in the variant
                // fails to compile here until it gets a branch of its own.
                static_assert(std::is_same_v<T, TStudyPicture>);
                return StudyPicture(picture);
            }
        },
        data);
}

// The catalogue's result values as JSON.
#include "catalogue/result_json.h"

#include <cmath>

namespace {

nlohmann::ordered_json NumberJson(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    return value;
}

// Each limit of an interval goes through NumberJson by itself, so limits 0.2 and infinity give
// [0.2, null] and the array keeps its two places. A group calls back into ResultValuesJson, so
// groups may nest to any depth.
nlohmann::ordered_json ValueJson(const TResultValue& value) {
    switch (value.Kind) {
    case TResultKind::Number:
        return NumberJson(value.Number);
    case TResultKind::Integer:
        return value.Integer;
    case TResultKind::Text:
        return value.Text;
    case TResultKind::Flag:
        return value.Flag;
    case TResultKind::Interval:
        return nlohmann::ordered_json::array({NumberJson(value.Number), NumberJson(value.Upper)});
    case TResultKind::Group:
        return ResultValuesJson(value.Members);
    }
    return nullptr;
}

} // namespace

// Starting from an object makes an empty list come out as {} and not null. A repeated key keeps
// its first position but takes the last value.
nlohmann::ordered_json ResultValuesJson(const std::vector<TResultValue>& values) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const TResultValue& value : values) {
        json[value.Key] = ValueJson(value);
    }
    return json;
}

std::string ResultValuesJsonText(const std::vector<TResultValue>& values) {
    return ResultValuesJson(values).dump(2, ' ', false,
                                         nlohmann::ordered_json::error_handler_t::replace) +
           '\n';
}

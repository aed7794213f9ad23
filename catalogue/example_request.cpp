/*
 * Walks once through the words of an entry's example and sorts them into the request's groups,
 * matrices, options and fields, as unchecked texts. The entry's own lists decide how many words
 * follow each option word, so an example must agree with them.
 */
#include "example_request.h"

#include <sstream>

TAnalysisRequest ExampleRequest(const TAnalysisEntry& entry) {
    std::istringstream words(entry.Example);
    std::string word;
    words >> word; // the entry's name
    TAnalysisRequest request;
    std::size_t field = 0;
    while (words >> word) {
        // Two dashes are required, so a negative score such as -3.857 is taken as a field.
        if (word.rfind("--", 0) == 0) {
            const std::string key = word.substr(2);
            bool known = false;
            for (const TCatalogueGroup& group : entry.Groups) {
                if (group.Key == key) {
                    std::map<std::string, std::string> instance;
                    for (const TCatalogueField& member : group.Fields) {
                        words >> instance[member.Key];
                    }
                    request.GroupTexts[key].push_back(instance);
                    known = true;
                }
            }
            for (const TCatalogueMatrix& matrix : entry.Matrices) {
                if (matrix.Key == key) {
                    words >> request.MatrixNames[key];
                    request.MatrixTexts[key] = matrix.ExampleText;
                    known = true;
                }
            }
            // A group or matrix has already taken its words; without this its key would be stored
            // as an option too.
            if (known) {
                continue;
            }
            std::string value = "true";
            for (const TCatalogueOption& option : entry.Options) {
                if (option.Key == key && option.Kind != TOptionKind::Flag) {
                    words >> value;
                }
            }
            request.OptionTexts[key] = value;
        } else if (field < entry.Fields.size()) {
            request.FieldTexts[entry.Fields[field++].Key] = word;
        }
    }
    return request;
}

// The split of a subcommand's arguments into options and values.
#include "option_split.h"

#include "parse_error_words.h"

bool SplitOptionsAndValues(int argc, char** argv, const std::map<std::string, int>& arity,
                           std::vector<std::string>& options, std::vector<std::string>& values,
                           std::string& error) {
    // Set by the first "--" and not reset; that "--" itself goes into neither list.
    bool only_values = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (only_values) {
            values.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_values = true;
            continue;
        }
        // "-j4" becomes "-j" and "4". "-j-4" is left out and ends up among the values.
        if (arity.count("-j") > 0 && arg.size() > 2 && arg.substr(0, 2) == "-j" && arg[2] != '-') {
            options.emplace_back("-j");
            options.push_back(arg.substr(2));
            continue;
        }
        if (arg.substr(0, 2) != "--" && arity.count(arg) == 0) {
            values.push_back(arg);
            continue;
        }
        // "--output=x" is looked up as "--output"; without "=" the whole argument is the word.
        const std::string word = arg.substr(0, arg.find('='));
        const auto found = arity.find(word);
        if (found == arity.end()) {
            std::vector<std::string> known;
            for (const auto& [option, count] : arity)
                known.push_back(option);
            const std::string nearest = NearestWord(word, known);
            error = "there is no option " + word +
                    (nearest.empty() ? std::string() : "; did you mean " + nearest + "?");
            return false;
        }
        options.push_back(arg);
        // Equal sizes mean there was no "=", so the values follow as separate arguments. They are
        // taken unexamined, even one that starts with "--". If the arguments run out, the option
        // is left short without an error here.
        if (word.size() == arg.size()) {
            for (int k = 0; k < found->second && i + 1 < argc; ++k) {
                options.emplace_back(argv[++i]);
            }
        }
    }
    return true;
}

// CLI11 consumes such a vector from its back. Options {-o, x} and values {-3, b} give {b, -3, --,
// x, -o}, read as -o x -- -3 b, so -3 is not taken for an option.
std::vector<std::string> Cli11Order(const std::vector<std::string>& options,
                                    const std::vector<std::string>& values) {
    std::vector<std::string> reversed(values.rbegin(), values.rend());
    reversed.emplace_back("--");
    reversed.insert(reversed.end(), options.rbegin(), options.rend());
    return reversed;
}

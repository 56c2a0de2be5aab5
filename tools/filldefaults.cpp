// Copies a file from standard input to standard output with the core's defaults in place
// of their names, so that a page's fields or a Python stub show the values the programs
// take, not copies of them:
//   @DEFAULT_LENGTH@ @DEFAULT_HEIGHT@ @DEFAULT_TERMS@ @DEFAULT_FIELD_LINES@ as integers,
//   @DEFAULT_V1@ to @DEFAULT_V4@, @DEFAULT_VMAX@ and @DEFAULT_SCALE@ as the fields show them
//   ("100"), and each with _PY appended as Python writes a float ("100.0").
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "figurelines.h"
#include "numberfields.h"
#include "numbertext.h"
#include "potential.h"
#include "tankinput.h"

namespace {

std::string PythonFloat(double value) {
    std::string text = ShortestText(value);
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

std::vector<std::pair<std::string, std::string>> Defaults() {
    std::vector<std::pair<std::string, std::string>> defaults{
        {"LENGTH", std::to_string(kDefaultTank.Length)},
        {"HEIGHT", std::to_string(kDefaultTank.Height)},
        {"TERMS", std::to_string(kDefaultTerms)},
        {"FIELD_LINES", std::to_string(kDefaultFieldLines)},
    };
    const std::pair<const char*, double> reals[] = {
        {"V1", kDefaultTank.V1}, {"V2", kDefaultTank.V2},     {"V3", kDefaultTank.V3},
        {"V4", kDefaultTank.V4}, {"VMAX", kDefaultTank.VMax}, {"SCALE", kDefaultScale},
    };
    for (const auto& [name, value] : reals) {
        defaults.emplace_back(std::string(name) + "_PY", PythonFloat(value));
        defaults.emplace_back(name, FloatText(value, '.'));
    }
    return defaults;
}

}  // namespace

int main() {
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    for (const auto& [name, value] : Defaults()) {
        const std::string placeholder = "@DEFAULT_" + name + "@";
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    if (const std::size_t left = text.find("@DEFAULT_"); left != std::string::npos) {
        std::cerr << "filldefaults: no default named " << text.substr(left, 40) << '\n';
        return 1;
    }
    std::cout << text;
    return std::cout ? 0 : 1;
}

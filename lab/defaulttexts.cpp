/*
 * Replaces the @DEFAULT_...@ placeholders of a text with the core's default numbers. Defaults
 * pairs each name with its value as text, and FillDefaults substitutes one name after another,
 * then treats a placeholder still standing as an error.
 */
#include "defaulttexts.h"

#include <stdexcept>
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
    // A text such as 100 has none of these characters and becomes 100.0; an exponent already makes
    // a Python float, and the n leaves inf and nan as they are.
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

std::string FillDefaults(std::string text) {
    for (const auto& [name, value] : Defaults()) {
        // The closing @ is part of the match, so V1 does not match inside V1_PY.
        const std::string placeholder = "@DEFAULT_" + name + "@";
        // The search resumes behind the inserted value, so inserted text is not searched again for
        // this name.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    if (const std::size_t left = text.find("@DEFAULT_"); left != std::string::npos)
        throw std::invalid_argument("no default named " + text.substr(left, 40));
    return text;
}

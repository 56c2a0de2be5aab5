#include "commandline.h"

#include <cstddef>
#include <cstdint>

#include "conversions.h"
#include "exceptions.h"
#include "usageerror.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from `at`; returns how many there were.
std::size_t SkipDigits(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at - start;
}

void SkipSign(const std::string& text, std::size_t& at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
}

// An optional sign and decimal digits, nothing else. StrToInt would also take leading
// blanks and hexadecimal ("$FF", "0x..."), the latter as a 32-bit pattern so that
// "0xFFFFFFFF" is -1: surprising in a script, so a command line gets plain decimals.
bool IsDecimalInteger(const std::string& text) {
    std::size_t at = 0;
    SkipSign(text, at);
    return SkipDigits(text, at) > 0 && at == text.size();
}

// [sign] digits [. digits] [e [sign] digits], with digits on at least one side of the
// point. StrToFloat would also take surrounding blanks, a lone "." (as 0) and a dangling
// "e"; none of these is a number a script means to pass.
bool IsDecimalNumber(const std::string& text) {
    std::size_t at = 0;
    SkipSign(text, at);
    std::size_t digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') digits += SkipDigits(text, ++at);
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        SkipSign(text, ++at);
        if (SkipDigits(text, at) == 0) return false;
    }
    return at == text.size();
}

std::int32_t ReadInteger(const std::string& option, const std::string& text) {
    if (!IsDecimalInteger(text))
        throw UsageError(option + ": '" + text + "' is not a decimal integer");
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        throw UsageError(option + ": '" + text + "' is out of range (-2147483648 to 2147483647)");
    }
}

double ReadNumber(const std::string& option, const std::string& text) {
    if (!IsDecimalNumber(text)) throw UsageError(option + ": '" + text + "' is not a number");
    try {
        return StrToFloat(text, '.');
    } catch (const EConvertError&) {
        throw UsageError(option + ": '" + text + "' is out of range");
    } catch (const EMathError&) {
        throw UsageError(option + ": '" + text + "' is out of range");
    }
}

ProbePoint ReadProbe(const std::string& option, const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw UsageError(option + ": '" + text + "' is not X,Y");
    return {ReadInteger(option, text.substr(0, comma)),
            ReadInteger(option, text.substr(comma + 1))};
}

SweepEngine ReadEngine(const std::string& option, const std::string& text) {
    if (text == "fast") return SweepEngine::Fast;
    if (text == "literal") return SweepEngine::Literal;
    throw UsageError(option + ": '" + text + "' is neither literal nor fast");
}

std::string ReadPath(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(option + ": the file name is empty");
    return text;
}

struct IntegerOption {
    const char* name;
    std::int32_t TTankInput::*member;
};
constexpr IntegerOption kIntegerOptions[] = {{"--length", &TTankInput::Length},
                                             {"--height", &TTankInput::Height}};

struct NumberOption {
    const char* name;
    double TTankInput::*member;
};
constexpr NumberOption kNumberOptions[] = {{"--v1", &TTankInput::V1},
                                           {"--v2", &TTankInput::V2},
                                           {"--v3", &TTankInput::V3},
                                           {"--v4", &TTankInput::V4},
                                           {"--vmax", &TTankInput::VMax}};

void ApplyOption(MapOptions& options, const std::string& name, const std::string& value) {
    for (const IntegerOption& option : kIntegerOptions) {
        if (name == option.name) {
            options.input.*option.member = ReadInteger(name, value);
            return;
        }
    }
    for (const NumberOption& option : kNumberOptions) {
        if (name == option.name) {
            options.input.*option.member = ReadNumber(name, value);
            return;
        }
    }
    if (name == "--png") {
        options.pngPath = ReadPath(name, value);
    } else if (name == "--csv") {
        options.csvPath = ReadPath(name, value);
    } else if (name == "--probe") {
        options.probes.push_back(ReadProbe(name, value));
    } else if (name == "--engine") {
        options.engine = ReadEngine(name, value);
    }
}

bool TakesValue(const std::string& name) {
    for (const IntegerOption& option : kIntegerOptions)
        if (name == option.name) return true;
    for (const NumberOption& option : kNumberOptions)
        if (name == option.name) return true;
    return name == "--png" || name == "--csv" || name == "--probe" || name == "--engine";
}

}  // namespace

MapOptions ParseCommandLine(const std::vector<std::string>& args) {
    MapOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool joined = false;
        if (name.starts_with("--")) {
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
                joined = true;
            }
        }
        if (name == "--help" || name == "--version") {
            if (joined) throw UsageError("option '" + name + "' takes no value");
            options.action =
                name == "--help" ? MapOptions::Action::Help : MapOptions::Action::Version;
            return options;
        }
        if (!TakesValue(name)) {
            if (name.starts_with("-")) throw UsageError("unknown option '" + name + "'");
            throw UsageError("unexpected argument '" + name + "'");
        }
        if (!joined) {
            if (i + 1 == args.size()) throw UsageError("option '" + name + "' needs a value");
            value = args[++i];
        }
        ApplyOption(options, name, value);
    }
    if (!options.pngPath.empty() && options.pngPath == options.csvPath)
        throw UsageError("--png and --csv name the same file '" + options.pngPath + "'");
    return options;
}

std::string UsageText() {
    return "usage: quavelin-map [--length N] [--height N] [--v1 V] [--v2 V] [--v3 V] [--v4 V]\n"
           "                    [--vmax V] [--png FILE] [--csv FILE] [--probe X,Y]...\n"
           "                    [--engine literal|fast] [--help] [--version]\n";
}

std::string HelpText() {
    return "Maps the electrostatic potential in a rectangular tank whose four walls are plates\n"
           "at given voltages, as the Quavelin window does, and writes it as a picture, a\n"
           "table or probed values.\n"
           "\n" +
           UsageText() +
           "\n"
           "The tank (the window's defaults in brackets):\n"
           "  --length N       length in pixels, the x extent [150]\n"
           "  --height N       height in pixels, the y extent [150]\n"
           "  --v1 V           voltage of the top plate, y = 0 [100]\n"
           "  --v2 V           voltage of the right plate, x = length [0]\n"
           "  --v3 V           voltage of the bottom plate, y = height [0]\n"
           "  --v4 V           voltage of the left plate, x = 0 [100]\n"
           "  --vmax V         top of the colour scale: ten bands of width N = vmax / 10 [100]\n"
           "N is a 32-bit decimal integer, V a decimal number with \".\" as the separator and an\n"
           "optional exponent (1.5e3). A negative length or height gives an empty map, which has\n"
           "no points and no PNG.\n"
           "\n"
           "What to write (with none of them, a summary of the map: its size and the number of\n"
           "points in each colour band):\n"
           "  --png FILE       the map as a PNG of (length + 1) x (height + 1) pixels, one per\n"
           "                   grid point, in the band colours; white is outside 0 to 10 N\n"
           "  --csv FILE       one row x,y,potential,colour per grid point, column by column;\n"
           "                   the potential in the shortest text that reads back to the same\n"
           "                   double, the colour as #RRGGBB\n"
           "  --probe X,Y      print \"X,Y: VALUE\", the potential at the point as the window's\n"
           "                   probe shows it; any integers, also outside the tank; repeatable\n"
           "Files appear only once the whole map has been computed and written.\n"
           "\n"
           "  --engine fast    compute the map with the fast engine (the default)\n"
           "  --engine literal compute every point with the literal reference evaluation of\n"
           "                   the series, term by term, so that anyone can check that both\n"
           "                   engines agree to the last bit and compare their speed\n"
           "  --help           show this help\n"
           "  --version        show the version\n"
           "\n"
           "Exit status: 0 on success; 1 when a floating-point fault ends the map or a probe\n"
           "(the message names the point) or a file cannot be written; 2 for a usage error.\n";
}

std::string VersionText() { return "quavelin-map " QUAVELIN_VERSION "\n"; }

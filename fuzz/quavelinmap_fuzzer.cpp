// quavelin-map on any command line, run in a scratch folder: the exit status is 0, 1 or
// 2 and nothing else, a failing run says why on stderr and leaves no file behind (and
// the measurements file as it was), and a successful one leaves only the files it was
// asked for.
//
// An input is a byte whose lowest bit says whether stderr is a terminal (where a long
// map shows its progress, on a clock that runs fast), the arguments, separated by NUL
// bytes, then optionally two NUL bytes and the text of the measurements file "m.csv". Every "/" is
// dropped from the arguments, so that every path they name lies in the scratch folder. The run
// happens there: give libFuzzer absolute paths for what it writes during a run (-artifact_prefix).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commandline.h"
#include "floatfaults.h"
#include "mapoptions.h"
#include "progressline.h"
#include "quavelinmap.h"
#include "usageerror.h"

namespace {

namespace fs = std::filesystem;

const std::string kMeasurements = "m.csv";
const std::string kPrefix = "quavelin-map: ";

// A map costs about its points times its terms; above this an input is not run. Nor is
// a figure with more lines than these.
constexpr double kMostPointTerms = 100000;
constexpr std::size_t kMostLevels = 12;
constexpr int kMostFieldLines = 16;
// Ahead of the input's own arguments, which override them: a small default tank.
const std::vector<std::string> kSmallTank = {"--length=12", "--height=12"};

fs::path scratch;
int callersFolder = -1;

struct Input {
    bool onTerminal = false;
    std::vector<std::string> args;
    bool hasMeasurements = false;
    std::string measurements;
};

Input Split(std::string_view data) {
    Input input;
    if (data.empty()) return input;
    input.onTerminal = data.front() & 1;
    data.remove_prefix(1);
    const std::size_t fileStart = data.find(std::string_view("\0\0", 2));
    if (fileStart != std::string_view::npos) {
        input.hasMeasurements = true;
        input.measurements = data.substr(fileStart + 2);
        data = data.substr(0, fileStart);
    }
    input.args = kSmallTank;
    while (!data.empty()) {
        const std::size_t end = std::min(data.find('\0'), data.size());
        std::string arg(data.substr(0, end));
        std::erase(arg, '/');
        input.args.push_back(std::move(arg));
        data.remove_prefix(std::min(end + 1, data.size()));
    }
    return input;
}

// The options as the program reads them, or nothing for a usage error.
std::optional<MapOptions> Parsed(const std::vector<std::string>& args) {
    try {
        return ParseCommandLine(args);
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

// Whether the run fits the harness's caps (a command line that is no run does).
bool WithinCaps(const std::optional<MapOptions>& options) {
    if (!options || options->action != MapOptions::Action::Run) return true;
    const LineOutputs& lines = options->lines;
    if (lines.Any() && (lines.levels.size() > kMostLevels || lines.fieldLines > kMostFieldLines)) {
        return false;
    }
    const double length = options->input.Length, height = options->input.Height;
    return length < 0 || height < 0 ||
           (length + 1) * (height + 1) * options->terms <= kMostPointTerms;
}

// The outputs a successful run may leave: those its options name, but for "-", which is
// standard output and never a file.
std::set<std::string> NamedOutputs(const std::optional<MapOptions>& options) {
    if (!options) return {};
    std::set<std::string> named{options->pngPath,       options->csvPath,
                                options->lines.linesPath, options->lines.svgPath,
                                options->lines.pdfPath,   options->lines.pngPath};
    named.erase(kStandardStream);
    return named;
}

std::set<std::string> FilesInScratch() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Contents(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A tenth of a second passes at every reading, so that the progress line shows.
ProgressDisplay Display(bool onTerminal) {
    ProgressDisplay display;
    display.onTerminal = onTerminal;
    display.clock = [now = std::chrono::steady_clock::time_point()]() mutable {
        return now += std::chrono::milliseconds(100);
    };
    return display;
}

void EmptyScratch() {
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
        fs::remove_all(entry.path());
    }
}

void RemoveScratch() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitFloatingPointUnit();
    // Nothing reads the fuzzer's terminal.
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
    std::string pattern = (fs::temp_directory_path() / "quavelin-map-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit(RemoveScratch);
    callersFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (callersFolder < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    if (chdir(scratch.c_str()) != 0) std::abort();
    EmptyScratch();
    if (input.hasMeasurements) {
        std::ofstream(kMeasurements, std::ios::binary) << input.measurements;
    }

    const std::optional<MapOptions> options = Parsed(input.args);
    if (WithinCaps(options)) {
        std::ostringstream out, err;
        const int status = RunQuavelinMap(input.args, out, err, Display(input.onTerminal));
        if (status < 0 || status > 2) std::abort();

        std::set<std::string> allowed;
        if (input.hasMeasurements) allowed.insert(kMeasurements);
        if (status == 0) {
            allowed.merge(NamedOutputs(options));
        } else {
            // Off a terminal the message comes first; on one, after an erased progress line.
            const std::size_t message = err.str().find(kPrefix);
            if (message == std::string::npos || (!input.onTerminal && message != 0)) {
                std::abort();
            }
            if (input.hasMeasurements && Contents(kMeasurements) != input.measurements) {
                std::abort();
            }
        }
        for (const std::string& name : FilesInScratch()) {
            if (!allowed.contains(name)) std::abort();
        }
    }
    if (fchdir(callersFolder) != 0) std::abort();
    return 0;
}

// The web page's engine, run in its Web Workers (web/site/worker.js): the fields read with
// the core's number rules, the map swept into band colours column by column, and the
// probe's text. It holds no arithmetic of the model; the page holds none at all.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bandcolor.h"
#include "colorchannels.h"
#include "decimaltext.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "numbertext.h"
#include "potential.h"
#include "tankinput.h"

using emscripten::val;

namespace {

// The sides that three characters can hold; 0 is one of them, and its tank's fault is
// shown like any other.
constexpr int kLeastSide = 0;
constexpr int kMostSide = 999;

// What is wrong with a field's text, for the page to put in its words; empty when the
// text is a value.
struct FieldReading {
    std::string problem;
    double value = 0;
};

std::string WithoutBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number as a student types it: "-12,5", "0.75" or "1e3", with either separator.
FieldReading ReadNumberField(const std::string& typed) {
    const std::string text = WithoutBlanks(typed);
    if (text.empty()) return {"empty"};
    const char decimal = text.find(',') != std::string::npos ? ',' : '.';
    if (!IsDecimalNumber(text, decimal)) return {"notNumber"};
    const std::optional<double> value = DecimalValue<double>(text, decimal);
    if (!value) return {"outOfRange"};
    return {"", *value};
}

FieldReading ReadWholeField(const std::string& typed, int least, int most) {
    const std::string text = WithoutBlanks(typed);
    if (text.empty()) return {"empty"};
    if (!IsDecimalInteger(text)) return {"notInteger"};
    // from_chars takes no "+"; IsDecimalInteger has checked everything else.
    const std::size_t digits = text.front() == '+' ? 1 : 0;
    long long value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + digits, text.data() + text.size(), value);
    if (error != std::errc() || value < least || value > most) return {"outOfRange"};
    return {"", static_cast<double>(value)};
}

val Problem(const std::string& kind, int least, int most) {
    val problem = val::object();
    problem.set("kind", kind);
    problem.set("least", least);
    problem.set("most", most);
    return problem;
}

// The page's texts, by field id, read into a tank: {problems: {id: {kind, least, most}},
// tank: {length, height, v1, v2, v3, v4, vmax, terms} or null while any field is wrong}.
val ReadTank(const val& texts) {
    struct Field {
        const char* id;
        int least;
        int most;
        bool whole;
    };
    static constexpr Field kFields[] = {
        {"v1", 0, 0, false},
        {"v2", 0, 0, false},
        {"v3", 0, 0, false},
        {"v4", 0, 0, false},
        {"length", kLeastSide, kMostSide, true},
        {"height", kLeastSide, kMostSide, true},
        {"vmax", 0, 0, false},
        {"terms", 1, kMaxTerms, true},
    };
    val problems = val::object();
    val tank = val::object();
    bool complete = true;
    for (const Field& field : kFields) {
        const std::string text = texts[field.id].as<std::string>();
        const FieldReading reading =
            field.whole ? ReadWholeField(text, field.least, field.most) : ReadNumberField(text);
        if (reading.problem.empty()) {
            tank.set(field.id, reading.value);
        } else {
            problems.set(field.id, Problem(reading.problem, field.least, field.most));
            complete = false;
        }
    }
    val result = val::object();
    result.set("problems", problems);
    result.set("tank", complete ? tank : val::null());
    return result;
}

TTankInput TankOf(const val& tank) {
    TTankInput input;
    input.Length = tank["length"].as<std::int32_t>();
    input.Height = tank["height"].as<std::int32_t>();
    input.V1 = tank["v1"].as<double>();
    input.V2 = tank["v2"].as<double>();
    input.V3 = tank["v3"].as<double>();
    input.V4 = tank["v4"].as<double>();
    input.VMax = tank["vmax"].as<double>();
    return input;
}

// The window's probe text of the grid point (x, y), with the given decimal separator, or
// the fault that ended it, naming the point: {text, faulted}.
val ProbeText(const val& tank, std::int32_t x, std::int32_t y, const std::string& decimal) {
    val result = val::object();
    try {
        const Extended value = PotentialAt(TankOf(tank), x, y, tank["terms"].as<int>());
        result.set("text", FloatText(value, decimal.empty() ? '.' : decimal.front()));
        result.set("faulted", false);
    } catch (const EMathError& fault) {
        result.set("text", MessageAtPoint(fault.Message(), GridPoint{x, y}));
        result.set("faulted", true);
    }
    return result;
}

// The ten band colours and the out-of-range white, as CSS colours, for the legend.
val BandColorsCss() {
    val colors = val::array();
    const auto css = [](ColorValue color) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(color), GreenOf(color),
                      BlueOf(color));
        return std::string(text);
    };
    for (const ColorValue color : kBandColors) colors.call<void>("push", css(color));
    colors.call<void>("push", css(kOutOfRangeColor));
    return colors;
}

// One map: its band colours as RGBA rows, (Length + 1) x (Height + 1), filled by Sweep.
class PageMap : public PotentialSink {
public:
    explicit PageMap(const val& tank)
        : input_(TankOf(tank)),
          terms_(tank["terms"].as<int>()),
          grid_(GridOf(input_)),
          bandWidth_(BandWidth(input_.VMax)),
          rgba_(static_cast<std::size_t>(grid_.Points()) * 4) {}

    std::int32_t Width() const { return static_cast<std::int32_t>(grid_.columns); }
    std::int32_t Height() const { return static_cast<std::int32_t>(grid_.rows); }

    // Sweeps the whole map, calling columnDone(columns done so far) after every column, and
    // returns the fault that ended it with its point, or "" when it was whole.
    std::string Sweep(const val& columnDone) {
        columnDone_ = columnDone;
        std::string fault;
        CountingSink counted(*this);
        SweepNamingFaults(input_, counted, SweepEngine::Fast, terms_,
                          [&fault](const EMathError& error, GridPoint point) {
                              fault = MessageAtPoint(error.Message(), point);
                          });
        columnDone_ = val::undefined();
        return fault;
    }

    // The RGBA rows of the columns first to end - 1, as ImageData takes them: a view into
    // the engine's memory, valid until the next call.
    val Columns(std::int32_t first, std::int32_t end) {
        const std::size_t width = static_cast<std::size_t>(end - first);
        const std::size_t rows = static_cast<std::size_t>(grid_.rows);
        const std::size_t mapWidth = static_cast<std::size_t>(grid_.columns);
        columns_.resize(width * rows * 4);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* from = &rgba_[(y * mapWidth + static_cast<std::size_t>(first)) * 4];
            std::copy(from, from + width * 4, &columns_[y * width * 4]);
        }
        return val(emscripten::typed_memory_view(columns_.size(), columns_.data()));
    }

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        const ColorValue color = BandColor(potential, bandWidth_);
        std::uint8_t* pixel =
            &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.columns) +
                    static_cast<std::size_t>(x)) *
                   4];
        pixel[0] = RedOf(color);
        pixel[1] = GreenOf(color);
        pixel[2] = BlueOf(color);
        pixel[3] = 0xFF;
        if (y + 1 == grid_.rows) columnDone_(x + 1);
    }

private:
    TTankInput input_;
    int terms_;
    Grid grid_;
    double bandWidth_;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> columns_;
    val columnDone_ = val::undefined();
};

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_engine) {
    emscripten::function("readTank", &ReadTank);
    emscripten::function("probeText", &ProbeText);
    emscripten::function("bandColors", &BandColorsCss);
    emscripten::class_<PageMap>("PageMap")
        .constructor<const val&>()
        .property("width", &PageMap::Width)
        .property("height", &PageMap::Height)
        .function("sweep", &PageMap::Sweep)
        .function("columns", &PageMap::Columns);
}

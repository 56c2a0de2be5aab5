/*
 * Reads the command line into a MapOptions, or throws UsageError with the reason, and builds the
 * help and version texts. DeclareOptions binds the options to readers that write into the caller's
 * MapOptions while CLI11 parses. A reader refuses a text with BadValue, AddValue puts the option's
 * name in front as a CLI11 error, and ParseCommandLine turns that into UsageError. Rules that
 * CLI11 does not check itself, such as two outputs with one name, are applied after the parse,
 * when the order of the options no longer matters. HelpText runs the same declarations on fresh
 * defaults.
 */
#include "commandline.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "layoutfile.h"
#include "layoutpresets.h"
#include "measurements.h"
#include "numberfields.h"
#include "numbertext.h"
#include "tolerances.h"
#include "usageerror.h"

namespace {

// Why an option's text is refused; the option's name is added where it is declared.
class BadValue : public std::runtime_error {
public:
    explicit BadValue(const std::string& reason) : std::runtime_error(reason) {}
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The problem in the command line's words; the option's name is added where it is declared.
BadValue Refused(const FieldProblem& problem, bool integerField) {
    const std::string text = Quoted(problem.text);
    switch (problem.kind) {
        case FieldProblemKind::Empty:
            // Leaves the switch for the wording at the end, so an empty text is reported as ''
            // that is not a decimal integer, or not a number.
            break;
        case FieldProblemKind::NotInteger:
            return BadValue(text + " is not a decimal integer");
        case FieldProblemKind::NotNumber:
            return BadValue(text + " is not a number");
        case FieldProblemKind::OutOfRange:
            return BadValue(text + (integerField ? " is out of range (-2147483648 to 2147483647)"
                                                 : " is out of range"));
        // The limits travel in the problem itself, so the message follows whatever range the
        // option was declared with.
        case FieldProblemKind::OutsideLimits:
            return BadValue(text + " is not from " + std::to_string(problem.least) + " to " +
                            std::to_string(problem.most));
        case FieldProblemKind::NotPositive:
            return BadValue(text + " is not above 0");
    }
    return BadValue(text + (integerField ? " is not a decimal integer" : " is not a number"));
}

std::int32_t ReadInteger(const std::string& text, std::int32_t least = INT32_MIN,
                         std::int32_t most = INT32_MAX) {
    // The field name stays empty because AddValue later puts the option's name before the reason.
    const FieldReading<std::int32_t> reading =
        ReadIntegerField("", text, kCommandLineNotation, least, most);
    if (reading.problem) throw Refused(*reading.problem, true);
    return reading.value;
}

// Numbers of every other kind: voltages, levels, the scale.
template <typename Value>
Value ValueOf(const FieldReading<Value>& reading) {
    if (reading.problem) throw Refused(*reading.problem, false);
    return reading.value;
}

// "X,Y" split at its one comma.
std::pair<std::string, std::string> PointTexts(const std::string& text) {
    // Exactly one comma passes: "3" and "1,2,3" are refused here, while "3," gives "3" and an
    // empty text, which is left to the number readers to judge.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw BadValue(Quoted(text) + " is not X,Y");
    return {text.substr(0, comma), text.substr(comma + 1)};
}

// Tries the point as two whole numbers first and falls back to real ones. Whether a real point is
// allowed cannot be known yet, since --layout may still follow, so the refusal is stored with the
// point and ParseCommandLine raises it if no layout was given.
ProbePoint ReadProbe(const std::string& text) {
    const auto [x, y] = PointTexts(text);
    try {
        // Braces evaluate from left to right, so when neither coordinate is whole the stored
        // reason is the one for X.
        return {ReadInteger(x), ReadInteger(y)};
    } catch (const BadValue& notWhole) {
        // A real point, which only a layout takes; a text that is no number at all is
        // refused here, as no whole number.
        const auto real = [&](const std::string& coordinate) {
            const FieldReading<double> reading =
                ReadVoltageField("--probe", coordinate, kCommandLineNotation);
            // Throws the refusal of the whole number instead of this one: "abc,3" is told that
            // 'abc' is not a decimal integer.
            if (reading.problem) throw notWhole;
            return reading.value;
        };
        // The whole coordinates are only placeholders here; real being set is what marks such a
        // point. An integer beyond 32 bits, such as 3000000000, also arrives this way and is kept
        // as a real number, with its out-of-range message as the stored reason.
        return {0, 0, RealProbe{real(x), real(y), x, y, notWhole.what()}};
    }
}

// The overload for --meter and --position, whose problems bring their own wording through
// ToleranceMessage.
template <typename Value>
Value ValueOf(const ToleranceReading<Value>& reading) {
    if (reading.problem) throw BadValue(ToleranceMessage(*reading.problem));
    return reading.value;
}

// Keeps the two texts as typed beside their values. The values are read as double and then
// widened, so 0.1 becomes the double nearest to 0.1 and gains no digits from long double.
FieldAtRequest ReadFieldAt(const std::string& text) {
    const auto [x, y] = PointTexts(text);
    const auto coordinate = [](const std::string& part) {
        return static_cast<long double>(
            ValueOf(ReadVoltageField("--field-at", part, kCommandLineNotation)));
    };
    return {x, y, coordinate(x), coordinate(y)};
}

// "parallel-bars|opposite-dipole|..."
std::string PresetChoices() {
    std::string choices;
    for (const std::string_view name : PresetNames())
        choices += (choices.empty() ? "" : "|") + std::string(name);
    return choices;
}

// Asks for the layout only to learn whether the name is known, and hands back the name alone.
std::string ReadPreset(const std::string& text) {
    if (PresetLayout(text)) return text;
    throw BadValue(Quoted(text) + " is not " + PresetChoices());
}

// "fast|literal"
std::string EngineChoices() {
    std::string choices;
    for (const auto& [name, engine] : kSweepEngineNames)
        choices += (choices.empty() ? "" : "|") + std::string(name);
    return choices;
}

SweepEngine ReadEngine(const std::string& text) {
    if (const std::optional<SweepEngine> engine = SweepEngineNamed(text)) return *engine;
    // This wording is fixed, while EngineChoices is built from kSweepEngineNames: a third engine
    // would appear in the help by itself but would need this line changed by hand.
    throw BadValue(Quoted(text) + " is neither literal nor fast");
}

// An empty path stands for "option not given" in the checks of NamedFiles, so an empty name must
// never be stored. It can arrive as an empty argument or from "--png=" by way of SplitEmptyValues.
std::string ReadPath(const std::string& text) {
    if (text.empty()) throw BadValue("the file name is empty");
    return text;
}

// CLI11's help with one blank line between its parts, where it puts two or none.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_description(const CLI::App* app) const override {
        return app->get_description() + "\n\n";
    }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, name) + "\n";
    }
    // The value's kind and default only: --compare's help says what it excludes.
    std::string make_option_opts(const CLI::Option* option) const override {
        // An option that expects no items is a flag, and has neither a kind nor a default to show.
        if (option->get_items_expected_max() == 0) return {};
        // Gives " N" or " N=5"; --threads clears its default and so shows " N" alone.
        std::string opts = " " + option->get_type_name();
        if (!option->get_default_str().empty()) opts += "=" + option->get_default_str();
        return opts;
    }
    std::string make_group(std::string group, bool isPositional,
                           std::vector<const CLI::Option*> options) const override {
        // The base class begins with a newline, the group's name, a colon and a newline. Called
        // with an empty name, that makes the three characters that substr(3) cuts off, and the
        // heading without the blank line goes in their place. The cut depends on this exact form,
        // so check the help's text when CLI11 is updated.
        return group + ":\n" + CLI::Formatter::make_group("", isPositional, options).substr(3);
    }
};

// Declares an option with one value. Every value is read as soon as the option is met,
// so errors come in the command line's order and a repeated option's last value wins
// (unless `store` keeps them all).
CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& typeName,
                      const std::string& help,
                      const std::function<void(const std::string&)>& store) {
    // Captures name and store by value, because CLI11 calls this during the parse, long after
    // AddValue has returned.
    const auto read = [name, store](const std::string& text) {
        try {
            store(text);
        } catch (const BadValue& bad) {
            // CLI11 joins the two as "name: reason", so "--length abc" ends as "--length: 'abc' is
            // not a decimal integer".
            throw CLI::ValidationError(name, bad.what());
        }
    };
    return app.add_option_function<std::string>(name, read, help)
        ->type_name(typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->trigger_on_parse();
}

// Holds target by reference, so it must outlive the parse. The default shown in the help is the
// value that target has at this moment, which is why options are declared on a MapOptions that
// nothing has changed yet.
CLI::Option* AddInteger(CLI::App& app, const std::string& name, std::int32_t& target,
                        const std::string& help, std::int32_t least = INT32_MIN,
                        std::int32_t most = INT32_MAX) {
    return AddValue(app, name, "N", help,
                    [&target, least, most](const std::string& text) {
                        target = ReadInteger(text, least, most);
                    })
        ->default_str(std::to_string(target));
}

// Works as AddInteger does, for double targets: the same lifetime rule, and the default again
// taken from target at declaration.
CLI::Option* AddNumber(CLI::App& app, const std::string& name, double& target,
                       const std::string& help) {
    return AddValue(app, name, "V", help,
                    [&target, name](const std::string& text) {
                        target = ValueOf(ReadVoltageField(name, text, kCommandLineNotation));
                    })
        ->default_str(FloatText(target, '.'));
}

// The files a run reads and writes, each under the option that names it, so that no two
// outputs, and no output and input, can be given the same name.
class NamedFiles {
public:
    // Inputs are kept apart from outputs because two inputs may name one file, which is only read,
    // while an output may share its name with neither kind.
    CLI::Option* AddInput(CLI::App& app, const std::string& name, std::string& path,
                          const std::string& help) {
        return Add(inputs_, app, name, path, help);
    }

    CLI::Option* AddOutput(CLI::App& app, const std::string& name, std::string& path,
                           const std::string& help) {
        return Add(outputs_, app, name, path, help);
    }

    // Standard output carries one thing: the one output named "-", or else what the run
    // prints (the comparison's table, the probes).
    void CheckStandardOutput(const MapOptions& options) const {
        // Gathers the outputs in the order of their declaration, not of the command line: "--svg -
        // --png -" is reported as "--png - and --svg -".
        std::vector<std::string> named;
        for (const Named& output : outputs_)
            if (*output.path == kStandardStream) named.push_back(output.option);
        // With no output named "-", standard output is free for the table or the probes, and both
        // checks below would have nothing to report.
        if (named.empty()) return;
        const std::string first = named.front() + " " + kStandardStream;
        if (named.size() > 1)
            throw UsageError(first + " and " + named[1] + " " + kStandardStream +
                             " both write to standard output");
        if (!options.comparePath.empty())
            throw UsageError(first + " would mix with the table of --compare on standard output");
        if (!options.probes.empty())
            throw UsageError(first + " would mix with the values of --probe on standard output");
    }

    // Compares each pair of outputs once, by starting j after i, and then each output with every
    // input. The first clash found is thrown, so a run with several reports one.
    void CheckDistinct() const {
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            for (std::size_t j = i + 1; j < outputs_.size(); ++j)
                if (Same(outputs_[i], outputs_[j]))
                    throw UsageError(outputs_[i].option + " and " + outputs_[j].option +
                                     " name the same file " + Quoted(*outputs_[j].path));
            for (const Named& input : inputs_)
                if (Same(outputs_[i], input))
                    throw UsageError(outputs_[i].option + " would write over the " + input.option +
                                     " file " + Quoted(*outputs_[i].path));
        }
    }

private:
    // Holds a pointer to the path and not a copy, since the text arrives only when the command
    // line is parsed. The MapOptions that owns the string must stay in place until the checks are
    // done.
    struct Named {
        std::string option;
        const std::string* path;
    };

    static CLI::Option* Add(std::vector<Named>& files, CLI::App& app, const std::string& name,
                            std::string& path, const std::string& help) {
        // Recorded at declaration, so options that are never given are listed too, with an empty
        // path.
        files.push_back({name, &path});
        return AddValue(app, name, "FILE", help,
                        [&path](const std::string& text) { path = ReadPath(text); });
    }

    // "-" is a stream, not a file; CheckStandardOutput sees to it.
    static bool Same(const Named& a, const Named& b) {
        // An empty path is an option that was not given; without this test any two absent options
        // would count as the same file.
        const auto isFile = [](const Named& named) {
            return !named.path->empty() && *named.path != kStandardStream;
        };
        return isFile(a) && isFile(b) && SameFile(*a.path, *b.path);
    }

    // Also "map.png" and "./map.png", or two links to one file.
    static bool SameFile(const std::string& a, const std::string& b) {
        // Comes before any resolving, so that equal texts match even when the file system cannot
        // resolve them.
        if (a == b) return true;
        // A name that cannot be resolved (a folder we may not search) is only itself.
        const auto resolved = [](const std::string& path) {
            std::error_code error;
            // Made absolute first because weakly_canonical may leave a name relative when no part
            // of it exists: a new "map.png" would then differ from "./map.png".
            std::filesystem::path full = std::filesystem::absolute(path, error);
            // Follows symbolic links in the part of the path that exists and tidies the rest by
            // text alone, so an output not yet written can be compared as well.
            if (!error) full = std::filesystem::weakly_canonical(full, error);
            return error ? std::filesystem::path() : full;
        };
        const std::filesystem::path first = resolved(a);
        // Two names that both failed to resolve would be equal as empty paths, so the first must
        // not be empty. If only the second failed, the comparison is false by itself.
        return !first.empty() && first == resolved(b);
    }

    std::vector<Named> inputs_, outputs_;
};

// Runs for the parse and again for the help, so both come from one list. The callbacks hold
// references to options, and files holds pointers into it, so both must outlive the app's parse.
// Order matters: get_option finds only what is already declared, and help groups follow the order
// in which they first appear.
void DeclareOptions(CLI::App& app, MapOptions& options, NamedFiles& files) {
    app.description(
        "Maps the electrostatic potential in a rectangular tank whose four walls are plates\n"
        "at given voltages, as the Quavelin window does, or in a lab tray of electrodes\n"
        "(--layout, --preset), and writes it as a picture, a table or probed values.");
    app.set_help_flag();  // replaced by one that ends the reading where it stands
    const auto formatter = std::make_shared<HelpFormatter>();
    // The help texts below carry their own line breaks, made for this width of the option column;
    // changing it means breaking them anew.
    formatter->column_width(26);
    app.formatter(formatter);

    const std::string tank = "The tank (the window's defaults after \"=\")";
    // Collected because a layout replaces the whole plate tank: --layout and --preset exclude each
    // of these further down, once --terms and --engine have joined the list.
    std::vector<CLI::Option*> plateTank{
        AddInteger(app, "--length", options.input.Length, "length in pixels, the x extent"),
        AddInteger(app, "--height", options.input.Height, "height in pixels, the y extent"),
        AddNumber(app, "--v1", options.input.V1, "voltage of the top plate, y = 0"),
        AddNumber(app, "--v2", options.input.V2, "voltage of the right plate, x = length"),
        AddNumber(app, "--v3", options.input.V3, "voltage of the bottom plate, y = height"),
        AddNumber(app, "--v4", options.input.V4, "voltage of the left plate, x = 0")};
    for (CLI::Option* option : plateTank) option->group(tank);
    // Not part of plateTank, because a layout is coloured on the same scale and may be given its
    // own top.
    AddNumber(app, "--vmax", options.input.VMax,
              "top of the colour scale: ten bands of width N = vmax / 10; for a\n"
              "layout, by default its highest fixed voltage")
        ->group(tank);

    const std::string layouts = "A layout of electrodes, in place of the four-plate tank";
    // The pointer is kept for the exclusions below. The shift by 20 bits turns the limit from
    // bytes into MiB, as 1048576 >> 20 is 1.
    CLI::Option* layout =
        files
            .AddInput(app, "--layout", options.layoutPath,
                      "map the layout of electrodes in this JSON file (\"-\": standard\n"
                      "input): a tank of length x height px whose walls are plates or\n"
                      "insulating, with bars, discs, rings and points at voltages or\n"
                      "floating, and insulating discs and rectangles; at most " +
                          std::to_string(kLayoutFileLimit >> 20) + " MiB and\n" +
                          std::to_string(kLayoutElectrodeLimit) +
                          " electrodes. A point inside an insulator or in a region that\n"
                          "nothing fixes has no potential: silver in the map, empty in the\n"
                          "CSV; a probe there fails (exit 1); inside an electrode, a probe\n"
                          "gives its voltage")
            ->group(layouts);
    CLI::Option* preset =
        AddValue(app, "--preset", "NAME",
                 "map the layout of a lab kit's sheet, one of\n" + PresetChoices() +
                     "; four-plates is the four-plate tank",
                 [&options](const std::string& text) { options.presetName = ReadPreset(text); })
            ->group(layouts);
    // disable_flag_override refuses a value such as --print-layout=false, which UsageMessage then
    // reports as an option that takes no value.
    app.add_flag("--print-layout", options.printLayout, "print the layout's JSON and map nothing")
        ->disable_flag_override()
        ->trigger_on_parse()
        ->group(layouts);
    // CLI11 records an exclusion on both options, so one call covers either order on the command
    // line.
    layout->excludes(preset);

    const std::string results =
        "What to write (with none of these, a summary: the number of points in each band)";
    files
        .AddOutput(app, "--png", options.pngPath,
                   "the map as a PNG of (length + 1) x (height + 1) pixels, one per\n"
                   "grid point, in the band colours; white is outside 0 to 10 N")
        ->group(results);
    files
        .AddOutput(app, "--csv", options.csvPath,
                   "one row x,y,potential,colour per grid point, column by column;\n"
                   "the potential in the shortest text that reads back to the same\n"
                   "double, the colour as #RRGGBB")
        ->group(results);
    // Each occurrence runs the callback and appends a point, so the points keep the command line's
    // order. The pointer is kept so that --compare can exclude it, as both print to standard
    // output.
    CLI::Option* probe =
        AddValue(app, "--probe", "X,Y",
                 "print \"X,Y: VALUE\", the potential at the point as the window's\n"
                 "probe shows it; any integers, also outside the tank, and for a\n"
                 "layout real numbers too (75.5,40.25); repeatable",
                 [&options](const std::string& text) { options.probes.push_back(ReadProbe(text)); })
            ->group(results);

    const std::string lab = "Measurements";
    files
        .AddInput(app, "--compare", options.comparePath,
                  "compare the points measured in a lab tank with the series, or\n"
                  "the layout's solution: the\n"
                  "file holds x,y,measured volts per row, comma-separated with \".\"\n"
                  "decimals, semicolon-separated with \",\" decimals, or tab-separated\n"
                  "with either (as a spreadsheet copies cells), and may start with a\n"
                  "header; \"#\" starts a comment line. Prints the table\n"
                  "x,y,measured,theory,difference in the file's own form (theory\n"
                  "and difference in the shortest text that reads back to the same\n"
                  "double) and a summary of the differences on stderr; the points\n"
                  "may be fractional, and at whole pixels theory is the map's value.\n"
                  "A file larger than " +
                      MeasurementFileLimitText() +
                      " is refused; \"-\" reads standard input.\n"
                      "Not with --probe")
        ->group(lab)
        ->excludes(probe);
    // The default shown is a constant and not the field's value; scaleGiven, set after the parse,
    // tells a typed scale from the default, which a layout's own unit may replace.
    AddValue(app, "--scale", "S",
             "the file's coordinates are in a unit of S tank pixels: a tank\n"
             "measured in centimetres and mapped at 5 px per cm takes --scale 5;\n"
             "a layout that names its \"unit\" gives its pixels as the default",
             [&options](const std::string& text) {
                 options.scale = ValueOf(ReadScaleField("--scale", text, kCommandLineNotation));
             })
        ->default_str(FloatText(kDefaultScale, '.'))
        ->group(lab);
    // get_option throws when the name is not declared, so this must stay below --compare. The
    // options that make sense only with a table name it in needs().
    CLI::Option* compare = app.get_option("--compare");
    AddValue(app, "--meter", "P%+D",
             "the meter's stated accuracy, P percent of the reading plus D volts:\n"
             "0.8%+0.001 for 0.8 % + 1 digit on a 22.000 V range; either part\n"
             "may be left out (0.8%, +0.001). Adds to the table of --compare the\n"
             "columns offset (along the theory's field line, how far the theory's\n"
             "line of the measured value lies, in the file's unit, positive in\n"
             "the direction of E; empty where the line meets a conductor or an\n"
             "insulator first, or the field vanishes), uncertainty in volts,\n"
             "sqrt((P/100 |measured| + D)^2 + (|E| S)^2), and agrees, yes when\n"
             "|difference| <= uncertainty; the summary counts the points that agree",
             [&options](const std::string& text) {
                 options.tolerances.meter = ValueOf(ReadMeterAccuracy(text, kCommandLineNotation));
             })
        ->group(lab)
        ->needs(compare);
    AddValue(app, "--position", "S",
             "how far each measured point's position may be off, in the file's\n"
             "unit: adds |E| S to the uncertainty, as --meter does",
             [&options](const std::string& text) {
                 options.tolerances.position =
                     ValueOf(ReadPositionTolerance(text, kCommandLineNotation));
             })
        ->group(lab)
        ->needs(compare);
    AddValue(app, "--field-at", "X,Y",
             "print \"X,Y: Ex Ey |E|\", the theory's field E = -grad V at the\n"
             "point on the probe's axes (Ey positive downwards), X, Y in the\n"
             "measurements' unit (--scale; tank pixels by default) and E in volts\n"
             "per that unit; repeatable",
             [&options](const std::string& text) { options.fieldAt.push_back(ReadFieldAt(text)); })
        ->group(lab);
    // Shares the field tableKind with --scan, which therefore excludes it. With neither flag the
    // field keeps the value that MapOptions starts with.
    CLI::Option* traced =
        app.add_flag_callback(
               "--traced", [&options] { options.lines.tableKind = TableKind::Traced; },
               "the table of --compare is traced: its points of one measured value (three or\n"
               "more) are one of the student's equipotentials, joined in their order along\n"
               "the theory's line of that value; by default a table is traced when most of\n"
               "its rows share their value with at least two others")
            ->disable_flag_override()
            ->group(lab)
            ->needs(compare);
    app.add_flag_callback(
           "--scan", [&options] { options.lines.tableKind = TableKind::Scan; },
           "the table of --compare is a scan: the student's equipotentials are the\n"
           "contours at the levels of the linear interpolation over its points' Delaunay\n"
           "triangles. --lines writes the student's lines after the theory's, as rows of\n"
           "kind measured (value: the level)")
        ->disable_flag_override()
        ->group(lab)
        ->needs(compare)
        ->excludes(traced);
    // An output like the others, so it takes part in the checks for "-" and for equal names merely
    // by being added through files.
    files
        .AddOutput(app, "--field-compare", options.fieldComparePath,
                   "for a scan, the field of the measured values, E = -grad V of their\n"
                   "linear interpolation over the points' Delaunay triangles, against\n"
                   "the theory's at each triangle's centroid, as rows\n"
                   "x,y,measured_e,theory_e,measured_angle,theory_angle (x, y in the\n"
                   "file's unit, E in volts per unit, angles in degrees counter-\n"
                   "clockwise on the page from +x); the summary gives the median\n"
                   "relative difference of |E| and the median angle between them.\n"
                   "Fails with fewer than three distinct points, or all on one line")
        ->group(lab)
        ->needs(compare);

    const std::string figures = "Lines and figures";
    files
        .AddOutput(app, "--lines", options.lines.linesPath,
                   "the equipotentials and field lines as rows kind,value,line,x,y, one\n"
                   "per vertex, in order along each line; kind equipotential (value:\n"
                   "its level in volts) or field (value: the potential where it\n"
                   "starts); x, y in tank pixels on the probe's axes; the numbers in\n"
                   "the shortest text that reads back to the same double. The true\n"
                   "potential has no extremum inside the tank, so each side of its\n"
                   "lines touches a plate beyond the level on that side. A piece of a\n"
                   "level without that, made by the truncated series' 0 at a corner\n"
                   "point or its ringing about a plate's voltage, is left out, so a\n"
                   "level at a plate's voltage is drawn once, where it leaves the\n"
                   "plate; pieces that the ringing parts where it dips past the level\n"
                   "at a plate are one line, joined along that plate")
        ->group(figures);
    files
        .AddOutput(app, "--svg", options.lines.svgPath,
                   "a figure for a lab report, one unit per tank pixel: the band map,\n"
                   "the equipotentials labelled in volts, the field lines with arrows,\n"
                   "the plates with their voltages, the band legend and a caption;\n"
                   "with --compare, the measured points marked by the sign and size\n"
                   "of their difference, and a scale bar in their unit")
        ->group(figures);
    files
        .AddOutput(app, "--pdf", options.lines.pdfPath,
                   "the same figure on one A4 page, portrait or landscape as the\n"
                   "figure's shape suits, filling its width or height within 15 mm\n"
                   "margins, labels 9 pt high")
        ->group(figures);
    files
        .AddOutput(app, "--figure-png", options.lines.pngPath,
                   "the PDF's page as a PNG picture at 300 dpi, for word processors\n"
                   "and slides")
        ->group(figures);
    AddValue(app, "--levels", "V,V,...",
             "the equipotentials' levels in volts; by default the band edges N,\n"
             "2N, ..., 9N that lie strictly between the lowest and the highest\n"
             "plate voltage",
             [&options](const std::string& text) {
                 options.lines.levels =
                     ValueOf(ReadLevelsField("--levels", text, kCommandLineNotation));
                 // Reached only when the list could be read, since ValueOf throws on a refused
                 // one. It marks the levels as the user's own, whatever values they hold.
                 options.lines.levelsGiven = true;
             })
        ->group(figures);
    // The two limits after the help are passed on to ReadInteger; 0 is accepted and asks for no
    // field lines.
    AddInteger(app, "--field-lines", options.lines.fieldLines,
               "how many field lines of E = -grad V to draw, from 0 to 1000; they\n"
               "start 1 px inside the plates where the field enters, at equal steps\n"
               "along it, leaving out a tenth of the shorter side at each corner,\n"
               "where the field is singular, and end where they leave or where the\n"
               "field vanishes. On a layout they start 1 px off the electrodes and\n"
               "plates where current leaves them, at equal steps of its flux, and\n"
               "end on the electrode they meet or before an insulator",
               0, kMaxFieldLines)
        ->group(figures);

    const std::string series = "The series";
    // AddInteger names every value N; the call to type_name replaces that by K, the letter that
    // the help text uses.
    AddInteger(app, "--terms", options.terms,
               "the harmonics k = 1 to K that the series sums, from 1 to 1000; the\n"
               "window sums 50. More show how the truncated series converges, and\n"
               "how it rings near a corner whose plates differ. The series\n"
               "overflows (exit 1) once the longer side of the tank is more than\n"
               "11356.52 / (K pi) times the shorter: 72.3 for 50, 9.04 for 400,\n"
               "3.61 for 1000",
               1, kMaxTerms)
        ->type_name("K")
        ->group(series);
    // No default shown: it is the cores of the machine that runs the program, not of the
    // one that builds the manual page from this help.
    AddInteger(app, "--threads", options.threads,
               "the threads that the fast engine spreads a map over, from 1 to\n"
               "256; by default one per core. 1 computes on the main thread\n"
               "alone; small maps stay there whatever the number. The map is\n"
               "the same to the last bit either way",
               1, 256)
        ->type_name("N")
        ->default_str("")
        ->group(series);
    // Shows the engines' names in place of a kind of value, and declares no default, so the help
    // names the default in words.
    AddValue(app, "--engine", EngineChoices(),
             "the fast engine computes the map (the default); --engine literal\n"
             "computes every point with the reference evaluation of the\n"
             "series, term by term, so that anyone can check that both\n"
             "engines agree to the last bit and compare their speed",
             [&options](const std::string& text) { options.engine = ReadEngine(text); })
        ->group(series);
    // These two also belong to the plates' series and have no meaning for a layout. They are
    // looked up here because they are declared long after the list was begun.
    plateTank.push_back(app.get_option("--terms"));
    plateTank.push_back(app.get_option("--engine"));
    for (CLI::Option* option : plateTank) {
        // Together with the next line, this refuses all eight options of the list beside either
        // --layout or --preset, even for the preset four-plates.
        layout->excludes(option);
        preset->excludes(option);
    }

    const std::string other = "Other options";
    app.add_flag("--quiet", options.quiet,
                 "no progress line: on a terminal, a map that runs for more than\n"
                 "half a second shows its percent, points per second and time\n"
                 "left on stderr, erased when it is done")
        ->disable_flag_override()
        ->trigger_on_parse()
        ->group(other);
    // Throws from the callback as soon as it is met: "--help --length abc" shows the help, while
    // "--length abc --help" stops at the bad length. add_flag_callback alone would wait until all
    // arguments had been read; trigger_on_parse makes it immediate.
    app.add_flag_callback(
           "--help", [] { throw CLI::CallForHelp(); }, "show this help")
        ->disable_flag_override()
        ->trigger_on_parse()
        ->group(other);
    // Ends the reading in the same way as --help, so of the two the one that stands first is
    // obeyed.
    app.add_flag_callback(
           "--version", [] { throw CLI::CallForVersion(); }, "show the version")
        ->disable_flag_override()
        ->trigger_on_parse()
        ->group(other);

    app.footer(
        "N is a 32-bit decimal integer, V a decimal number with \".\" as the separator and an\n"
        "optional exponent (1.5e3). A negative length or height gives an empty map, which has\n"
        "no points and no PNG. An option given twice takes its last value, except --probe.\n"
        "Options take their value as the next argument or after \"=\" (--length=200).\n"
        "Files appear only once the whole map has been computed and written. One of the\n"
        "files written may be \"-\": standard output, then, which takes it alone (not with\n"
        "--compare or --probe, which print there), once the run has succeeded.\n"
        "\n"
        "Exit status: 0 on success; 1 when a floating-point fault ends the map or a probe\n"
        "(the message names the point), a file cannot be written, or the measurements\n"
        "cannot be read or lie outside the tank (the message names the file and line); 2\n"
        "for a usage error.");
}

// CLI11's own wording for the errors that no option's reader raises.
std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error) {
    // Arguments that no option took. Only the first is reported: "--foo=3" becomes unknown option
    // '--foo', and a stray map.txt an unexpected argument.
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        std::vector<std::string> extras = app.remaining();
        std::erase(extras, "--");  // the end of the options, which CLI11 keeps
        // If nothing but "--" was left over, there is no argument to name and CLI11's own message
        // is used at the end.
        if (!extras.empty()) {
            const std::string& first = extras.front();
            if (first.starts_with("-"))
                return "unknown option " + Quoted(first.substr(0, first.find('=')));
            return "unexpected argument " + Quoted(first);
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        const std::string what = error.what();
        // CLI11's message begins with the option's name, and the first option that fits is taken.
        // A name that begins another one must therefore not be declared before it: an option
        // --field placed above --field-at would claim that option's errors.
        for (const CLI::Option* option : app.get_options()) {
            const std::string name = option->get_name();
            // A flag given a value is named without its dashes.
            if (!name.empty() && (what.starts_with(name) || what.starts_with(name.substr(2))))
                return "option " + Quoted(name) +
                       (option->get_items_expected_max() == 0 ? " takes no value"
                                                              : " needs a value");
        }
    }
    // Everything else keeps its text, among it the "name: reason" messages that AddValue made.
    return error.what();
}

// "--png=" is an empty file name; CLI11 would take the next argument as the value.
std::vector<std::string> SplitEmptyValues(std::vector<std::string> args) {
    std::vector<std::string> split;
    for (std::string& arg : args) {
        // Takes only a long option whose first "=" is its last character: "--png=" is split, while
        // "--png=a=" has an earlier "=" and stays whole. The length test leaves "--=" alone.
        if (arg.starts_with("--") && arg.size() > 3 && arg.ends_with("=") &&
            arg.find('=') == arg.size() - 1) {
            arg.pop_back();
            split.push_back(std::move(arg));
            // The empty text becomes the option's value, so "--png=" reaches ReadPath and is
            // refused as an empty file name.
            split.emplace_back();
        } else {
            split.push_back(std::move(arg));
        }
    }
    return split;
}

}  // namespace

MapOptions ParseCommandLine(const std::vector<std::string>& args) {
    // Declared before the app, and so destroyed after it: the app's callbacks refer to options,
    // and files points at the paths inside it.
    MapOptions options;
    NamedFiles files;
    CLI::App app("", "quavelin-map");
    DeclareOptions(app, options, files);
    // CLI11 reads from the back of a reversed list, as it does with argv.
    std::vector<std::string> reversed = SplitEmptyValues(args);
    std::reverse(reversed.begin(), reversed.end());
    // CallForHelp and CallForVersion are themselves kinds of ParseError, so their handlers have to
    // stand before the general one, or --help would end as a usage error.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Returns at once with whatever was read so far; the checks below are skipped, so clashing
        // file names do not keep the help from being shown.
        options.action = MapOptions::Action::Help;
        return options;
    } catch (const CLI::CallForVersion&) {
        options.action = MapOptions::Action::Version;
        return options;
    } catch (const CLI::ParseError& error) {
        throw UsageError(UsageMessage(app, error));
    }
    // Runs before options is returned, while the pointers in files still refer to it.
    files.CheckStandardOutput(options);
    files.CheckDistinct();
    // Counts the occurrences instead of comparing values, so a --vmax typed with its default value
    // still counts as given and is not taken for a layout's default.
    options.vmaxGiven = app.get_option("--vmax")->count() > 0;
    options.scaleGiven = app.get_option("--scale")->count() > 0;
    // Waits for the end of the parse, because --layout or --preset may come after --print-layout.
    if (options.printLayout && !options.Layout())
        throw UsageError("--print-layout needs --layout or --preset");
    // The plate tank takes whole pixels only. "--probe 75.5,40" without a layout ends here with
    // the reason that ReadProbe stored: "--probe: '75.5' is not a decimal integer".
    if (!options.Layout())
        for (const ProbePoint& probe : options.probes)
            if (probe.real) throw UsageError("--probe: " + probe.real->notWhole);
    return options;
}

std::string UsageText() { return "Try 'quavelin-map --help' for more information.\n"; }

// Declares everything on a new MapOptions, so the defaults printed are the program's own and not
// the values of a run.
std::string HelpText() {
    MapOptions options;
    NamedFiles files;
    CLI::App app("", "quavelin-map");
    DeclareOptions(app, options, files);
    return app.help();
}

// QUAVELIN_VERSION has to be a macro that expands to a string literal, since the compiler joins it
// with its neighbours.
std::string VersionText() { return "quavelin-map " QUAVELIN_VERSION "\n"; }

#include "quavelinmap.h"

#include <optional>
#include <stdexcept>

#include "commandline.h"
#include "compare.h"
#include "exitstatus.h"
#include "fieldcompare.h"
#include "layoutfile.h"
#include "lines.h"
#include "mapfield.h"
#include "mapfiles.h"
#include "maprecorder.h"
#include "mapsummary.h"
#include "outputfile.h"
#include "probes.h"
#include "programname.h"
#include "theoryfield.h"

namespace {

// Everything is computed before any file is given its name, so that a run that ends
// with a non-zero status leaves no new file.
int Run(const MapOptions& given, std::ostream& out, std::ostream& err, ProgressDisplay display) {
    if (given.printLayout) {
        out << WriteLayout(ReadMapLayout(given));
        return 0;
    }
    const MapField map = MapFieldOf(given);
    const MapOptions& options = map.options;
    const Field& field = *map.field;
    std::optional<Comparison> comparison;
    if (!options.comparePath.empty()) comparison = CompareMeasurementFile(options, field);
    // A table whose points give no triangle still prints; only its field comparison fails.
    std::optional<OutputFile> fieldFile;
    std::optional<ScanFieldComparison> fieldCompared;
    std::string fieldCompareError;
    if (comparison && !options.fieldComparePath.empty()) {
        try {
            fieldCompared = CompareMeasuredField(*comparison, field);
            const std::string table = FieldComparisonTable(*fieldCompared);
            fieldFile.emplace(options.fieldComparePath, out);
            fieldFile->Write(table.data(), table.size());
        } catch (const std::runtime_error& failure) {
            fieldCompareError = failure.what();
        }
    }
    display.onTerminal = display.onTerminal && !options.quiet;
    std::optional<MapFiles> files;
    std::optional<LineFiles> lineFiles;
    const bool mapFiles = !options.pngPath.empty() || !options.csvPath.empty();
    if (mapFiles) files.emplace(map, out);
    if (options.lines.Any())
        lineFiles.emplace(field, map.vmax, options.threads, options.lines, out);
    const std::int64_t points = field.PointGrid().Points();
    if (files) {
        ProgressLine progress(err, display, points);
        files->Sweep(progress, lineFiles ? &lineFiles->Potentials() : nullptr);
    } else if (lineFiles) {
        ProgressLine progress(err, display, points);
        lineFiles->Sweep(progress);
    }
    if (lineFiles) lineFiles->Write(comparison ? &*comparison : nullptr);
    if (!mapFiles && !lineFiles && options.probes.empty() && !comparison &&
        options.fieldAt.empty()) {
        ProgressLine progress(err, display, points);
        PrintMapSummary(map, out, progress);
    }
    const std::vector<ProbeResult> probes = EvaluateProbes(options, field);
    if (!AnyFaulted(probes)) {
        if (files) files->Commit();
        if (lineFiles) lineFiles->Commit();
        if (fieldFile) fieldFile->Commit();
    }
    PrintProbes(probes, out, err);
    const bool fieldsGiven = PrintTheoryFields(options, field, out, err);
    if (comparison) {
        PrintComparisonTable(*comparison, options.tolerances, out);
        PrintComparisonSummary(*comparison, options.tolerances, err);
    }
    if (fieldCompared) PrintFieldComparisonSummary(*fieldCompared, err);
    if (!fieldCompareError.empty()) {
        out.flush();
        err << kProgramPrefix << fieldCompareError << '\n';
    }
    return AnyFaulted(probes) || !fieldsGiven || !fieldCompareError.empty() ? 1 : 0;
}

}  // namespace

int RunQuavelinMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ProgressDisplay& display) {
    return RunCommandLine(args, out, err, [&](const MapOptions& options) {
        const int status = Run(options, out, err, display);
        if (!out.flush()) throw std::runtime_error("cannot write to the standard output");
        return status;
    });
}

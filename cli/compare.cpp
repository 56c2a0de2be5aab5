/*
 * Joins the reading of a measurement file to its comparison with the field, and prints the
 * resulting table and summary to the streams the caller passes.
 */
#include "compare.h"

#include <string>

#include "inputtext.h"

Comparison CompareMeasurementFile(const MapOptions& options, const Field& field) {
    // Only messages use this name; the reader still gets the path as given, "-" included.
    const std::string name =
        options.comparePath == kStandardStream ? kStandardInputName : options.comparePath;
    std::string text;
    try {
        text = ReadInputText(options.comparePath, name, kMeasurementFileLimit);
    } catch (const InputTooLarge&) {
        // Rethrown as the type that the header promises, with the input's name in the message.
        throw std::runtime_error(OversizedMeasurementsError(name).Message());
    }
    return CompareMeasurements(text, name, field, options.scale,
                               PointChecks{false, options.tolerances});
}

void PrintComparisonTable(const Comparison& comparison, const Tolerances& tolerances,
                          std::ostream& out) {
    out << ComparisonTable(comparison, tolerances.Asked());
}

void PrintComparisonSummary(const Comparison& comparison, const Tolerances& tolerances,
                            std::ostream& err) {
    err << ComparisonSummary(comparison) << '\n';
    if (!tolerances.Asked()) return;
    const std::string offsets = OffsetSummary(comparison.summary, true);
    // An empty summary is skipped so that no blank line follows the first.
    if (!offsets.empty()) err << offsets << '\n';
}

#include "compare.h"

#include <string>

#include "inputtext.h"

Comparison CompareMeasurementFile(const MapOptions& options, const Field& field) {
    const std::string name =
        options.comparePath == kStandardStream ? kStandardInputName : options.comparePath;
    std::string text;
    try {
        text = ReadInputText(options.comparePath, name, kMeasurementFileLimit);
    } catch (const InputTooLarge&) {
        throw std::runtime_error(OversizedMeasurementsError(name).Message());
    }
    return CompareMeasurements(text, name, field, options.scale);
}

void PrintComparisonTable(const Comparison& comparison, std::ostream& out) {
    out << ComparisonTable(comparison);
}

void PrintComparisonSummary(const Comparison& comparison, std::ostream& err) {
    err << ComparisonSummary(comparison) << '\n';
}

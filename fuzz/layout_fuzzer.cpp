// The layout reader on arbitrary texts: never a crash, a hang or a leak; a layout it reads is
// written as a text that reads back and writes again to the same text; an error names a
// line and column within the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "layoutfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LayoutReading reading = ReadLayout(text);
    if (const auto* error = std::get_if<LayoutFileError>(&reading)) {
        const bool positioned =
            error->fault == LayoutFileFault::Syntax || error->fault == LayoutFileFault::OutOfRange;
        if (positioned != (error->line > 0) || error->line > static_cast<int>(size) + 1 ||
            error->column > static_cast<int>(size) + 1)
            std::abort();
        if (LayoutErrorMessage(*error, "l.json").rfind("l.json:", 0) != 0) std::abort();
        return 0;
    }
    const std::string written = WriteLayout(std::get<ElectrodeLayout>(reading));
    const LayoutReading again = ReadLayout(written);
    if (!std::holds_alternative<ElectrodeLayout>(again)) std::abort();
    if (WriteLayout(std::get<ElectrodeLayout>(again)) != written) std::abort();
    return 0;
}

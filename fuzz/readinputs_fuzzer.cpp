// ReadInputs on seven arbitrary field texts: stops at the first empty field, otherwise
// converts in the order Edit5, Edit6, Edit7, Edit1 ... Edit4 and fails with the first
// text that does not convert; the probe never converts Edit7.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decimalseparator.h"
#include "exceptions.h"
#include "oracles.h"
#include "readinputs.h"

namespace {

// The outcome the syntax predicts: the message of the first failure, or "" when all
// convert (their values are checked by the converters' own fuzzers).
std::string ExpectedFailure(const std::array<std::string, 7>& fields, InputUse use) {
    const int order[] = {5, 6, 7, 1, 2, 3, 4};
    for (int field : order) {
        const std::string& text = fields[field - 1];
        if (field == 5 || field == 6) {
            if (!oracle::Integer(text)) return "'" + text + "' is not a valid integer value";
        } else if (field != 7 || use == InputUse::Map) {
            const auto value = oracle::Decimal(text, '.');
            if (std::holds_alternative<oracle::Rejected>(value)) {
                return "'" + text + "' is not a valid floating point value";
            }
            if (std::holds_alternative<oracle::Overflow>(value)) return "Floating point overflow";
        }
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetDecimalSeparator('.');
    const InputUse use = data[0] & 1 ? InputUse::Probe : InputUse::Map;
    // Fields are separated by '\n'; missing ones are empty.
    std::array<std::string, 7> fields;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t start = 0;
    for (std::string& field : fields) {
        if (start > text.size()) break;
        const std::size_t end = std::min(text.find('\n', start), text.size());
        field = text.substr(start, end - start);
        start = end + 1;
    }

    bool anyEmpty = false;
    for (const std::string& field : fields) anyEmpty = anyEmpty || field.empty();
    const std::string expectedFailure = anyEmpty ? "" : ExpectedFailure(fields, use);

    int reads = 0;
    int hookCalls = 0;
    const auto reader = [&](int number) -> std::string {
        // The emptiness test reads all seven in order before any conversion.
        if (reads < 7 && number != reads + 1) std::abort();
        ++reads;
        return fields[number - 1];
    };
    try {
        const auto input =
            ReadInputs(reader, use, [&](std::int32_t, std::int32_t) { ++hookCalls; });
        if (anyEmpty != !input.has_value()) std::abort();
        if (input && !expectedFailure.empty()) std::abort();
        if (input && hookCalls != (use == InputUse::Map ? 1 : 0)) std::abort();
        if (input && use == InputUse::Probe && input->VMax != 0) std::abort();
    } catch (const Exception& e) {
        if (anyEmpty || e.Message() != expectedFailure) std::abort();
    }
    return 0;
}

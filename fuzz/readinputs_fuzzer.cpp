// ReadInputs on seven arbitrary field texts: stops at the first empty field, otherwise
// converts in the order Edit5, Edit6, Edit7, Edit1 ... Edit4 and fails with the first
// text that does not convert; the probe never converts Edit7.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "decimalseparator.h"
#include "exceptions.h"
#include "oracles.h"
#include "readinputs.h"

namespace {

// The outcome the syntax predicts: the message of the first failure, or "" when all
// convert (their values are checked by the converters' own fuzzers).
std::string ExpectedFailure(const std::vector<std::string>& fields, InputUse use) {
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
    std::vector<std::string> fields(7);
    std::size_t field = 0;
    for (std::size_t i = 1; i < size && field < 7; ++i) {
        if (data[i] == '\n') {
            ++field;
        } else {
            fields[field] += static_cast<char>(data[i]);
        }
    }

    std::vector<int> reads;
    int hookCalls = 0;
    const auto reader = [&](int number) {
        reads.push_back(number);
        return fields[number - 1];
    };
    bool anyEmpty = false;
    for (const std::string& text : fields) anyEmpty = anyEmpty || text.empty();

    try {
        const auto input =
            ReadInputs(reader, use, [&](std::int32_t, std::int32_t) { ++hookCalls; });
        if (anyEmpty != !input.has_value()) std::abort();
        if (input && !ExpectedFailure(fields, use).empty()) std::abort();
        if (input && hookCalls != (use == InputUse::Map ? 1 : 0)) std::abort();
        if (input && use == InputUse::Probe && input->VMax != 0) std::abort();
    } catch (const Exception& e) {
        if (anyEmpty || e.Message() != ExpectedFailure(fields, use)) std::abort();
    }
    // The emptiness test reads all seven in order before any conversion.
    for (std::size_t i = 0; i < reads.size() && i < 7; ++i) {
        if (reads[i] != static_cast<int>(i) + 1) std::abort();
    }
    return 0;
}

// StrToInt on arbitrary bytes: accepts exactly what the integer syntax accepts, with the
// same value, and rejects the rest with its message.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversions.h"
#include "exceptions.h"
#include "oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = oracle::Integer(text);
    try {
        const std::int32_t value = StrToInt(text);
        if (!expected || *expected != value) std::abort();
    } catch (const EConvertError& e) {
        if (expected) std::abort();
        if (e.Message() != "'" + text + "' is not a valid integer value") std::abort();
    }
    return 0;
}

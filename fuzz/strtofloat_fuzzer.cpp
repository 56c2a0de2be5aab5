// StrToFloat on arbitrary bytes, with "." and with "," as the separator: accepts exactly
// what the decimal syntax accepts, with the same double, raises an overflow only where
// the value is too large for a double, and leaves no fault flag behind.
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conversions.h"
#include "exceptions.h"
#include "floatfaults.h"
#include "oracles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char separator = data[0] & 1 ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto expected = oracle::Decimal(text, separator);
    std::feclearexcept(FE_ALL_EXCEPT);
    try {
        const double value = StrToFloat(text, separator);
        const double* wanted = std::get_if<double>(&expected);
        if (wanted == nullptr || std::memcmp(wanted, &value, sizeof value) != 0) std::abort();
    } catch (const EOverflow&) {
        if (!std::holds_alternative<oracle::Overflow>(expected)) std::abort();
    } catch (const EConvertError& e) {
        if (!std::holds_alternative<oracle::Rejected>(expected)) std::abort();
        if (e.Message() != "'" + text + "' is not a valid floating point value") std::abort();
    }
    if (std::fetestexcept(kFaultFlags)) std::abort();
    return 0;
}

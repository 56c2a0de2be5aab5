// PotentialAt on arbitrary tanks and points: a finite value or one of the three fault
// kinds with its message, nothing else, and no fault flag left behind.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exceptions.h"
#include "floatfaults.h"
#include "potential.h"

namespace {

template <typename T>
T Take(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 * 4 + 4 * 8) return 0;
    TTankInput input;
    input.Length = Take<std::int32_t>(data);
    input.Height = Take<std::int32_t>(data);
    const std::int32_t x = Take<std::int32_t>(data);
    const std::int32_t y = Take<std::int32_t>(data);
    for (double* v : {&input.V1, &input.V2, &input.V3, &input.V4}) {
        *v = Take<double>(data);
        if (!std::isfinite(*v)) return 0;  // the fields cannot hold these
    }
    try {
        const long double value = PotentialAt(input, x, y);
        if (!std::isfinite(value)) std::abort();
    } catch (const EZeroDivide& e) {
        if (e.Message() != "Floating point division by zero") std::abort();
    } catch (const EInvalidOp& e) {
        if (e.Message() != "Invalid floating point operation") std::abort();
    } catch (const EOverflow& e) {
        if (e.Message() != "Floating point overflow") std::abort();
    }
    if (std::fetestexcept(kFaultFlags)) std::abort();
    return 0;
}

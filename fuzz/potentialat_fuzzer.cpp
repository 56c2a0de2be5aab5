// PotentialAt on arbitrary tanks and points, whole and real: a finite value or one of the
// three fault kinds with its message, nothing else; and the faults found from the values
// of each step are those that the x87's status flags report for the same steps, with the
// same bits when there is none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "flagcheckedsteps.h"
#include "mathfaults.h"
#include "potential.h"

namespace {

template <typename T>
T Take(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

// The value's bits, or the fault's message.
template <typename Evaluate>
std::string Outcome(Evaluate evaluate) {
    try {
        const Extended value = evaluate();
        if (!IsFinite(value)) std::abort();
        char bits[10];
        std::memcpy(bits, &value, sizeof bits);
        return std::string(bits, sizeof bits);
    } catch (const EMathError& e) {
        const bool kindMatchesMessage =
            (dynamic_cast<const EZeroDivide*>(&e) &&
             e.Message() == "Floating point division by zero") ||
            (dynamic_cast<const EInvalidOp*>(&e) &&
             e.Message() == "Invalid floating point operation") ||
            (dynamic_cast<const EOverflow*>(&e) && e.Message() == "Floating point overflow");
        if (!kindMatchesMessage) std::abort();
        return "fault: " + e.Message();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The tank and a whole point; then, where the input goes on, the number of terms and a
    // real point, as the lines and the measured points evaluate.
    constexpr std::size_t kTankAndPoint = 4 * 4 + 4 * 8;
    if (size < kTankAndPoint) return 0;
    TTankInput input;
    input.Length = Take<std::int32_t>(data);
    input.Height = Take<std::int32_t>(data);
    const std::int32_t x = Take<std::int32_t>(data);
    const std::int32_t y = Take<std::int32_t>(data);
    for (double* v : {&input.V1, &input.V2, &input.V3, &input.V4}) {
        *v = Take<double>(data);
        if (!std::isfinite(*v)) return 0;  // the fields cannot hold these
    }
    const int terms = size > kTankAndPoint ? Take<std::uint8_t>(data) % 61 : kDefaultTerms;
    Extended pointX = x, pointY = y;
    if (size >= kTankAndPoint + 1 + 2 * 8) {
        pointX = Take<double>(data);
        pointY = Take<double>(data);
        if (!IsFinite(pointX) || !IsFinite(pointY)) return 0;
    }
    const std::string byValues =
        Outcome([&] { return PotentialAtPoint(input, pointX, pointY, terms); });
    const std::string byFlags =
        Outcome([&] { return PotentialByFlags(input, pointX, pointY, terms); });
    if (byValues != byFlags) std::abort();
    if (pointX == x && pointY == y &&
        Outcome([&] { return PotentialAt(input, x, y, terms); }) != byValues) {
        std::abort();
    }
    return 0;
}

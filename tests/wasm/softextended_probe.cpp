// Prints SoftExtended's results over a fixed pseudo-random sequence as hex, so that a
// native build and a WebAssembly build can be diffed line by line; with --time, prints the
// cost of the sweep's inner step and of the functions instead.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "softtranscendentals.h"

namespace {

// splitmix64: the same sequence under every standard library.
std::uint64_t state = 1;
// Every draw advances the one shared state, so adding, removing or reordering a call changes all
// values after it.
std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// An extended value with a random significand, its exponent field in [low, high].
SoftExtended RandomExtended(int low, int high) {
    const int field = low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    std::uint64_t significand = Next();
    // About half the significands have 0 to 63 low bits cleared, so short values turn up as well
    // as full ones.
    if (Next() % 2) significand &= ~std::uint64_t{0} << (Next() % 64);
    // The format stores its leading bit: field 0 needs bit 63 clear, any other field needs it set
    // to be a valid number.
    significand = field == 0 ? significand >> 1 : significand | std::uint64_t{1} << 63;
    unsigned char bytes[10];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(significand >> (8 * i));
    bytes[8] = static_cast<unsigned char>(field & 0xFF);
    bytes[9] = static_cast<unsigned char>((field >> 8) | (Next() % 2 ? 0x80 : 0));
    return ExtendedFromX87Bytes(bytes);
}

SoftExtended RandomOperand() {
    // No range reaches field 0x7FFF, so no operand is infinite or NaN. The first two lie at the
    // ends, where products can leave the range; the third lies around 1 (bias 16383), where sums
    // overlap.
    switch (Next() % 4) {
        case 0:
            return RandomExtended(0, 80);
        case 1:
            return RandomExtended(0x7FFE - 80, 0x7FFE);
        case 2:
            return RandomExtended(16383 - 70, 16383 + 70);
        default:
            return RandomExtended(0, 0x7FFE);
    }
}

void Print(const char* name, const SoftExtended& x) {
    const X87Bytes b = X87BytesOf(x);
    std::printf("%s ", name);
    // Highest byte first puts sign and exponent before the significand: 1.0 prints as
    // 3FFF8000000000000000, then 3FF0000000000000 for the double.
    for (int i = 9; i >= 0; --i) std::printf("%02X", b.bytes[i]);
    const double d = ToDouble(x);
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    std::printf(" %016llX\n", static_cast<unsigned long long>(bits));
}

void PrintResults(long cases) {
    for (long i = 0; i < cases; ++i) {
        // Declarators initialise left to right, so a draws before b under every compiler; two
        // draws as arguments of one call would have no fixed order.
        const SoftExtended a = RandomOperand(), b = RandomOperand();
        Print("+", a + b);
        Print("-", a - b);
        Print("*", a * b);
        Print("/", a / b);
        const double sum = ToDouble(RandomOperand());
        Print("step", SoftExtended(ToDoubleOfProductSum(a, b, sum)));
        Print("steps", SoftExtended(ToDouble(a * b + sum)));
        const SoftExtended angle = RandomExtended(16383 - 64, 16383 + 20);
        Print("sin", SinOf(angle));
        Print("cos", CosOf(angle));
        // 53 random bits give a unit in [0, 1), so the argument lies in [-11400, 11400). Where
        // long double has at least 64 significant bits, the arithmetic is exact and the cast to
        // double is the only rounding.
        const long double unit = static_cast<long double>(Next() >> 11) * 0x1p-53L;
        Print("exp", ExpOf(SoftExtended(static_cast<double>((2 * unit - 1) * 11400))));
    }
}

template <class Step>
void Time(const char* name, long repeats, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repeats; ++i) step(i);
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("%-28s %8.1f ns\n", name, elapsed.count() / static_cast<double>(repeats));
}

void PrintTimes() {
    constexpr int kOperands = 1024;
    SoftExtended a[kOperands], b[kOperands], angle[kOperands], power[kOperands];
    for (int i = 0; i < kOperands; ++i) {
        a[i] = RandomExtended(16383 - 30, 16383 + 30);
        b[i] = RandomExtended(16383 - 30, 16383 + 30);
        angle[i] = RandomExtended(16383 - 10, 16383 + 19);
        power[i] = RandomExtended(16383 - 10, 16383 + 13);
    }
    double sum = 0;
    // Each step takes the sum left by the one before, so the time is that of a dependent chain.
    Time("sum = ToDouble(a * b + sum)", 2000000,
         [&](long i) { sum = ToDouble(a[i % kOperands] * b[i % kOperands] + sum); });
    Time("ToDoubleOfProductSum", 2000000,
         [&](long i) { sum = ToDoubleOfProductSum(a[i % kOperands], b[i % kOperands], sum); });
    Time("ExpOf", 100000, [&](long i) { sum += ToDouble(ExpOf(power[i % kOperands])); });
    Time("SinOf", 100000, [&](long i) { sum += ToDouble(SinOf(angle[i % kOperands])); });
    Time("CosOf", 100000, [&](long i) { sum += ToDouble(CosOf(angle[i % kOperands])); });
    // Printing the sum keeps the compiler from dropping the timed calls as unused.
    std::printf("(checksum %g)\n", sum);
}

}  // namespace

int main(int argc, char** argv) {
    // By default 20000 cases print 9 lines each, 180000 in all; atol turns a non-number into 0,
    // which prints nothing.
    if (argc > 1 && std::strcmp(argv[1], "--time") == 0)
        PrintTimes();
    else
        PrintResults(argc > 1 ? std::atol(argv[1]) : 20000);
    return 0;
}

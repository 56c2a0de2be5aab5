/*
 * Turns the seven field texts into a tank in two passes, emptiness first and conversion second, so
 * that an empty field is never masked by a conversion error.
 */
#include "readinputs.h"

#include "conversions.h"

std::optional<TTankInput> ReadInputs(const FieldTextReader& fieldText, InputUse use,
                                     const SizesReadHook& afterSizes) {
    for (int field = 1; field <= 7; ++field) {
        if (fieldText(field).empty()) return std::nullopt;
    }

    TTankInput input;
    input.Length = StrToInt(fieldText(5));
    input.Height = StrToInt(fieldText(6));
    // For a probe, VMax keeps the value TTankInput gives it.
    if (use == InputUse::Map) {
        if (afterSizes) afterSizes(input.Length, input.Height);
        input.VMax = StrToFloat(fieldText(7));
    }
    input.V1 = StrToFloat(fieldText(1));
    input.V2 = StrToFloat(fieldText(2));
    input.V3 = StrToFloat(fieldText(3));
    input.V4 = StrToFloat(fieldText(4));
    return input;
}

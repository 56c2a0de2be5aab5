#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tankinput.h"

// The text of field 1 to 7 (Edit1 ... Edit7), fetched afresh on every call.
using FieldTextReader = std::function<std::string(int fieldNumber)>;

enum class InputUse {
    Map,    // "Iniciar": all seven values
    Probe,  // the point probe: VMax (Edit7) is checked for emptiness but not converted
};

// Called between the conversion of Height and that of VMax (the map sizes its progress
// bar there).
using SizesReadHook = std::function<void(std::int32_t length, std::int32_t height)>;

// Tests the fields for emptiness in the order Edit1 ... Edit7 and returns nothing at the
// first empty one; then converts Edit5, Edit6, (hook), Edit7, Edit1 ... Edit4, the first
// failing conversion raising its error.
std::optional<TTankInput> ReadInputs(const FieldTextReader& fieldText, InputUse use,
                                     const SizesReadHook& afterSizes = nullptr);

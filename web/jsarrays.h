#pragma once

#include <emscripten/val.h>

#include <vector>

// The numbers of a JavaScript array or typed array, copied at once: element by element, a
// map's values would take longer than tracing its lines.
inline std::vector<double> NumbersOf(const emscripten::val& array) {
    std::vector<double> numbers(array["length"].as<std::size_t>());
    emscripten::val(emscripten::typed_memory_view(numbers.size(), numbers.data()))
        .call<void>("set", array);
    return numbers;
}

// A JS typed array holding a copy of `values`, which a worker hands on whole.
template <typename Value>
emscripten::val TypedArrayOf(const std::vector<Value>& values) {
    return emscripten::val(emscripten::typed_memory_view(values.size(), values.data()))
        .call<emscripten::val>("slice");
}

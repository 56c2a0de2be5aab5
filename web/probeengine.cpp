// The probe's text at a grid point of the page's tank (web/site/map.js).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <variant>

#include "pagetank.h"
#include "probeanswer.h"

using emscripten::val;

namespace {

// The probe's answer: the window's text of the value, or the fault that ended it (text "").
struct PageProbeAnswer {
    std::string text;
    val fault = val::null();
};

// The probe's answer at the grid point (x, y), with the given decimal separator, to the
// digits that the field's error justifies.
PageProbeAnswer ProbeText(const val& tank, std::int32_t x, std::int32_t y,
                          const std::string& decimal) {
    const ProbeAnswer answer = AnswerShownProbe(*TankOf(tank).field, GridProbedPoint(x, y),
                                                decimal.empty() ? '.' : decimal.front());
    if (const auto* fault = std::get_if<ProbeFault>(&answer))
        return {"", val(PageFault{PointFaultName(fault->kind), fault->x, fault->y})};
    return {std::get<std::string>(answer), val::null()};
}

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_probe) {
    emscripten::value_object<PageProbeAnswer>("PageProbeAnswer")
        .field("text", &PageProbeAnswer::text)
        .field("fault", &PageProbeAnswer::fault);
    emscripten::function("probeText", &ProbeText);
}

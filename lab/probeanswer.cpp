#include "probeanswer.h"

#include "mathfaults.h"
#include "numbertext.h"
#include "shownvalues.h"

namespace {

// `value(potential)` at the point, or the fault that the potential or `value` raised there.
template <typename Value, typename Make>
std::variant<Value, ProbeFault> Answer(const Field& field, const ProbedPoint& point, Make value) {
    try {
        return value(field.Potential(point.x, point.y));
    } catch (const EMathError& fault) {
        return ProbeFault{PointFaultOf(fault), point.xText, point.yText};
    } catch (const ENoPotential& fault) {
        return ProbeFault{PointFaultOf(fault), point.xText, point.yText};
    }
}

}  // namespace

ProbedPoint GridProbedPoint(std::int64_t x, std::int64_t y) {
    return {static_cast<Extended>(x), static_cast<Extended>(y), std::to_string(x),
            std::to_string(y)};
}

PointFault PointFaultOf(const EMathError& fault) {
    if (dynamic_cast<const EZeroDivide*>(&fault)) return PointFault::DivisionByZero;
    if (dynamic_cast<const EOverflow*>(&fault)) return PointFault::Overflow;
    return PointFault::InvalidOperation;
}

PointFault PointFaultOf(const ENoPotential& fault) {
    switch (fault.Reason()) {
        case NoPotential::Undefined:
            return PointFault::Undefined;
        case NoPotential::InsideInsulator:
            return PointFault::InsideInsulator;
        case NoPotential::OutsideTank:
            break;
    }
    return PointFault::OutsideTank;
}

ProbeAnswer AnswerProbe(const Field& field, const ProbedPoint& point, char decimal) {
    return Answer<std::string>(field, point,
                               [decimal](Extended value) { return FloatText(value, decimal); });
}

ProbeAnswer AnswerShownProbe(const Field& field, const ProbedPoint& point, char decimal) {
    const ShownValues shown(field);
    return Answer<std::string>(
        field, point, [&shown, decimal](Extended value) { return shown.Text(value, decimal); });
}

PotentialAnswer AnswerPotential(const Field& field, const ProbedPoint& point) {
    return Answer<double>(field, point, [](Extended value) { return CheckedToDouble(value); });
}

std::string EnglishProbeFault(const ProbeFault& fault) {
    const auto message = [&]() -> std::string {
        switch (fault.kind) {
            case PointFault::InvalidOperation:
                return EInvalidOp().Message();
            case PointFault::DivisionByZero:
                return EZeroDivide().Message();
            case PointFault::Overflow:
                return EOverflow().Message();
            case PointFault::Undefined:
                return ENoPotential(NoPotential::Undefined).Message();
            case PointFault::InsideInsulator:
                return ENoPotential(NoPotential::InsideInsulator).Message();
            case PointFault::OutsideTank:
                return ENoPotential(NoPotential::OutsideTank).Message();
        }
        return {};
    };
    return MessageAtPoint(message(), fault.x, fault.y);
}

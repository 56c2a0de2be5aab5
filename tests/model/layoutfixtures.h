#pragma once

#include <optional>

#include "electrodelayout.h"

// Small builders for the layouts that the tests solve.

inline Electrode DiscElectrode(double x, double y, double radius, std::optional<double> volts) {
    return {ElectrodeKind::Disc, DiscShape{{x, y}, radius}, volts};
}

inline Electrode RingElectrode(double x, double y, double inner, double outer,
                               std::optional<double> volts) {
    return {ElectrodeKind::Ring, RingShape{{x, y}, inner, outer}, volts};
}

inline Electrode BarElectrode(LayoutPoint from, LayoutPoint to, double width,
                              std::optional<double> volts) {
    return {ElectrodeKind::Bar, BarShape{from, to, width}, volts};
}

inline Insulator DiscInsulator(double x, double y, double radius) {
    return {DiscShape{{x, y}, radius}};
}

inline Insulator RectangleInsulator(LayoutPoint from, LayoutPoint to) {
    return {RectangleShape{from, to}};
}

// A tank with every wall insulating.
inline ElectrodeLayout InsulatedTank(int length, int height) {
    ElectrodeLayout layout;
    layout.length = length;
    layout.height = height;
    return layout;
}

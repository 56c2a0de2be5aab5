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

inline Insulator RingInsulator(double x, double y, double inner, double outer) {
    return {RingShape{{x, y}, inner, outer}};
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

// A tank walled by four plates, as the four-plate series has it.
inline ElectrodeLayout PlateTank(int length, int height, double top, double right, double bottom,
                                 double left) {
    ElectrodeLayout layout = InsulatedTank(length, height);
    layout.top = top;
    layout.right = right;
    layout.bottom = bottom;
    layout.left = left;
    return layout;
}

// Two point electrodes, 10 V and 0 V, a third of the tank apart, walls insulating.
inline ElectrodeLayout InsulatedDipole(int length, int height) {
    ElectrodeLayout layout = InsulatedTank(length, height);
    layout.electrodes = {DiscElectrode(length / 3.0 + 0.3, height / 2.0 + 0.2, 1, 10),
                         DiscElectrode(2 * length / 3.0 - 0.4, height / 2.0 - 0.1, 1, 0)};
    return layout;
}

/*
 * Solves three small tanks and wraps each as a named field: the coax and the uniform one on first
 * call, shared by reference from then on, the blocked one afresh on each call and returned by
 * value.
 */
#include "measuredfixtures.h"

#include "layoutfixtures.h"
#include "layoutsolution.h"

namespace {

ElectrodeLayout UniformLayout() {
    ElectrodeLayout layout = InsulatedTank(100, 40);
    layout.left = 10;
    layout.right = 0;
    return layout;
}

}  // namespace

const ElectrodeField& CoaxField() {
    static const ElectrodeField field = [] {
        ElectrodeLayout layout = InsulatedTank(150, 150);
        layout.electrodes = {DiscElectrode(kCoaxX, kCoaxY, 10, 100),
                             RingElectrode(kCoaxX, kCoaxY, 60, 70, 0)};
        return ElectrodeField(SolveLayout(layout), "coax");
    }();
    return field;
}

const ElectrodeField& UniformField() {
    static const ElectrodeField field(SolveLayout(UniformLayout()), "uniform");
    return field;
}

ElectrodeField BlockedUniformField() {
    ElectrodeLayout layout = UniformLayout();
    // The disc goes into this call's own copy of the layout, so the shared uniform field is
    // untouched.
    layout.insulators = {DiscInsulator(50, 20, 8)};
    return ElectrodeField(SolveLayout(layout), "blocked");
}

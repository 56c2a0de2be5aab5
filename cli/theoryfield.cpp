#include "theoryfield.h"

#include "fieldat.h"
#include "mathfaults.h"
#include "programname.h"

bool PrintTheoryFields(const MapOptions& options, const Field& field, std::ostream& out,
                       std::ostream& err) {
    bool all = true;
    for (const FieldAtRequest& point : options.fieldAt) {
        std::string reason;
        try {
            out << FieldAtText(point.xText, point.yText,
                               TheoryFieldAt(field, point.x, point.y, options.scale), '.')
                << '\n';
            continue;
        } catch (const ENoPotential& none) {
            reason = none.Message();
        } catch (const EMathError& fault) {
            reason = fault.Message();
        }
        all = false;
        out.flush();
        err << kProgramPrefix << "--field-at " << point.xText << ',' << point.yText
            << ": no field: " << reason << '\n';
    }
    return all;
}

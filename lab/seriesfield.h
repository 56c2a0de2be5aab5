#pragma once

#include <vector>

#include "field.h"
#include "mapsweep.h"
#include "potential.h"
#include "tankinput.h"
#include "tankseries.h"

// The four-plate tank's field: the series of `terms` harmonics (TankSeries) at real points,
// and the map swept by `engine`.
//
// Its own rules, which the truncated series calls for: the equipotentials' pieces that come
// of the series' 0 at a corner point or of its ringing about a plate are left out, and the
// pieces that the ringing breaks along a plate are joined; field lines start where the
// field enters the tank from a plate.
class SeriesField : public Field {
public:
    explicit SeriesField(const TTankInput& input, int terms = kDefaultTerms,
                         SweepEngine engine = SweepEngine::Fast);

    std::int32_t Length() const override { return series_.Input().Length; }
    std::int32_t Height() const override { return series_.Input().Height; }
    Extended Potential(Extended x, Extended y) const override { return series_.Potential(x, y); }
    FieldGradient Gradient(Extended x, Extended y) const override { return series_.Gradient(x, y); }
    void Sweep(PotentialSink& sink, const SweepThreads& threads = {},
               ColumnRange columns = {}) const override;
    ColumnRange SweepShare(int share, int shares) const override;
    VoltageRange Voltages() const override;
    FieldCaption Caption() const override;
    std::vector<WallPlate> Plates() const override;
    std::vector<std::vector<LinePoint>> RealPieces(
        double level, std::vector<std::vector<LinePoint>> pieces) const override;
    // On the rectangle 1 px inside the plates, at equal steps along the stretches where the
    // field E = -grad V enters the tank, leaving out those within a tenth of the tank's
    // shorter side of a corner, where the field is singular and the lines would crowd
    // (unless the field enters nowhere else), and those where less than a tenth of the mean
    // enters, where the truncated series' 0 at a corner point would draw a line in. The
    // entering field is sampled at the middle of every pixel of that rectangle. None when
    // the tank is less than 2 px across or no field enters.
    std::vector<LinePoint> FieldLineSeeds(int count) const override;

    const TTankInput& Input() const { return series_.Input(); }
    int Terms() const { return series_.Terms(); }

private:
    TankSeries series_;
    SweepEngine engine_;
};

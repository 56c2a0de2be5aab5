// The map swept into band colours column by column, in shares among the workers, and
// the bands' colours for the legend (web/site/map.js).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bandcolor.h"
#include "colorchannels.h"
#include "colortext.h"
#include "mathfaults.h"
#include "pagetank.h"

using emscripten::val;

namespace {

// The ten band colours and the out-of-range white, as CSS colours, for the legend.
val BandColorsCss() {
    val colors = val::array();
    for (const ColorValue color : kBandColors) colors.call<void>("push", ColorText(color));
    colors.call<void>("push", ColorText(kOutOfRangeColor));
    return colors;
}

// One share of a map (SweepShare): its band colours as RGBA rows, its columns wide and
// (Height + 1) high, filled by Sweep, and its values column by column, for the lines. The
// shares of a map, swept apart and put side by side, are the whole map.
class PageMap : public PotentialSink {
public:
    PageMap(const val& tank, int share, int shares) : PageMap(TankOf(tank), share, shares) {}

    PageMap(const PageTank& tank, int share, int shares)
        : field_(tank.field),
          grid_(field_->PointGrid()),
          columns_(field_->SweepShare(share, shares)),
          bandWidth_(BandWidth(tank.vmax)),
          rgba_(static_cast<std::size_t>(ShareWidth() * grid_.rows) * 4) {
        potentials_.reserve(static_cast<std::size_t>(ShareWidth() * grid_.rows));
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(grid_.columns); }
    std::int32_t Height() const { return static_cast<std::int32_t>(grid_.rows); }
    // The share's columns, first to end - 1.
    std::int32_t First() const { return static_cast<std::int32_t>(columns_.first); }
    std::int32_t End() const { return static_cast<std::int32_t>(columns_.end); }

    // Sweeps the share, calling columnDone(the column after the last one done) after every
    // column, and returns the fault that ended it with its point, or null when it was whole.
    val Sweep(const val& columnDone) {
        columnDone_ = columnDone;
        val fault = val::null();
        CountingSink counted(*this);
        const auto raise = [&fault](const EMathError& error, GridPoint point) {
            fault = val(PageFault{PointFaultName(PointFaultOf(error)), std::to_string(point.x),
                                  std::to_string(point.y)});
        };
        SweepNamingFaults(*field_, counted, raise, {}, columns_);
        columnDone_ = val::undefined();
        return fault;
    }

    // The RGBA rows of the map's columns first to end - 1, within the share, as ImageData
    // takes them: a view into the engine's memory, valid until the next call.
    val Columns(std::int32_t first, std::int32_t end) {
        const std::size_t width = static_cast<std::size_t>(end - first);
        const std::size_t rows = static_cast<std::size_t>(grid_.rows);
        const std::size_t shareWidth = static_cast<std::size_t>(ShareWidth());
        const std::size_t from = static_cast<std::size_t>(first - columns_.first);
        shown_.resize(width * rows * 4);
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = &rgba_[(y * shareWidth + from) * 4];
            std::copy(row, row + width * 4, &shown_[y * width * 4]);
        }
        return val(emscripten::typed_memory_view(shown_.size(), shown_.data()));
    }

    // The share's values swept, column by column: a view into the engine's memory.
    val Potentials() const {
        return val(emscripten::typed_memory_view(potentials_.size(), potentials_.data()));
    }

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        if (x < columns_.first || x >= columns_.end) return;
        potentials_.push_back(potential);
        const ColorValue color = MapColor(potential, bandWidth_);
        std::uint8_t* pixel =
            &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(ShareWidth()) +
                    static_cast<std::size_t>(x - columns_.first)) *
                   4];
        pixel[0] = RedOf(color);
        pixel[1] = GreenOf(color);
        pixel[2] = BlueOf(color);
        pixel[3] = 0xFF;
        if (y + 1 == grid_.rows) columnDone_(x + 1);
    }

private:
    std::int64_t ShareWidth() const { return columns_.end - columns_.first; }

    std::shared_ptr<const Field> field_;
    Grid grid_;
    ColumnRange columns_;
    double bandWidth_;
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> shown_;
    std::vector<double> potentials_;
    val columnDone_ = val::undefined();
};

}  // namespace

EMSCRIPTEN_BINDINGS(quavelin_map) {
    emscripten::function("bandColors", &BandColorsCss);
    emscripten::class_<PageMap>("PageMap")
        .constructor<const val&, int, int>()
        .property("width", &PageMap::Width)
        .property("height", &PageMap::Height)
        .property("first", &PageMap::First)
        .property("end", &PageMap::End)
        .function("sweep", &PageMap::Sweep)
        .function("columns", &PageMap::Columns)
        .function("potentials", &PageMap::Potentials);
}

#pragma once

#include <array>
#include <cstdint>

#include "nodearray.h"

// A linear system on a grid of columns x rows nodes: each active node's row couples it with
// its eight neighbours, coefficient k for the neighbour (di, dj) = (k % 3 - 1, k / 3 - 1)
// and k = 4 for the node itself; inactive nodes are no unknowns. The arrays are padded by
// one node all round: node (i, j) is at Index(i, j). An empty coefficient array holds zeros,
// but for k = 4, where it holds ones.
//
// Where the rows are a symmetric system's, each divided by its own diagonal, `rowWeights`
// holds those diagonals (empty: ones), and the coarse grids are made from the symmetric
// rows: otherwise a wall's half cells would count twice on them.
struct GridOperator {
    GridOperator() = default;
    GridOperator(int columns, int rows)
        : columns(columns),
          rows(rows),
          stride(columns + 2),
          active(static_cast<std::size_t>(columns + 2) * (rows + 2), 0) {}

    int columns = 0, rows = 0, stride = 0;
    std::array<NodeValues, 9> coefficients;
    NodeArray<std::uint8_t> active;
    NodeValues rowWeights;

    // Rows equal to the grid's most common row to the last bit (with its weight) are marked
    // kPlainRow in `active`, and the sweeps take them from here instead of the arrays, whose
    // traffic, not the arithmetic, bounds a sweep.
    static constexpr std::uint8_t kPlainRow = 2;
    std::array<double, 9> plainRow{};
    double plainWeight = 1;

    int Index(int i, int j) const { return (j + 1) * stride + i + 1; }
    std::size_t Size() const { return active.size(); }

    // Calls f(p) for each active node, row by row.
    template <class F>
    void ForEachUnknown(F&& f) const {
        const std::uint8_t* on = active.data();
        for (int j = 0; j < rows; ++j)
            for (int p = Index(0, j), end = p + columns; p < end; ++p)
                if (on[p]) f(p);
    }
};

// A GridOperator's rows as plain pointers: the four arms of the finest grid's stencils with
// a unit diagonal, or all nine of a coarse grid's. The products are instantiated for either
// kind of grid (kNine), and for a plain row (kPlain: the grid's common row, read from
// registers) or its own, so that no node pays for a test of the kind or reads a plain row.
struct GridRows {
    explicit GridRows(const GridOperator& op)
        : active(op.active.data()),
          weights(op.rowWeights.empty() ? nullptr : op.rowWeights.data()),
          stride(op.stride),
          plainWeight(op.plainWeight),
          op_(&op) {
        for (int k = 0; k < 9; ++k) {
            a[k] = op.coefficients[k].empty() ? nullptr : op.coefficients[k].data();
            plain[k] = op.plainRow[k];
        }
        ninePoint = a[0] || a[2] || a[6] || a[8] || a[4];
    }
    bool Plain(int p) const { return active[p] == GridOperator::kPlainRow; }
    template <bool kPlain>
    double A(int k, int p) const {
        if constexpr (kPlain)
            return plain[k];
        else
            return a[k][p];
    }
    // sum over k != 4 of a_k u_(p + offset_k), in the order of k.
    template <bool kNine, bool kPlain>
    double Neighbours(const double* u, int p) const {
        if constexpr (!kNine)
            return A<kPlain>(1, p) * u[p - stride] + A<kPlain>(3, p) * u[p - 1] +
                   A<kPlain>(5, p) * u[p + 1] + A<kPlain>(7, p) * u[p + stride];
        else
            return A<kPlain>(0, p) * u[p - stride - 1] + A<kPlain>(1, p) * u[p - stride] +
                   A<kPlain>(2, p) * u[p - stride + 1] + A<kPlain>(3, p) * u[p - 1] +
                   A<kPlain>(5, p) * u[p + 1] + A<kPlain>(6, p) * u[p + stride - 1] +
                   A<kPlain>(7, p) * u[p + stride] + A<kPlain>(8, p) * u[p + stride + 1];
    }
    template <bool kPlain>
    double Diagonal(int p) const {
        if constexpr (kPlain)
            return plain[4];
        else
            return a[4] ? a[4][p] : 1;
    }
    // Row p of the operator times u.
    template <bool kNine>
    [[gnu::always_inline]] double Times(const double* u, int p) const {
        return Plain(p) ? Diagonal<true>(p) * u[p] + Neighbours<kNine, true>(u, p)
                        : Diagonal<false>(p) * u[p] + Neighbours<kNine, false>(u, p);
    }
    [[gnu::always_inline]] double Times(const double* u, int p) const {
        return ninePoint ? Times<true>(u, p) : Times<false>(u, p);
    }
    double Weight(int p) const { return !weights ? 1 : Plain(p) ? plainWeight : weights[p]; }

    // What the Krylov method asks of an operator.
    std::size_t Size() const { return op_->Size(); }
    template <class F>
    void ForEachUnknown(F&& f) const {
        op_->ForEachUnknown(f);
    }

    const double* a[9];
    double plain[9];
    const std::uint8_t* active;
    const double* weights;
    int stride;
    double plainWeight;
    bool ninePoint;

private:
    const GridOperator* op_;
};

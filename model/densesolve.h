#pragma once

#include <cmath>
#include <utility>
#include <vector>

// A small dense n x n matrix factored by Gaussian elimination with partial pivoting
// (P m = L U), for the multigrid's coarsest grid, the floating conductors' currents and the
// interpolation's fits: factored once, solved for any number of right sides.
//
// A pivot that vanishes leaves its column uneliminated and the matrix Singular(); the
// solution then takes 0 for that unknown (a coarse grid's correction, say, which may lack a
// row of its own), and callers that need an exact solution check Singular() first.
class DenseLu {
public:
    DenseLu() = default;
    // m row by row.
    DenseLu(std::vector<double> m, int n) : n_(n), lu_(std::move(m)), order_(n) {
        for (int row = 0; row < n; ++row) order_[row] = row;
        for (int col = 0; col < n; ++col) {
            int pivot = col;
            for (int row = col + 1; row < n; ++row)
                if (std::fabs(At(row, col)) > std::fabs(At(pivot, col))) pivot = row;
            if (pivot != col) {
                for (int k = 0; k < n; ++k) std::swap(At(pivot, k), At(col, k));
                std::swap(order_[pivot], order_[col]);
            }
            const double diagonal = At(col, col);
            if (diagonal == 0) {
                singular_ = true;
                continue;
            }
            for (int row = col + 1; row < n; ++row) {
                const double factor = At(row, col) / diagonal;
                At(row, col) = factor;
                for (int k = col + 1; k < n; ++k) At(row, k) -= factor * At(col, k);
            }
        }
    }

    bool Singular() const { return singular_; }

    // Solves m x = rhs, leaving x in rhs (n values).
    void Solve(std::vector<double>& rhs) const {
        std::vector<double> x(n_);
        for (int row = 0; row < n_; ++row) {
            double sum = rhs[order_[row]];
            for (int k = 0; k < row; ++k) sum -= At(row, k) * x[k];
            x[row] = sum;
        }
        for (int row = n_ - 1; row >= 0; --row) {
            double sum = x[row];
            for (int k = row + 1; k < n_; ++k) sum -= At(row, k) * x[k];
            const double diagonal = At(row, row);
            x[row] = diagonal != 0 ? sum / diagonal : 0;
        }
        rhs = std::move(x);
    }

private:
    double& At(int row, int col) { return lu_[static_cast<std::size_t>(row) * n_ + col]; }
    double At(int row, int col) const { return lu_[static_cast<std::size_t>(row) * n_ + col]; }

    int n_ = 0;
    std::vector<double> lu_;
    std::vector<int> order_;
    bool singular_ = false;
};

#pragma once

#include <cmath>
#include <utility>
#include <vector>

// Solves the n x n system m x = rhs (m row by row) in place by Gaussian elimination with
// partial pivoting, leaving x in rhs; false where a pivot vanishes.
inline bool SolveDense(std::vector<double>& m, std::vector<double>& rhs, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(m[row * n + col]) > std::fabs(m[pivot * n + col])) pivot = row;
        if (m[pivot * n + col] == 0) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(m[pivot * n + k], m[col * n + k]);
            std::swap(rhs[pivot], rhs[col]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double factor = m[row * n + col] / m[col * n + col];
            for (int k = col; k < n; ++k) m[row * n + k] -= factor * m[col * n + k];
            rhs[row] -= factor * rhs[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = rhs[row];
        for (int k = row + 1; k < n; ++k) sum -= m[row * n + k] * rhs[k];
        rhs[row] = sum / m[row * n + row];
    }
    return true;
}

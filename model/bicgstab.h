#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "nodearray.h"

// BiCGSTAB's vectors, kept between solves so that repeated solves allocate nothing.
using BicgstabVectors = std::array<NodeValues, 6>;

// BiCGSTAB (van der Vorst), preconditioned on the right by any M: improves x until the
// largest residual |b - A x| of an unknown is at most `tolerance`, or a restart from the
// true residual no longer lowers it (round-off), or after `maxApplications` applications
// of M. Returns the number of applications.
//
// The iteration restarts from the true residual whenever its own recurrence says it is done
// or breaks down. The products and the largest residual are summed in the passes that make
// their vectors, each over the unknowns in the operator's order, in plain double arithmetic.
//
// The operator gives Size(), ForEachUnknown(f) (f(p) for each unknown p, always in one
// order) and Times(u, p), row p of A times u; the preconditioner gives
// Apply(in, out): out = M^-1 in over the unknowns, `in` unchanged when it returns (it may be
// lent for the while). Entries of x that are no unknowns are left as they are.
template <class Operator, class Preconditioner>
int SolveBicgstab(const Operator& a, Preconditioner& m, NodeValues& x, const NodeValues& b,
                  double tolerance, int maxApplications, BicgstabVectors& work) {
    int applications = 0;
    auto precondition = [&](NodeValues& in, NodeValues& out) {
        m.Apply(in, out);
        ++applications;
    };
    auto dot = [&](const NodeValues& u, const NodeValues& v) {
        double sum = 0;
        a.ForEachUnknown([&](int p) { sum += u[p] * v[p]; });
        return sum;
    };
    auto largest = [&](const NodeValues& u) {
        double most = 0;
        a.ForEachUnknown([&](int p) { most = std::max(most, std::fabs(u[p])); });
        return most;
    };
    for (auto& w : work) w.assign(a.Size(), 0);
    // Plain references: the passes' lambdas take them, which structured bindings do not
    // allow before Clang 16.
    NodeValues &r = work[0], &rHat = work[1], &direction = work[2], &v = work[3], &y = work[4],
               &t = work[5];
    auto trueResidual = [&] {
        a.ForEachUnknown([&](int p) { r[p] = b[p] - a.Times(x.data(), p); });
        return largest(r);
    };
    double best = trueResidual();
    while (best > tolerance && applications < maxApplications) {
        rHat = r;
        double rho = 1, alpha = 1, omega = 1, rhoNext = dot(rHat, r);
        std::fill(direction.begin(), direction.end(), 0.0);
        std::fill(v.begin(), v.end(), 0.0);
        while (applications < maxApplications) {
            if (rhoNext == 0 || omega == 0) break;
            const double beta = (rhoNext / rho) * (alpha / omega);
            rho = rhoNext;
            a.ForEachUnknown(
                [&](int p) { direction[p] = r[p] + beta * (direction[p] - omega * v[p]); });
            precondition(direction, y);
            double rHatV = 0;
            a.ForEachUnknown([&](int p) {
                v[p] = a.Times(y.data(), p);
                rHatV += rHat[p] * v[p];
            });
            if (rHatV == 0) break;
            alpha = rho / rHatV;
            double largestR = 0;
            a.ForEachUnknown([&](int p) {
                x[p] += alpha * y[p];
                r[p] -= alpha * v[p];
                largestR = std::max(largestR, std::fabs(r[p]));
            });
            if (largestR <= tolerance) break;
            precondition(r, y);
            double tt = 0, tr = 0;
            a.ForEachUnknown([&](int p) {
                t[p] = a.Times(y.data(), p);
                tt += t[p] * t[p];
                tr += t[p] * r[p];
            });
            omega = tt != 0 ? tr / tt : 0;
            largestR = 0;
            rhoNext = 0;
            a.ForEachUnknown([&](int p) {
                x[p] += omega * y[p];
                r[p] -= omega * t[p];
                largestR = std::max(largestR, std::fabs(r[p]));
                rhoNext += rHat[p] * r[p];
            });
            if (largestR <= tolerance) break;
        }
        const double now = trueResidual();
        if (now >= best) break;  // round-off: the recurrence no longer improves the iterate
        best = now;
    }
    return applications;
}

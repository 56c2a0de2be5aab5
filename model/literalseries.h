#pragma once

#include "extended.h"
#include "seriesformulas.h"
#include "tankinput.h"

// The series evaluated literally at (x, y): every factor afresh for every k, even k
// included, each term forming its own arguments and its span's functions first, in the
// order A, B, C, D, which fixes which fault comes first. With CheckedSteps this is
// PotentialAt; other steps serve to check the fault detection itself.
namespace series {

// sin(along) * (sinh(across) * weight).
template <typename Steps>
Extended RisingTerm(Extended K, double V, Extended along, Extended across, Extended span) {
    const Extended g = OneMinusCos<Steps>(K);
    const Extended weight =
        RisingWeight<Steps>(g, HyperbolicOf<Steps>(span), PlateScale<Steps>(K, V));
    const Extended profile = Profile<Steps>(RisingShape(HyperbolicOf<Steps>(across)), weight);
    return Term<Steps>(Steps::Sin(along), profile);
}

// sin(along) * ((sinh(across) - cosh(across) * tanh(span)) * weight).
template <typename Steps>
Extended FallingTerm(Extended K, double V, Extended along, Extended across, Extended span) {
    const Extended g = OneMinusCos<Steps>(K);
    const Extended scale = FallingScale<Steps>(g, PlateScale<Steps>(K, V));
    const Hyperbolic spanFunctions = HyperbolicOf<Steps>(span);
    const Extended weight = FallingWeight<Steps>(scale, spanFunctions);
    const Extended tanhSpan = Tanh<Steps>(spanFunctions);
    const Extended shape = FallingShape<Steps>(HyperbolicOf<Steps>(across), tanhSpan);
    return Term<Steps>(Steps::Sin(along), Profile<Steps>(shape, weight));
}

// Integer coordinates enter the arguments exactly, so a grid point gives the same bits
// as a real point with the same value.
template <typename Steps>
Extended LiteralSeries(const TTankInput& input, Extended x, Extended y, int terms, Extended pi) {
    const Extended L = input.Length;
    const Extended H = input.Height;
    double SA = 0, SB = 0, SC = 0, SD = 0;
    for (int k = 1; k <= terms; ++k) {
        const Extended K = Steps::Mul(k, pi);
        // A zero side is met at the span argument, formed first: q = K L / H for V2 and
        // V4, s = K H / L for V1 and V3.
        {
            const Extended q = Argument<Steps>(K, L, H), p = Argument<Steps>(K, x, H),
                           u = Argument<Steps>(K, y, H);
            SA = AddToSum<Steps>(RisingTerm<Steps>(K, input.V2, u, p, q), SA);
        }
        {
            const Extended q = Argument<Steps>(K, L, H), p = Argument<Steps>(K, x, H),
                           u = Argument<Steps>(K, y, H);
            SB = AddToSum<Steps>(FallingTerm<Steps>(K, input.V4, u, p, q), SB);
        }
        {
            const Extended s = Argument<Steps>(K, H, L), r = Argument<Steps>(K, y, L),
                           w = Argument<Steps>(K, x, L);
            SC = AddToSum<Steps>(FallingTerm<Steps>(K, input.V1, w, r, s), SC);
        }
        {
            const Extended s = Argument<Steps>(K, H, L), r = Argument<Steps>(K, y, L),
                           w = Argument<Steps>(K, x, L);
            SD = AddToSum<Steps>(RisingTerm<Steps>(K, input.V3, w, r, s), SD);
        }
    }
    return Total<Steps>(SA, SB, SC, SD);
}

}  // namespace series

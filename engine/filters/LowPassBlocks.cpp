/*
 * Turns the filter's sample-by-sample low-pass recursion into one step per block, so that outputs
 * inside a block depend only on its inputs and the state at its start. The constructor does the
 * matrix work once in double and leaves float tables; run then reads those tables and carries ic1
 * and ic2 from block to block. The tables hold coefficients and no signal, so one form can serve
 * several states, but changed coefficients need a new form.
 */
#include "engine/filters/LowPassBlocks.h"

#include <xsimd/xsimd.hpp>

LowPassBlockForm::LowPassBlockForm (const SvfState& f, int width) noexcept
{
    // One step: s' = M s + B x and lp = C s + D x, with s = (ic1, ic2).
    const double a1 = f.a1, a2 = f.a2, a3 = f.a3;
    const double m[2][2] { { 2.0 * a1 - 1.0, -2.0 * a2 }, { 2.0 * a2, 1.0 - 2.0 * a3 } };
    const double b[2] { 2.0 * a2, 2.0 * a3 };
    const double c[2] { a2, 1.0 - a3 };

    double power[2][2] { { 1.0, 0.0 }, { 0.0, 1.0 } }; // M^k
    double powerB[maxWidth][2];                        // M^k B
    for (int k = 0; k < width; ++k)
    {
        fromState1[k] = (float) (c[0] * power[0][0] + c[1] * power[1][0]);
        fromState2[k] = (float) (c[0] * power[0][1] + c[1] * power[1][1]);
        powerB[k][0] = power[0][0] * b[0] + power[0][1] * b[1];
        powerB[k][1] = power[1][0] * b[0] + power[1][1] * b[1];
        // The product goes through a temporary because each new entry needs both old entries of
        // its column. The width must not exceed maxWidth, the size of the tables.
        double next[2][2];
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                next[r][col] = m[r][0] * power[0][col] + m[r][1] * power[1][col];
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                power[r][col] = next[r][col];
    }
    q11 = (float) power[0][0];
    q12 = (float) power[0][1];
    q21 = (float) power[1][0];
    q22 = (float) power[1][1];

    for (int i = 0; i < width; ++i)
    {
        for (int k = 0; k < width; ++k)
        {
            const int lag = k - i;
            // An input cannot affect earlier outputs, hence the zeros. With width 4, input 1
            // reaches output 3 at lag 2, through C M B.
            fromInput[i][k] = lag < 0 ? 0.0f
                              : lag == 0 ? (float) a3
                                         : (float) (c[0] * powerB[lag - 1][0] + c[1] * powerB[lag - 1][1]);
        }
        // Input i still passes through the steps left in the block: for width 4, input 0 gets M^3
        // B and input 3 just B.
        toState1[i] = (float) powerB[width - 1 - i][0];
        toState2[i] = (float) powerB[width - 1 - i][1];
    }
}

int LowPassBlocks::run (float& ic1, float& ic2, float* samples, int n) const noexcept
{
    using Floats = xsimd::batch<float, xsimd::sse2>;
    static_assert ((int) Floats::size == width);
    const Floats p1 = Floats::load_aligned (form.fromState1), p2 = Floats::load_aligned (form.fromState2);
    const Floats r1 = Floats::load_aligned (form.toState1), r2 = Floats::load_aligned (form.toState2);
    Floats f[width];
    for (int i = 0; i < width; ++i)
        f[i] = Floats::load_aligned (form.fromInput[i]);

    float s1 = ic1, s2 = ic2;
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const Floats x = Floats::load_unaligned (samples + i);
        Floats y = p1 * Floats (s1) + p2 * Floats (s2);
        for (int k = 0; k < width; ++k)
            y = y + Floats (samples[i + k]) * f[k];
        // Both new states need the old s1 and s2, so neither is overwritten until both are known.
        const float n1 = form.q11 * s1 + form.q12 * s2 + xsimd::hadd (x * r1);
        const float n2 = form.q21 * s1 + form.q22 * s2 + xsimd::hadd (x * r2);
        s1 = n1;
        s2 = n2;
        y.store_unaligned (samples + i);
    }
    ic1 = s1;
    ic2 = s2;
    // Samples past the last whole block stay unfiltered: n = 10 returns 8, with the state ready
    // for sample 8.
    return i;
}

#pragma once

/** Trapezoidal (topology-preserving) state-variable filter: damping k = 1/Q, three
    coefficients and two integrator states. */
struct SvfState
{
    float k = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

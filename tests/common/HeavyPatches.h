#pragma once

// Demanding patches, shared by the benchmarks and the engine's tests.

#include "Parameters.h"
#include "Patch.h"

namespace dorva
{
    // The default with FM, RING, FOLD, FEEDBACK, high RES and a strong ECHO, and a depth in every
    // row of the matrix (the default leaves the S & H row empty).
    inline Patch heavyPatch()
    {
        Patch p = defaultPatch();
        p[knob::fm] = 0.6f;
        p[knob::ring] = 0.4f;
        p[knob::fold] = 0.5f;
        p[knob::feedback] = 0.7f;
        p[knob::res] = 0.9f;
        p[knob::echoFb] = 0.8f;
        p[knob::echoMix] = 0.5f;
        p[matrixIndex (source::lfoA, destination::cut)] = 0.2f;
        p[matrixIndex (source::sampleHold, destination::fold)] = 0.25f;
        p[matrixIndex (source::sampleHold, destination::pan)] = 0.4f;
        p[matrixIndex (source::env, destination::fm)] = 0.3f;
        return p;
    }

    // The heavy patch with both oscillators in their sine-and-saw range and every one of the 64
    // depths in use.
    inline Patch worstPatch()
    {
        Patch p = heavyPatch();
        p[knob::shapeA] = 0.3f;
        p[knob::shapeB] = 0.2f;
        for (int s = 0; s < matrixSide; ++s)
            for (int d = 0; d < matrixSide; ++d)
                p[matrixIndex (s, d)] = 0.05f * static_cast<float> (1 + (s + d) % 4) * ((s + d) % 2 == 0 ? 1.0f : -1.0f);
        return p;
    }
}

#include "Mutation.h"

#include "Parameters.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    namespace
    {
        constexpr double wordScale = 1.0 / 4294967296.0; // 2^-32

        bool keepsItsValue (int knobIndex) noexcept
        {
            return knobIndex == knob::level || knobIndex == knob::interval;
        }

        float nudged (float value, float step, double amount, int index) noexcept
        {
            return std::clamp (value + step * static_cast<float> (amount), parameterMinimum (index), parameterMaximum (index));
        }
    }

    double MutationRandom::unit() noexcept
    {
        return static_cast<double> (words()) * wordScale;
    }

    bool MutationRandom::oneIn (std::uint32_t count) noexcept
    {
        return words() % count == 0;
    }

    Patch mutated (const Patch& patch, MutationRandom& random) noexcept
    {
        Patch result = patch;

        for (int k = 0; k < knobCount; ++k)
            if (! keepsItsValue (k))
                result[k] = nudged (patch[k], MutationRule::knobStep, random.bipolar(), k);

        for (int s = 0; s < matrixSide; ++s)
        {
            for (int d = 0; d < matrixSide; ++d)
            {
                if (d == destination::pitch)
                    continue;

                const int i = matrixIndex (s, d);
                const float depth = patch[i];

                if (std::fpclassify (depth) != FP_ZERO)
                {
                    result[i] = random.oneIn (MutationRule::cutOneIn) ? 0.0f : nudged (depth, MutationRule::depthStep, random.bipolar(), i);
                }
                else if (random.oneIn (MutationRule::connectOneIn))
                {
                    const double size = MutationRule::smallestNewDepth
                                      + (MutationRule::largestNewDepth - MutationRule::smallestNewDepth) * random.unit();
                    result[i] = static_cast<float> (random.oneIn (2) ? size : -size);
                }
            }
        }

        return result;
    }
}

#include "TempoHead.h"
#include "CaseName.h"
#include "Engine.h"
#include "Parameters.h"
#include "Reactor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

using namespace dorva;

// Random patches with values that are not numbers, infinite or absurd, absurd tempos and the
// wheels at their ends, at rates from 8 kHz to 384 kHz in blocks of 1 to 8192 samples: once
// straight into the engine, once through the Reactor as a host would send them. Run under
// AddressSanitizer and UndefinedBehaviorSanitizer (with its float-cast-overflow check): no
// read or write outside an array, no double that becomes an integer it does not fit, and
// whatever the engine gives stays finite.

namespace
{
    using Random = std::mt19937;

    constexpr float floatNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float floatInfinity = std::numeric_limits<float>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    constexpr std::array<float, 9> hostileValues { floatNaN, floatInfinity, -floatInfinity, -1.0e30f, 1.0e30f, -2.0f, 3.0f, 0.0f, 1.0f };
    constexpr std::array<double, 9> hostileTempos { notANumber, infinity, -infinity, 0.0, -120.0, 1.0e300, 5.0, 900.0, 120.0 };
    constexpr std::array<int, 7> blockSizes { 1, 7, 64, 333, 512, 4096, 8192 };
    constexpr int trialsPerRate = 16;
    constexpr int blocksPerTrial = 3;

    template <typename Array>
    auto pick (Random& random, const Array& values)
    {
        return values[std::uniform_int_distribution<std::size_t> (0, values.size() - 1) (random)];
    }

    // One value in three hostile, the others anywhere in 0 to 1.
    float drawValue (Random& random)
    {
        if (std::uniform_int_distribution<int> (0, 2) (random) == 0)
            return pick (random, hostileValues);
        return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
    }

    struct RateCase
    {
        const char* name;
        double rate;
    };

    void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

    class HostileSweep : public ::testing::TestWithParam<RateCase>
    {
    };


    TEST_P (HostileSweep, EngineTakesAnyInput)
    {
        Random random (static_cast<Random::result_type> (GetParam().rate));
        Engine engine;

        for (int trial = 0; trial < trialsPerRate; ++trial)
        {
            Patch patch;
            for (int i = 0; i < parameterCount; ++i)
                patch[i] = drawValue (random);

            engine.prepare (GetParam().rate, patch);
            const int block = pick (random, blockSizes);

            for (int b = 0; b < blocksPerTrial; ++b)
            {
                for (int i = 0; i < parameterCount; ++i)
                    patch[i] = drawValue (random);
                engine.setTargets (patch);
                engine.setTempo (pick (random, hostileTempos));
                engine.setPitchBend (static_cast<double> (pick (random, hostileValues)));
                engine.setModWheel (static_cast<double> (pick (random, hostileValues)));
                engine.noteOn (std::uniform_int_distribution<int> (0, 127) (random), static_cast<double> (drawValue (random)));

                for (int i = 0; i < block; ++i)
                    engine.renderFrame();
                engine.recoverFromNonFinite (block);
            }
        }
    }

    TEST_P (HostileSweep, ReactorTakesAnyHostInput)
    {
        Random random (static_cast<Random::result_type> (GetParam().rate) + 1u);
        Reactor reactor;
        TempoHead head;
        reactor.setPlayHead (&head);
        juce::MidiBuffer midi;

        for (int trial = 0; trial < trialsPerRate; ++trial)
        {
            const int block = pick (random, blockSizes);
            juce::AudioBuffer<float> buffer (2, block);
            reactor.prepareToPlay (GetParam().rate, block);

            for (int b = 0; b < blocksPerTrial; ++b)
            {
                // Normalised values as a host's automation would write them.
                for (auto* parameter : reactor.getParameters())
                    parameter->setValue (drawValue (random));
                head.bpm = pick (random, hostileTempos);

                midi.clear();
                const int at = std::uniform_int_distribution<int> (0, block - 1) (random);
                midi.addEvent (juce::MidiMessage::noteOn (1, std::uniform_int_distribution<int> (0, 127) (random), static_cast<juce::uint8> (127)), at);
                midi.addEvent (juce::MidiMessage::pitchWheel (1, std::uniform_int_distribution<int> (0, 1) (random) * 16383), at);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, std::uniform_int_distribution<int> (0, 1) (random) * 127), at);

                // And one to three bytes of anything after a status byte, as a broken controller sends them.
                std::array<juce::uint8, 3> raw {};
                for (auto& byte : raw)
                    byte = static_cast<juce::uint8> (std::uniform_int_distribution<int> (0, 255) (random));
                raw[0] |= 0x80;
                midi.addEvent (raw.data(), std::uniform_int_distribution<int> (1, 3) (random), at);
                reactor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "trial " << trial << " block " << b;
            }

            for (int i = 0; i < parameterCount; ++i)
                ASSERT_TRUE (std::isfinite (reactor.parameter (i).get())) << "parameter " << i;
        }

        reactor.setPlayHead (nullptr);
    }

    INSTANTIATE_TEST_SUITE_P (Sweep, HostileSweep, ::testing::Values (
        RateCase { "at_8000", 8000.0 },
        RateCase { "at_11025", 11025.0 },
        RateCase { "at_44100", 44100.0 },
        RateCase { "at_96000", 96000.0 },
        RateCase { "at_384000", 384000.0 }),
        CaseName());

    // Rates no host should give, straight into the engine.
    TEST (HostileSweep, EngineTakesAnyRate)
    {
        Patch patch {};
        for (const double rate : { notANumber, infinity, -infinity, -1.0, 0.0, 0.3, 1.0, 1.0e12 })
        {
            Engine engine;
            engine.prepare (rate, patch);
            engine.noteOn (60, 1.0);
            for (int i = 0; i < 512; ++i)
                engine.renderFrame();
            engine.recoverFromNonFinite (512);
        }
    }
}

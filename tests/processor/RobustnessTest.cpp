#include "TempoHead.h"
#include "CaseName.h"
#include "OutputCeiling.h"
#include "Parameters.h"
#include "ReactorFixture.h"

#include <cmath>

using namespace dorva;

// Random patches, every value over its whole range with the ends included, played with
// random notes, bends and mod wheel at the common host rates: the output stays finite and
// within the ceiling.

namespace
{
    constexpr int patchesPerRate = 100;
    constexpr double secondsPerPatch = 1.5;
    constexpr int blockSize = 256;

    struct RateCase
    {
        const char* name;
        double rate;
        juce::int64 generatorStart;
    };

    void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

    // A value at either end one time in five, anywhere in between otherwise.
    float drawValue (juce::Random& random, float low, float high)
    {
        const int pick = random.nextInt (10);
        if (pick == 0)
            return low;
        if (pick == 1)
            return high;
        return low + (high - low) * random.nextFloat();
    }

    class Robustness : public ::testing::TestWithParam<RateCase>
    {
    };

    TEST_P (Robustness, RandomPatchesStayFiniteAndWithinTheCeiling)
    {
        const auto& c = GetParam();
        juce::Random random (c.generatorStart);
        Reactor reactor;
        TempoHead head;
        reactor.setPlayHead (&head);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        float worst = 0.0f;
        const int blocksPerPatch = static_cast<int> (secondsPerPatch * c.rate) / blockSize;

        for (int p = 0; p < patchesPerRate; ++p)
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.setParameterValue (i, drawValue (random, parameterMinimum (i), parameterMaximum (i)));

            head.bpm = random.nextBool() ? 120.0 : static_cast<double> (drawValue (random, 10.0f, 500.0f));
            reactor.prepareToPlay (c.rate, blockSize);

            for (int b = 0; b < blocksPerPatch; ++b)
            {
                midi.clear();
                const int events = random.nextInt (4);
                for (int e = 0; e < events; ++e)
                {
                    const int at = random.nextInt (blockSize);
                    switch (random.nextInt (5))
                    {
                        case 0:
                        case 1: midi.addEvent (noteOn (random.nextInt (128), random.nextInt (128)), at); break;
                        case 2: midi.addEvent (noteOff (random.nextInt (128)), at); break;
                        case 3: midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), at); break;
                        default: midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), at); break;
                    }
                }

                // Knobs move while the patch plays, as automation would move them.
                if (b % 16 == 0)
                {
                    const int index = random.nextInt (parameterCount);
                    reactor.setParameterValue (index, drawValue (random, parameterMinimum (index), parameterMaximum (index)));
                }

                reactor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const float* samples = buffer.getReadPointer (ch);
                    for (int i = 0; i < blockSize; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (samples[i])) << "patch " << p << " block " << b;
                        worst = std::max (worst, std::abs (samples[i]));
                    }
                }
            }
        }

        reactor.setPlayHead (nullptr);
        EXPECT_LE (worst, output::ceiling);
        RecordProperty ("patches", patchesPerRate);
        RecordProperty ("seconds", static_cast<int> (patchesPerRate * secondsPerPatch));
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, Robustness, ::testing::Values (
        RateCase { "at_44100", 44100.0, 4410 },
        RateCase { "at_48000", 48000.0, 4800 },
        RateCase { "at_96000", 96000.0, 9600 }),
        CaseName());
}

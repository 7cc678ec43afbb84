#include "../common/CountingHooks.h"
#include "ClapHost.h"
#include "Parameters.h"
#include "SavedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using namespace dorva;
using namespace dorva::claptest;

// A learned controller through the built CLAP: the state carries the map; the controller moves
// its parameter from its sample on, without allocating or locking; the host is told of the new
// value on its main thread; a saved state keeps the map for a fresh instance.

namespace
{
    constexpr int learnedController = 20;

    std::vector<std::uint8_t> learnedState()
    {
        SavedState::Fields fields;
        fields.controllers[learnedController] = static_cast<std::int8_t> (knob::cutoff);
        const auto record = SavedState::encodeSounds (fields);
        return { record.begin(), record.end() };
    }

    bool hostHeard (Host& host, double value)
    {
        return std::any_of (host.sent.begin(), host.sent.end(), [value] (const OutputEvent& e)
                            { return e.type == CLAP_EVENT_PARAM_VALUE && e.id == knob::cutoff && juce::exactlyEqual (e.value, value); });
    }
}

TEST (ClapMidiLearn, TheStatesControllerMovesItsParameterTellsTheHostAndStaysWithTheState)
{
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.activate (48000.0, 512));
    ASSERT_TRUE (host.load (learnedState()));

    InputEvents in;
    in.midi (0, 0xb0, learnedController, 0);
    host.process (512, in); // the first block starts the processing
    host.clearHeard();

    in.clear();
    in.midi (100, 0xb0, learnedController, 127);
    long allocations = 0, locks = 0;
    {
        clap_audio_buffer_t output {};
        host.left.resize (512);
        host.right.resize (512);
        float* channels[2] { host.left.data(), host.right.data() };
        output.data32 = channels;
        output.channel_count = 2;
        const clap_process_t block { -1, 512, nullptr, nullptr, &output, 0, 1, in.list(), nullptr };
        Counting counter;
        host.process (block);
        allocations = counter.allocations();
        locks = counter.locks();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (host.value (knob::cutoff), 1.0);

    // The main thread tells the host within a few of its timer rounds.
    const InputEvents none;
    for (int round = 0; round < 200 && ! hostHeard (host, 1.0); ++round)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        host.fireTimers();
        host.flush (none);
    }
    EXPECT_TRUE (hostHeard (host, 1.0));

    const auto saved = host.save();
    ASSERT_EQ (saved.size(), static_cast<std::size_t> (SavedState::soundsSize));

    Host fresh;
    ASSERT_TRUE (fresh.create());
    ASSERT_TRUE (fresh.activate (48000.0, 512));
    ASSERT_TRUE (fresh.load (saved));
    in.clear();
    in.midi (0, 0xb0, learnedController, 0);
    fresh.process (512, in);
    EXPECT_EQ (fresh.value (knob::cutoff), 0.0);
}

#include "PanelProbe.h"
#include "ExpectedState.h"
#include "Parameters.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace dorva;

// The three kinds of caller a host brings, at once: blocks processed on one thread, the
// state saved and restored on another, parameters written on a third. Run under
// ThreadSanitizer, which reports any access to our data that is not ordered by an atomic.
// The checks here run on the test's thread after the others have finished.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int stateRounds = 4000;
    constexpr int writeRounds = 600;
    constexpr int notesEvery = 8; // blocks between note-ons; the note-off comes half-way

    juce::MemoryBlock record (std::int32_t version, std::int32_t program, float knob, float depth, std::int32_t english, std::int32_t width)
    {
        SavedState::Fields fields;
        fields.version = version;
        fields.program = program;
        for (int i = 0; i < parameterCount; ++i)
            fields.values[i] = isMatrixIndex (i) ? depth : knob;
        fields.english = english;
        fields.editorWidth = width;
        return recordBlock (fields);
    }

    void restore (Reactor& reactor, const juce::MemoryBlock& block)
    {
        reactor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // The host's audio thread: blocks with notes until told to stop.
    class AudioThread
    {
    public:
        explicit AudioThread (Reactor& r) : reactor (r), thread ([this] { run(); }) {}

        ~AudioThread() { finish(); }

        void waitForFirstBlock() const
        {
            while (blocks.load() == 0)
                std::this_thread::yield();
        }

        void finish()
        {
            stop.store (true);
            if (thread.joinable())
                thread.join();
        }

        std::atomic<int> blocks { 0 };
        std::atomic<bool> allFinite { true };

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int n = 0; ! stop.load(); ++n)
            {
                midi.clear();
                const int note = 36 + n % 48;
                if (n % notesEvery == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), n % blockSize);
                if (n % notesEvery == notesEvery / 2)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

                buffer.clear();
                reactor.processBlock (buffer, midi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            allFinite.store (false);

                blocks.fetch_add (1);
            }
        }

        Reactor& reactor;
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST (StateUnderLoad, SavesRestoresAndParameterWritesWhileBlocksRun)
{
    Reactor reactor;
    reactor.prepareToPlay (sampleRate, blockSize);

    const std::vector<juce::MemoryBlock> records {
        record (SavedState::currentVersion, 201, 0.75f, -0.5f, 1, 1234),
        record (SavedState::olderVersion, 5, 0.25f, 0.5f, 0, 0),
        record (SavedState::currentVersion, 3, 1.25f, -3.0f, 0, 5000),
        record (3, 9, 0.5f, 0.0f, 1, 900), // ignored
    };

    AudioThread audio (reactor);
    audio.waitForFirstBlock();
    const int blocksBefore = audio.blocks.load();

    std::thread saver ([&]
    {
        for (int i = 0; i < stateRounds; ++i)
        {
            juce::MemoryBlock saved;
            reactor.getStateInformation (saved);
            restore (reactor, records[static_cast<std::size_t> (i) % records.size()]);
            restore (reactor, saved);
        }
    });

    std::thread writer ([&]
    {
        for (int round = 0; round < writeRounds; ++round)
        {
            for (int i = 0; i < parameterCount; ++i)
            {
                auto& parameter = reactor.parameter (i);
                parameter.beginChangeGesture();
                parameter.setValueNotifyingHost (static_cast<float> ((round * 31 + i * 17) % 101) / 100.0f);
                parameter.endChangeGesture();
            }

            reactor.loadProgram (round % ProgramBank::programCount);
            reactor.setLanguage (languageOfFlag (round % 2 == 0));
        }
    });

    saver.join();
    writer.join();
    const int blocksDuring = audio.blocks.load() - blocksBefore;
    audio.finish();

    EXPECT_GT (blocksDuring, 0) << "no block ran while the other threads did";
    EXPECT_TRUE (audio.allFinite.load());

    // Whatever order the calls came in, the state left is a whole, valid record.
    const auto left = expected::stateOf (reactor);
    ASSERT_EQ (left.getSize(), static_cast<std::size_t> (SavedState::currentSize));
    const auto fields = expected::fieldsOf (left);
    ASSERT_TRUE (fields.has_value());
    EXPECT_EQ (fields->version, SavedState::currentVersion);
    EXPECT_GE (fields->program, 0);
    EXPECT_LT (fields->program, ProgramBank::programCount);
    for (int i = 0; i < parameterCount; ++i)
    {
        EXPECT_GE (fields->values[i], parameterMinimum (i)) << i;
        EXPECT_LE (fields->values[i], parameterMaximum (i)) << i;
    }
    EXPECT_GE (fields->editorWidth, Reactor::minimumEditorWidth);
    EXPECT_LE (fields->editorWidth, Reactor::maximumEditorWidth);
}

// The editor on the message thread (this one) while blocks run and another thread saves and
// restores the state: painting reads the parameters, the program, the language and the scope
// ring, and resizing writes the width the state reads.
TEST (EditorUnderLoad, PaintsAndResizesWhileBlocksRunAndTheStateIsRestored)
{
    Reactor reactor;
    reactor.prepareToPlay (sampleRate, blockSize);
    const juce::MemoryBlock other = record (SavedState::currentVersion, 77, 0.4f, 0.3f, 1, 1500);

    AudioThread audio (reactor);
    audio.waitForFirstBlock();
    const int blocksBefore = audio.blocks.load();

    std::atomic<bool> painting { true };
    std::thread saver ([&]
    {
        while (painting.load())
        {
            juce::MemoryBlock saved;
            reactor.getStateInformation (saved);
            restore (reactor, other);
            restore (reactor, saved);
        }
    });

    {
        dorva::Window window (reactor);
        juce::Image image (juce::Image::ARGB, 1500, 976, true, juce::SoftwareImageType());

        for (int frame = 0; frame < 8; ++frame)
        {
            dorva::PanelProbe::hoverTarget (window.panel) = frame % 2 == 0 ? 40 : 5;
            window.setSize (frame % 3 == 0 ? 1500 : 1060, frame % 3 == 0 ? 976 : 690);
            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
        }
    }

    painting.store (false);
    saver.join();
    const int blocksDuring = audio.blocks.load() - blocksBefore;
    audio.finish();

    EXPECT_GT (blocksDuring, 0) << "no block ran while the editor painted";
    EXPECT_TRUE (audio.allFinite.load());
}

// The standalone program's computer keyboard queues notes on the message thread (this one)
// while blocks run and take them.
TEST (NotesUnderLoad, QueuedWhileBlocksRunAndTakeThem)
{
    Reactor reactor;
    reactor.prepareToPlay (sampleRate, blockSize);

    AudioThread audio (reactor);
    audio.waitForFirstBlock();
    const int blocksBefore = audio.blocks.load();
    int queued = 0;

    for (int k = 0; k < 20000 || audio.blocks.load() - blocksBefore < 50; ++k)
    {
        queued += reactor.queueNote (40 + k % 40, k % 2 == 0 ? 1 + k % 127 : 0) ? 1 : 0;
        std::this_thread::yield();
    }

    const int blocksDuring = audio.blocks.load() - blocksBefore;
    audio.finish();

    EXPECT_GT (queued, 0);
    EXPECT_GT (blocksDuring, 0) << "no block ran while notes were queued";
    EXPECT_TRUE (audio.allFinite.load());
}

// A host makes instances on whatever threads it likes, several at once (a session opening, a
// scan): making and destroying a Reactor touches nothing outside the object, and each instance
// draws its MUTATE sequence from a starting value of its own.
TEST (Construction, ReactorsMadeAndDestroyedOnEightThreadsAtOnceShareNothing)
{
    constexpr int threadCount = 8;
    constexpr int instancesEach = 4;

    std::atomic<int> waiting { threadCount };
    std::vector<Patch> firstMutations (threadCount * instancesEach);
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t]
        {
            waiting.fetch_sub (1);
            while (waiting.load() > 0)
                std::this_thread::yield();

            for (int i = 0; i < instancesEach; ++i)
            {
                Reactor reactor;
                reactor.mutate();
                firstMutations[static_cast<std::size_t> (t * instancesEach + i)] = reactor.currentPatch();
            }
        });

    for (auto& thread : threads)
        thread.join();

    // Made in the same instant, the instances still mutate apart.
    int differentFromTheFirst = 0;
    for (const auto& patch : firstMutations)
        if (patch.values != firstMutations.front().values)
            ++differentFromTheFirst;
    EXPECT_GT (differentFromTheFirst, 0);
}

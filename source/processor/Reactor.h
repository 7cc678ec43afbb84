#pragma once

// The instrument's audio processor: the one object a host or the standalone wrapper talks to.
// It owns the engine, the 96 parameters (through the base class), the note bookkeeping of
// the audio callback and the few values it shares with the editor.

#include "EditHistory.h"
#include "EditorWidth.h"
#include "Engine.h"
#include "FiniteParameter.h"
#include "HeldNotes.h"
#include "Language.h"
#include "LearnedControllers.h"
#include "Mutation.h"
#include "NoteQueue.h"
#include "OpenGestures.h"
#include "Patch.h"
#include "PresetFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace dorva
{
    class Reactor : public juce::AudioProcessor, private juce::Timer
    {
    public:
        static constexpr int scopeRingSize = 256;
        static constexpr int scopeDecimation = 4; // every fourth left sample goes to the scope
        static constexpr int minimumEditorWidth = dorva::minimumEditorWidth;
        static constexpr int defaultEditorWidth = dorva::defaultEditorWidth;
        static constexpr int maximumEditorWidth = dorva::maximumEditorWidth;
        static constexpr double minimumTempo = 10.0;
        static constexpr double maximumTempo = 500.0;
        static constexpr double tailSeconds = 140.0;
        static constexpr double maximumSampleRate = 1536000.0; // higher rates are not taken

        Reactor();
        ~Reactor() override;

        const juce::String getName() const override;
        void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
        void releaseResources() override;
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override;
        bool acceptsMidi() const override;
        bool producesMidi() const override;
        juce::AudioProcessorEditor* createEditor() override;
        bool hasEditor() const override;
        int getNumPrograms() override;
        int getCurrentProgram() override;
        void setCurrentProgram (int index) override;
        const juce::String getProgramName (int index) override;
        void changeProgramName (int index, const juce::String& newName) override;
        void getStateInformation (juce::MemoryBlock& destination) override;
        void setStateInformation (const void* data, int sizeInBytes) override;
        bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

        // The plain values of the 96 parameters, read one by one without a lock.
        Patch currentPatch() const noexcept;

        // The typed parameter of index 0 to 95; its value is read with get(), an atomic load.
        FiniteParameter& parameter (int index) const noexcept;

        // The interface language of this instance, kept in `english`.
        Language language() const noexcept;
        void setLanguage (Language newLanguage) noexcept;

        // The last 256 scope samples, oldest first: the slot written next holds the oldest one.
        // Safe on any thread while blocks run; one copy may join samples of two blocks.
        void readScope (std::array<float, scopeRingSize>& oldestFirst) const noexcept;
        // Moves on with every block the scope takes samples from.
        std::uint32_t scopeCounter() const noexcept { return sampleCounter.load(); }

        // A host's choke (a stop that must not ring on), on the audio thread between two blocks:
        // a choke of every key (-1), or of the key the voice plays or last played, ends every
        // held note and silences the voice and the echo within a few milliseconds, without a
        // click; a choke of another held key only ends that key. The MIDI controllers 120 and
        // 123 keep their release.
        static constexpr int everyKey = -1;
        void choke (int key) noexcept;

        // Edits the editor calls on the message thread; each reaches the host through the
        // parameters. The single-value ones run inside a gesture the editor has opened.
        void setParameterValue (int index, float plainValue);
        void loadProgram (int index);
        void stepProgram (int delta);
        void resetToProgram();
        void restoreFromProgram (int knobIndex);
        void invertDepth (int cellIndex);
        // Connects a cell that was at 0 when it was pressed, cuts any other.
        void toggleConnection (int cellIndex, float depthAtPress);

        // MUTATE: the current patch nudged around where it is, from the instance's own random
        // source; each value that changes is one complete gesture, in index order. The program
        // stays the current one, so RESET brings it back.
        void mutate();
        // Starts the random source of MUTATE again from a chosen value, so a sequence repeats.
        void restartMutation (std::uint32_t startingValue) noexcept;

        // A note played outside the host's MIDI (the standalone program's computer keyboard), on
        // the message thread: a velocity of 1 to 127 starts it, 0 ends it. It reaches the next
        // block at its start as an ordinary note message. False when too many notes are waiting
        // for a block: the note is not taken.
        bool queueNote (int noteNumber, int velocity) noexcept;

        // The musician's own sounds (message thread). The sound shown is a program of the bank
        // or a user preset; it is changed when any of the 96 values differs from the values it
        // stands for, which loading or saving a program or preset sets.
        bool soundChanged() const noexcept;
        std::string userPreset() const; // the user preset's name, or empty when a program is shown

        // A user preset in the user's folder, by name; each load is one undo step. The text is
        // empty when it worked, else why not (nothing changed then).
        std::string loadUserPreset (const std::string& name);
        // A preset file anywhere; the name it holds is the name shown.
        std::string loadUserPresetFile (const std::string& path);
        void applyUserPreset (const presets::UserPreset& preset);
        // The current sound under a name; a preset of that name is replaced only when asked.
        presets::Result saveUserPreset (const std::string& name, bool replace);
        presets::Result renameUserPreset (const std::string& from, const std::string& to, bool replace);
        presets::Result deleteUserPreset (const std::string& name);

        // Undo and redo. The edits above and the panel's gestures each make one step; an edit
        // made of several calls opens its own step around them.
        void beginEdit();
        void endEdit();
        bool undo();
        bool redo();
        bool canUndo() const noexcept { return history.canUndo(); }
        bool canRedo() const noexcept { return history.canRedo(); }

        // A typed value, read with the parameter's own text-to-value, as one gesture and one
        // step; false when the text holds no number.
        bool setParameterFromText (int index, const juce::String& text);
        // Any parameter back to its value in the current program, as one gesture and one step.
        void restoreProgramValue (int index);

        // MIDI learn: the next learnable control change moves the parameter; forget removes the
        // parameter's controller. The map is saved with the state.
        void learnController (int index) noexcept;
        void forgetController (int index);
        int controllerOf (int index) const noexcept { return learned.controllerOf (index); }
        int learningParameter() const noexcept { return learned.armedParameter(); }
        // The parameter a learned controller moved last (or -1), and how many moves there were.
        int lastControllerMove() const noexcept { return lastMoved.load(); }
        // Moves on whenever the user preset named or the learned controllers change: what the
        // saved state keeps besides the parameters, for a host that asks whether it changed.
        std::uint32_t soundsRevision() const noexcept { return revision.load(); }
        std::uint32_t controllerMoveCount() const noexcept { return controllerMoves.load(); }

        // Shared with the editor and with the host's state calls, which may come on any thread:
        // sequentially consistent atomics.
        std::atomic<std::int32_t> currentProgram { 0 };
        std::atomic<std::int32_t> editorWidth { defaultEditorWidth };

    private:
        friend struct ReactorProbe; // the tests' view of what the audio thread keeps

        // The audio thread's own, and prepareToPlay's while no block runs.
        Engine engine;
        HeldNotes heldNotes;
        std::array<float, midiNoteCount> noteVelocity {};

        // Filled by queueNote() on the message thread, emptied by the audio thread.
        NoteQueue queuedNotes;

        // Owned by the base class; read through parameter() and currentPatch().
        std::array<FiniteParameter*, parameterCount> params {};
        // Listens to every one of them.
        OpenGestures openGestures;

        // Read through language(); written by setLanguage() and the saved state.
        std::atomic<bool> english { false };

        // Written by the audio thread, read through readScope(): the slots without ordering, the
        // counter published once per block after them.
        std::array<std::atomic<float>, scopeRingSize> scopeRing;
        std::atomic<std::uint32_t> sampleCounter { 0 };

        void receive (const juce::uint8* data, int numBytes) noexcept;
        void dispatch (const juce::MidiMessage& message) noexcept;
        void takeNote (const juce::MidiMessage& message) noexcept;
        void takeTempo() noexcept;
        void takeController (int controller, int value) noexcept;

        // Tells the host, on the message thread, of the values learned controllers moved.
        void timerCallback() override;

        EditHistory::Sound sound() const;
        void showSound (int program, const std::string& preset, const Patch& standsFor);
        void takeStep (const EditHistory::Step& step, bool back);
        void writeValues (const Patch& values, const std::array<bool, parameterCount>& which);
        std::string readAndApply (const presets::PresetReading& reading, const std::string& shownName);
        void tellHostOfState();

        // The musician's own sounds: the values the sound shown stands for (any thread), the user
        // preset's name (any thread, under its lock; the audio thread never reads it), the steps
        // of undo (message thread).
        std::array<std::atomic<float>, parameterCount> reference;
        mutable std::mutex presetLock;
        std::string loadedPreset;
        EditHistory history;

        // MIDI learn: the map, and the parameters a learned controller moved since the timer
        // last told the host (set by the audio thread, cleared by the message thread).
        LearnedControllers learned;
        std::array<std::atomic<bool>, parameterCount> movedByController;
        std::atomic<int> lastMoved { -1 };
        std::atomic<std::uint32_t> controllerMoves { 0 };
        std::atomic<bool> mapChanged { false };
        std::atomic<std::uint32_t> revision { 0 };

        // Started once from a value of the instance's own (no generator shared with other
        // instances or threads); used on the message thread only.
        MutationRandom mutationRandom { freshMutationStart() };
        static std::uint32_t freshMutationStart();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Reactor)
    };
}

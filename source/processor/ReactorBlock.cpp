#include "Reactor.h"

#include "ChannelMessage.h"

#include <cmath>

namespace dorva
{
    // The audio callback: the parameter snapshot, the host tempo, sample-accurate MIDI with
    // last-note priority, one engine frame per host sample and the scope ring.

    namespace
    {
        constexpr int longestShortMessage = 3;
        constexpr int pitchWheelCentre = 8192;
        constexpr double pitchWheelStepsPerSemitone = 4096.0;
        constexpr juce::uint8 noteOnOnChannelOne = 0x90;
        constexpr juce::uint8 noteOffOnChannelOne = 0x80;
    }

    void Reactor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        juce::ScopedNoDenormals noDenormals;

        engine.setTargets (currentPatch());
        takeTempo();

        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const int numSamples = buffer.getNumSamples();

        const std::uint32_t first = sampleCounter.load();
        std::uint32_t k = first;
        auto event = midi.cbegin();
        const auto end = midi.cend();

        // Notes queued since the last block come first, as if they stood at its first sample.
        queuedNotes.drain ([this] (const NoteQueue::Message& m) { receive (m.data(), static_cast<int> (m.size())); });

        for (int i = 0; i < numSamples; ++i)
        {
            for (; event != end && (*event).samplePosition <= i; ++event)
            {
                const auto metadata = *event;
                receive (metadata.data, metadata.numBytes);
            }

            const StereoFrame frame = engine.renderFrame();
            left[i] = frame.left;
            right[i] = frame.right;

            if (k % scopeDecimation == 0)
                scopeRing[(k / scopeDecimation) % scopeRingSize].store (frame.left, std::memory_order_relaxed);

            ++k;
        }

        // A block in which the voice or the echo went wrong goes out silent, in the scope too;
        // the engine has already gone back to silence for the next one.
        if (engine.recoverFromNonFinite (numSamples))
        {
            buffer.clear (0, 0, numSamples);
            buffer.clear (1, 0, numSamples);

            for (std::uint32_t s = first; s != k; ++s)
                if (s % scopeDecimation == 0)
                    scopeRing[(s / scopeDecimation) % scopeRingSize].store (0.0f, std::memory_order_relaxed);
        }

        sampleCounter.store (k);
        midi.clear();
    }

    void Reactor::takeTempo() noexcept
    {
        auto* head = getPlayHead();

        if (head == nullptr)
            return;

        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (std::isfinite (*bpm)) // a tempo that is not a number is no tempo: the last one stays
                    engine.setTempo (juce::jlimit (minimumTempo, maximumTempo, *bpm));
    }

    // Every message the block takes, from the host's buffer or from the queue, enters here.
    // Longer events (sysex) and anything that is not a whole channel message are dropped before
    // a note or controller number is read from them.
    void Reactor::receive (const juce::uint8* data, int numBytes) noexcept
    {
        if (numBytes <= longestShortMessage && isChannelMessage (data, numBytes))
            dispatch (juce::MidiMessage (data, numBytes));
    }

    bool Reactor::queueNote (int noteNumber, int velocity) noexcept
    {
        const auto note = static_cast<juce::uint8> (juce::jlimit (0, midiNoteCount - 1, noteNumber));
        const auto level = static_cast<juce::uint8> (juce::jlimit (0, 127, velocity));
        return queuedNotes.push (level > 0 ? NoteQueue::Message { noteOnOnChannelOne, note, level }
                                           : NoteQueue::Message { noteOffOnChannelOne, note, 0 });
    }

    void Reactor::dispatch (const juce::MidiMessage& message) noexcept
    {
        if (message.isNoteOnOrOff())
            takeNote (message);
        else if (message.isAllNotesOff() || message.isAllSoundOff())
        {
            heldNotes.clear();
            engine.gateOff();
        }
        else if (message.isPitchWheel())
            engine.setPitchBend ((message.getPitchWheelValue() - pitchWheelCentre) / pitchWheelStepsPerSemitone);
        else if (message.isControllerOfType (modWheelController))
            engine.setModWheel (message.getControllerValue() / static_cast<double> (controllerMaximum));
        else if (message.isController())
            takeController (message.getControllerNumber(), message.getControllerValue());
    }

    // A learned controller moves its parameter as the host's automation would, from this sample
    // on: 0 is the bottom of the range, 127 the top.
    void Reactor::takeController (int controller, int value) noexcept
    {
        const bool wasArmed = learned.armedParameter() != LearnedControllers::none;
        const int index = learned.take (controller);

        if (wasArmed && learned.armedParameter() == LearnedControllers::none)
            mapChanged.store (true);

        if (! isParameterIndex (index))
            return;

        static_cast<juce::AudioProcessorParameter&> (*params[static_cast<std::size_t> (index)]).setValue (static_cast<float> (value) / static_cast<float> (controllerMaximum));
        engine.setTargets (currentPatch());
        movedByController[static_cast<std::size_t> (index)].store (true);
        lastMoved.store (index);
        controllerMoves.fetch_add (1);
    }

    void Reactor::choke (int key) noexcept
    {
        const bool sounding = key == everyKey || heldNotes.isTop (key)
                              || (heldNotes.isEmpty() && isMidiNote (key) && juce::exactlyEqual (engine.targetNote, static_cast<double> (key)));

        if (! sounding)
        {
            if (isMidiNote (key))
                heldNotes.remove (key);
            return;
        }

        heldNotes.clear();
        engine.choke();
    }

    void Reactor::takeNote (const juce::MidiMessage& message) noexcept
    {
        const int note = message.getNoteNumber();

        if (! isMidiNote (note))
            return;

        const bool wasTop = heldNotes.isTop (note);

        heldNotes.remove (note);

        if (message.isNoteOn (false))
        {
            heldNotes.push (note);
            noteVelocity[static_cast<std::size_t> (note)] = message.getFloatVelocity();
            engine.noteOn (note, noteVelocity[static_cast<std::size_t> (note)]);
            return;
        }

        if (! wasTop)
            return;

        if (heldNotes.isEmpty())
            engine.gateOff();
        else
            engine.noteOn (heldNotes.top(), noteVelocity[static_cast<std::size_t> (heldNotes.top())]);
    }
}

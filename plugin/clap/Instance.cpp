#include "Instance.h"

#include "EmbeddedEditor.h"
#include "HostEvents.h"
#include "Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorva::clap
{
    namespace
    {
        // The room the MIDI of one stretch of a block has: far more events than any host sends
        // in a block (a stretch ends at each parameter event); any beyond it are dropped.
        constexpr int midiEventRoom = 8192;
        constexpr int bytesPerMidiEvent = static_cast<int> (sizeof (std::int32_t) + sizeof (std::uint16_t)) + 3;

        // JUCE's messages, timers and painting run this often on the host's main thread.
        constexpr std::uint32_t loopPeriodMs = 10;

        template <typename Extension>
        const Extension* hostExtension (const clap_host_t& host, const char* id)
        {
            return host.get_extension != nullptr ? static_cast<const Extension*> (host.get_extension (&host, id)) : nullptr;
        }
    }

    Instance::Instance (const clap_host_t& hostIn)
        : cPlugin (pluginCalls (*this)), host (hostIn)
    {
    }

    Instance::~Instance()
    {
        destroyEditor();

        if (active.load())
            deactivate();

        if (hostTimers != nullptr && loopTimer != CLAP_INVALID_ID)
            hostTimers->unregister_timer (&host, loopTimer);

        if (processor != nullptr)
        {
            processor->removeListener (this);
            processor->setPlayHead (nullptr);
        }
        processor.reset();
    }

    bool Instance::init()
    {
        if (initialised())
            return true;

        hostParams = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
        hostState = hostExtension<clap_host_state_t> (host, CLAP_EXT_STATE);
        hostTimers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
        threadCheck = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
        hostGui = hostExtension<clap_host_gui_t> (host, CLAP_EXT_GUI);

        processor.reset (createPluginFilter()); // the hook every JUCE wrapper creates the processor by
        reactor = dynamic_cast<Reactor*> (processor.get());
        if (reactor == nullptr)
            return false;

        for (int i = 0; i < parameterCount; ++i)
            params[static_cast<std::size_t> (i)] = &reactor->parameter (i);

        processor->setPlayHead (&transport);
        processor->addListener (this);
        midi.ensureSize (static_cast<std::size_t> (midiEventRoom * bytesPerMidiEvent));
        now.ensureSize (static_cast<std::size_t> (midiEventRoom * bytesPerMidiEvent));
        later.ensureSize (static_cast<std::size_t> (midiEventRoom * bytesPerMidiEvent));
        midiRoom = midiEventRoom * bytesPerMidiEvent;
        midiBytesFree = midiRoom;

        rememberSavedFields();

        if (hostTimers != nullptr && hostTimers->register_timer != nullptr
            && ! hostTimers->register_timer (&host, loopPeriodMs, &loopTimer))
            loopTimer = CLAP_INVALID_ID;

        return true;
    }

    bool Instance::activate (double sampleRate, std::uint32_t maxFrames)
    {
        // A rate the processor would not take is refused here, where the host learns of it.
        if (! std::isfinite (sampleRate) || sampleRate <= 0.0 || sampleRate > Reactor::maximumSampleRate)
            return false;

        const int block = static_cast<int> (std::min<std::uint32_t> (std::max<std::uint32_t> (maxFrames, 1), 1u << 24));
        processor->setRateAndBufferSizeDetails (sampleRate, block);
        processor->prepareToPlay (sampleRate, block);
        active.store (true);
        return true;
    }

    void Instance::deactivate()
    {
        processor->releaseResources();
        active.store (false);
    }

    bool Instance::startProcessing() noexcept
    {
        processing.store (true);
        return true;
    }

    void Instance::stopProcessing() noexcept
    {
        processing.store (false);

        // Edits queued while the blocks stopped reach the host by a flush, asked for from the main thread.
        if (! edits.isEmpty() && host.request_callback != nullptr)
            host.request_callback (&host);
    }

    void Instance::reset() noexcept
    {
        // The host's reset, on the audio thread where nothing may be allocated: every held note
        // ends at the start of the next block (the release and the echo die away as after any
        // all-sound-off).
        const std::uint8_t allSoundOff[3] { 0xb0, 120, 0 };
        if (midiBytesFree >= bytesPerMidiEvent)
        {
            midi.addEvent (allSoundOff, 3, 0);
            midiBytesFree -= bytesPerMidiEvent;
        }
    }

    void Instance::onMainThread()
    {
        if (! edits.isEmpty())
            askForFlush();
    }

    bool Instance::onAudioThread() const noexcept
    {
        return threadCheck != nullptr && threadCheck->is_audio_thread != nullptr && threadCheck->is_audio_thread (&host);
    }

    // The host's automation: a plain value, which the parameter takes as it is, as the host's own
    // change (a value that is not a number leaves it as it was, one beyond the range lands at
    // its end).
    void Instance::applyHostValue (const clap_event_header_t& event) noexcept
    {
        if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
            || event.size < sizeof (clap_event_param_value_t))
            return;

        const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
        if (change.param_id >= static_cast<clap_id> (parameterCount))
            return;

        const auto index = static_cast<int> (change.param_id);
        const double limited = std::clamp (change.value, static_cast<double> (parameterMinimum (index)),
                                           static_cast<double> (parameterMaximum (index)));
        reactor->parameter (index).setPlainValue (static_cast<float> (limited));
    }

    void Instance::takeNoteEvent (const clap_event_header_t& event, std::uint32_t blockStart) noexcept
    {
        const auto message = translateNoteEvent (event);
        if (message.size == 0 || midiBytesFree < bytesPerMidiEvent)
            return;

        // An event at or past the block's end is left to the processor, which drops it.
        const auto at = event.time > blockStart ? event.time - blockStart : 0u;
        midi.addEvent (message.bytes.data(), message.size, static_cast<int> (std::min<std::uint32_t> (at, 1u << 30)));
        midiBytesFree -= bytesPerMidiEvent;
    }

    // One stretch of the block. Events at or past its end wait for the next stretch when the
    // block goes on (a note at the sample of the value event that ends the stretch is played
    // from that sample); past the block's end they are left to the processor, which drops them.
    void Instance::render (float* const* channels, std::uint32_t from, std::uint32_t to, bool blockGoesOn) noexcept
    {
        const int length = static_cast<int> (to - from);
        juce::AudioBuffer<float> stretch (channels, 2, static_cast<int> (from), length);

        if (! blockGoesOn || midi.getNumEvents() == 0 || midi.getLastEventTime() < length)
        {
            processor->processBlock (stretch, midi);
            midi.clear();
            midiBytesFree = midiRoom;
            return;
        }

        // Taken apart by copying: removing a range from a buffer may give back its room.
        int carried = 0;
        for (const auto event : midi)
        {
            if (event.samplePosition < length)
                now.addEvent (event.data, event.numBytes, event.samplePosition);
            else
            {
                later.addEvent (event.data, event.numBytes, event.samplePosition - length);
                ++carried;
            }
        }
        midi.clear();
        midi.swapWith (later);
        midiBytesFree = midiRoom - carried * bytesPerMidiEvent;

        processor->processBlock (stretch, now);
        now.clear();
    }

    // A parameter event or a choke ends the stretch before it: the block is played in pieces,
    // each with the values in force from its first sample, as a host with sample-accurate
    // automation expects, and a choke stops the sound at its sample; notes and MIDI stay at
    // their samples inside the pieces.
    clap_process_status Instance::process (const clap_process_t& block) noexcept
    {
        jassert (threadCheck == nullptr || onAudioThread());

        if (! active.load() || block.audio_outputs_count < 1 || block.audio_outputs == nullptr)
            return CLAP_PROCESS_ERROR;

        auto& output = block.audio_outputs[0];
        if (output.channel_count < 2 || output.data32 == nullptr || output.data32[0] == nullptr || output.data32[1] == nullptr)
            return CLAP_PROCESS_ERROR;

        float* const channels[2] { output.data32[0], output.data32[1] };
        const std::uint32_t frames = std::min<std::uint32_t> (block.frames_count, 1u << 30);
        transport.follow (block.transport);

        std::uint32_t start = 0;
        const std::uint32_t count = block.in_events != nullptr ? block.in_events->size (block.in_events) : 0;

        for (std::uint32_t e = 0; e < count; ++e)
        {
            const auto* event = block.in_events->get (block.in_events, e);
            if (event == nullptr)
                continue;

            const auto choked = chokedKey (*event);
            const bool value = event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE;

            if (! value && ! choked.has_value())
            {
                takeNoteEvent (*event, start);
                continue;
            }

            const std::uint32_t at = std::clamp (event->time, start, frames);
            if (at > start)
            {
                render (channels, start, at, true);
                start = at;
            }

            if (choked.has_value())
                reactor->choke (*choked);
            else
                applyHostValue (*event);
        }

        if (frames > start || frames == 0)
            render (channels, start, frames, false);

        output.constant_mask = 0;
        transport.follow (nullptr);

        if (block.out_events != nullptr)
            edits.drainInto (*block.out_events, params);

        return CLAP_PROCESS_CONTINUE;
    }

    void Instance::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
    {
        const std::uint32_t count = in != nullptr ? in->size (in) : 0;

        for (std::uint32_t e = 0; e < count; ++e)
            if (const auto* event = in->get (in, e))
                applyHostValue (*event);

        if (out != nullptr)
            edits.drainInto (*out, params);
    }

    // The face's edits, on the main thread.
    void Instance::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
    {
        if (restoring || index < 0 || index >= parameterCount)
            return;

        // The value as the parameter holds it: its normalised form may round a depth.
        edits.push ({ EditQueue::Kind::value, static_cast<std::uint32_t> (index), params[static_cast<std::size_t> (index)]->get() });
        askForFlush();
    }

    void Instance::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
    {
        if (index >= 0 && index < parameterCount)
            edits.push ({ EditQueue::Kind::gestureBegin, static_cast<std::uint32_t> (index), 0.0 });
        askForFlush();
    }

    void Instance::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
    {
        if (index >= 0 && index < parameterCount)
            edits.push ({ EditQueue::Kind::gestureEnd, static_cast<std::uint32_t> (index), 0.0 });
        askForFlush();
    }

    // While blocks run, the next one takes the edits; otherwise the host is asked for a flush.
    void Instance::askForFlush() noexcept
    {
        if (processing.load() || onAudioThread())
            return;

        if (hostParams != nullptr && hostParams->request_flush != nullptr)
            hostParams->request_flush (&host);
    }

    void Instance::onTimer (clap_id timer) noexcept
    {
        if (timer != loopTimer || ! initialised())
            return;

        embedding::runMessageLoop();
        noticeUnsavedChanges();
    }

    // The program, the language, the editor's width, the user preset and the learned controllers
    // are saved with the instance but are no parameters: when the face changes one, the host is
    // told that its project has changed.
    void Instance::noticeUnsavedChanges() noexcept
    {
        if (reactor->currentProgram.load() == seenProgram && reactor->editorWidth.load() == seenWidth
            && isEnglish (reactor->language()) == seenEnglish && reactor->soundsRevision() == seenSounds)
            return;

        rememberSavedFields();

        if (hostState != nullptr && hostState->mark_dirty != nullptr)
            hostState->mark_dirty (&host);
    }

    // What the host's project holds now (a state just loaded is no change of the user's).
    void Instance::rememberSavedFields() noexcept
    {
        seenProgram = reactor->currentProgram.load();
        seenWidth = reactor->editorWidth.load();
        seenEnglish = isEnglish (reactor->language());
        seenSounds = reactor->soundsRevision();
    }
}

#pragma once

// JUCE's helpers for the message loop of a plug-in on Linux (the one step of the loop that its
// wrappers run from a host's idle call) need its X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

// One DORVA-DEMO instance as a CLAP host sees it: the C plug-in object in front of one
// Reactor, which decides everything. This object translates: the host's calls and events into
// the processor's, the face's edits into the host's events.

#include "EditQueue.h"
#include "EditorFrame.h"
#include "TransportHead.h"

#include "Reactor.h"

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace dorva::clap
{
    const clap_plugin_descriptor_t& descriptor() noexcept;

    class Instance;

    // The plug-in's C calls and extensions, each passing on to its Instance.
    clap_plugin_t pluginCalls (Instance& instance) noexcept;
    const void* pluginExtension (const char* id) noexcept;

    class Instance final : private juce::AudioProcessorListener
    {
    public:
        // On the host's main thread, as every call below unless it says otherwise.
        explicit Instance (const clap_host_t& host);
        ~Instance() override;

        const clap_plugin_t* plugin() const noexcept { return &cPlugin; }
        static Instance& of (const clap_plugin_t* plugin) noexcept { return *static_cast<Instance*> (plugin->plugin_data); }

        bool init();
        // Whether init() has made the processor: no call of the host's reaches it before.
        bool initialised() const noexcept { return reactor != nullptr; }
        bool activate (double sampleRate, std::uint32_t maxFrames);
        void deactivate();
        bool startProcessing() noexcept;     // audio thread
        void stopProcessing() noexcept;      // audio thread
        void reset() noexcept;               // audio thread
        clap_process_status process (const clap_process_t& process) noexcept; // audio thread
        void onMainThread();

        // Parameters: ids are the parameter indices 0 to 95.
        bool parameterInfo (std::uint32_t index, clap_param_info_t& info) const;
        bool parameterValue (clap_id id, double& value) const noexcept;
        bool valueToText (clap_id id, double value, char* display, std::uint32_t size) const;
        bool textToValue (clap_id id, const char* display, double& value) const;
        // Main thread while inactive, audio thread while active.
        void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

        bool saveState (const clap_ostream_t& stream);
        bool loadState (const clap_istream_t& stream);

        // The editor, embedded in a host window of X11.
        bool createEditor (const char* api, bool floating);
        void destroyEditor();
        bool editorSize (std::uint32_t& width, std::uint32_t& height) const;
        bool editorCanResize() const;
        bool editorResizeHints (clap_gui_resize_hints_t& hints) const;
        bool adjustEditorSize (std::uint32_t& width, std::uint32_t& height) const;
        bool setEditorSize (std::uint32_t width, std::uint32_t height);
        bool setEditorParent (const clap_window_t& window);
        bool showEditor (bool visible);
        void onTimer (clap_id timer) noexcept;

    private:
        clap_plugin_t cPlugin;
        const clap_host_t& host;
        const clap_host_params_t* hostParams = nullptr;
        const clap_host_state_t* hostState = nullptr;
        const clap_host_timer_support_t* hostTimers = nullptr;
        const clap_host_thread_check_t* threadCheck = nullptr;
        const clap_host_gui_t* hostGui = nullptr;

        // JUCE, started on the host's main thread, which is JUCE's message thread from then on:
        // its message loop runs there, a step each time the host's timer fires (no thread of
        // the plug-in's own).
        juce::ScopedJuceInitialiser_GUI juceLibrary;
        clap_id loopTimer = CLAP_INVALID_ID;

        std::unique_ptr<juce::AudioProcessor> processor;
        Reactor* reactor = nullptr;
        TransportHead transport;
        std::array<juce::AudioParameterFloat*, parameterCount> params {};

        // The MIDI of one stretch of a block, its room reserved by init(); and, when a stretch is
        // taken apart, its part before the stretch's end and the part that waits for the next.
        juce::MidiBuffer midi, now, later;
        int midiBytesFree = 0;
        int midiRoom = 0;

        EditQueue edits;
        std::atomic<bool> processing { false };
        std::atomic<bool> active { false };
        bool restoring = false; // the saved state writes the parameters: not edits for the host

        std::unique_ptr<EditorFrame> frame; // the editor, while the host shows it

        // What the host keeps that no parameter carries, seen last by the timer.
        std::int32_t seenProgram = 0, seenWidth = 0;
        bool seenEnglish = false;
        std::uint32_t seenSounds = 0;

        bool onAudioThread() const noexcept;
        void applyHostValue (const clap_event_header_t& event) noexcept;
        void takeNoteEvent (const clap_event_header_t& event, std::uint32_t blockStart) noexcept;
        void render (float* const* channels, std::uint32_t from, std::uint32_t to, bool blockGoesOn) noexcept;
        void askForFlush() noexcept;
        void noticeUnsavedChanges() noexcept;
        void rememberSavedFields() noexcept;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

        // The face resized from its own corner: the host is asked to fit its window to it.
        void askHostToFitEditor();
    };
}

#pragma once

// JUCE's helpers for the message loop of a plug-in on Linux (which the face's idle call steps)
// need its X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

// One DORVA-DEMO instance as an LV2 host sees it: ports and calls in front of one Reactor,
// which decides everything. This object translates: the host's control ports into parameter
// values, its events into MIDI and tempo, its state calls into the record every format keeps.

#include "HostAtoms.h"
#include "Ports.h"

#include "Reactor.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace dorva::lv2
{
    const LV2_Descriptor& descriptor() noexcept;

    class Instance final
    {
    public:
        // In the host's instantiation threading class, as every call below but run().
        static Instance* make (double sampleRate, const LV2_Feature* const* features);
        ~Instance();

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        void connect (std::uint32_t port, void* data) noexcept;
        void activate();
        void deactivate();
        void run (std::uint32_t frames) noexcept; // audio thread

        LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
        LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

        std::uint32_t getOptions (LV2_Options_Option* options) const noexcept;
        std::uint32_t setOptions (const LV2_Options_Option* options);

        // For the face, through the host's instance access.
        Reactor& reactor() const noexcept { return *dorva; }

    private:
        Instance (double sampleRate, const LV2_URID_Map& map);

        // JUCE, started on the host's thread that makes the instance: the face, when a host
        // shows one, steps its message loop from the host's idle call (no thread of our own).
        juce::ScopedJuceInitialiser_GUI juceLibrary;

        class PlayHead final : public juce::AudioPlayHead
        {
        public:
            Transport transport;
            juce::Optional<PositionInfo> getPosition() const override;
        };

        std::unique_ptr<juce::AudioProcessor> processor;
        Reactor* dorva = nullptr;
        Urids urids;
        PlayHead playHead;

        std::array<const float*, parameterCount> controls {};
        // The bits each control port held when it was last read: a port changes the value
        // only when it holds another number than then.
        std::array<std::uint32_t, parameterCount> seen {};
        const LV2_Atom_Sequence* events = nullptr;
        std::array<float*, 2> outputs {};

        // The MIDI of one block, its room reserved when the instance is made.
        juce::MidiBuffer midi;
        int midiBytesFree = 0;
        int midiRoom = 0;

        double sampleRate = 48000.0;
        int maximumBlock = 4096;
        bool active = false;

        void takePortChanges() noexcept;
        void prepare();
    };
}

#include "Instance.h"

#include "Features.h"
#include "SavedState.h"

#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace dorva::lv2
{
    namespace
    {
        // The room the MIDI of one block has: far more events than any host sends in a block;
        // any beyond it are dropped.
        constexpr int midiEventRoom = 8192;
        constexpr int bytesPerMidiEvent = static_cast<int> (sizeof (std::int32_t) + sizeof (std::uint16_t)) + 3;

        // The longest state text read: the record in JUCE's base 64, with room to spare.
        constexpr std::size_t longestStateText = 4096;

        constexpr int largestBlock = 1 << 24;

        constexpr float storedPortRounding = 1.0e-6f;

        std::optional<std::int64_t> integerOption (const LV2_Options_Option& option, const Urids& urids) noexcept
        {
            if (option.value == nullptr)
                return std::nullopt;
            if (option.type == urids.atomInt && option.size >= sizeof (std::int32_t))
                return *static_cast<const std::int32_t*> (option.value);
            if (option.type == urids.atomLong && option.size >= sizeof (std::int64_t))
                return *static_cast<const std::int64_t*> (option.value);
            return std::nullopt;
        }

        std::optional<double> rateOption (const LV2_Options_Option& option, const Urids& urids) noexcept
        {
            if (option.value == nullptr)
                return std::nullopt;
            if (option.type == urids.atomFloat && option.size >= sizeof (float))
                return *static_cast<const float*> (option.value);
            if (option.type == urids.atomDouble && option.size >= sizeof (double))
                return *static_cast<const double*> (option.value);
            return std::nullopt;
        }

        bool usableRate (double rate) noexcept
        {
            return std::isfinite (rate) && rate > 0.0 && rate <= Reactor::maximumSampleRate;
        }

        std::string pluginUri() { return descriptor().URI; }
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> Instance::PlayHead::getPosition() const
    {
        PositionInfo position;
        if (transport.bpm.has_value())
            position.setBpm (*transport.bpm);
        position.setIsPlaying (transport.playing);
        return position;
    }

    Instance* Instance::make (double sampleRate, const LV2_Feature* const* features)
    {
        const auto* map = static_cast<const LV2_URID_Map*> (feature (features, LV2_URID__map));
        if (map == nullptr || map->map == nullptr || ! usableRate (sampleRate))
            return nullptr;

        auto instance = std::unique_ptr<Instance> (new Instance (sampleRate, *map));
        if (instance->dorva == nullptr)
            return nullptr;

        if (const auto* options = static_cast<const LV2_Options_Option*> (feature (features, LV2_OPTIONS__options)))
            instance->setOptions (options);

        return instance.release();
    }

    Instance::Instance (double rate, const LV2_URID_Map& map)
        : sampleRate (rate)
    {
        urids.mapWith (map, (pluginUri() + stateKeySuffix).c_str());

        processor.reset (createPluginFilter()); // the hook every JUCE wrapper creates the processor by
        dorva = dynamic_cast<Reactor*> (processor.get());
        if (dorva == nullptr)
            return;

        for (int i = 0; i < parameterCount; ++i)
            seen[static_cast<std::size_t> (i)] = std::bit_cast<std::uint32_t> (dorva->parameter (i).get());

        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlock);
        midi.ensureSize (static_cast<std::size_t> (midiEventRoom * bytesPerMidiEvent));
        midiRoom = midiEventRoom * bytesPerMidiEvent;
        midiBytesFree = midiRoom;
    }

    Instance::~Instance()
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
    }

    void Instance::connect (std::uint32_t port, void* data) noexcept
    {
        if (port < static_cast<std::uint32_t> (parameterCount))
            controls[port] = static_cast<const float*> (data);
        else if (port == eventsPort)
            events = static_cast<const LV2_Atom_Sequence*> (data);
        else if (port == leftPort || port == rightPort)
            outputs[port - leftPort] = static_cast<float*> (data);
    }

    // The Reactor starts from the values the host has set or restored by now, in the ports it
    // has connected (it writes them before it activates: a preset or a session applied before
    // activation sounds from its first sample). The engine starts from silence at the rate.
    void Instance::activate()
    {
        takePortChanges();
        prepare();
        active = true;
    }

    void Instance::deactivate()
    {
        processor->releaseResources();
        active = false;
    }

    void Instance::prepare()
    {
        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlock);
        processor->prepareToPlay (sampleRate, maximumBlock);
    }

    // The host's control ports: a number that differs from the one the port held at the last
    // read is the host's new value (a value that is not a number leaves the parameter as it
    // was, one beyond the range lands at its end, as from the VST3's host); a port the host
    // left alone changes nothing, so what the face or a state set since stays. Nor does a
    // port that holds the parameter's value to within what hosts round port values to when
    // they store them (lilv keeps 8 decimals, JUCE's host goes through a 0-to-1 value): the
    // state restored with it keeps its values exact.
    void Instance::takePortChanges() noexcept
    {
        for (std::size_t i = 0; i < controls.size(); ++i)
        {
            if (controls[i] == nullptr)
                continue;

            const float value = *controls[i];
            const auto bits = std::bit_cast<std::uint32_t> (value);
            if (bits == seen[i])
                continue;

            seen[i] = bits;
            auto& parameter = dorva->parameter (static_cast<int> (i));
            if (std::abs (value - parameter.get()) <= storedPortRounding)
                continue;
            static_cast<juce::AudioProcessorParameter&> (parameter).setValue (parameter.convertTo0to1 (value));
        }
    }

    void Instance::run (std::uint32_t frames) noexcept
    {
        if (outputs[0] == nullptr || outputs[1] == nullptr)
            return;

        const int count = static_cast<int> (std::min<std::uint32_t> (frames, 1u << 30));
        takePortChanges();

        // A host that runs an instance it has not activated hears silence; the values it set count.
        if (! active)
        {
            std::fill_n (outputs[0], count, 0.0f);
            std::fill_n (outputs[1], count, 0.0f);
            return;
        }

        readEvents (events, frames, urids, playHead.transport, [this] (const ChannelEvent& message)
        {
            if (message.size == 0 || midiBytesFree < bytesPerMidiEvent)
                return;
            midi.addEvent (message.bytes.data(), message.size, static_cast<int> (message.frame));
            midiBytesFree -= bytesPerMidiEvent;
        });

        juce::AudioBuffer<float> block (outputs.data(), 2, count);
        processor->processBlock (block, midi);
        midi.clear();
        midiBytesFree = midiRoom;
    }

    // The host's session keeps the record every format keeps, the 400 bytes the processor
    // writes, as JUCE's LV2 client kept it: a string of JUCE's base 64.
    LV2_State_Status Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
    {
        if (store == nullptr)
            return LV2_STATE_ERR_UNKNOWN;

        juce::MemoryBlock record;
        processor->getStateInformation (record);
        const auto text = record.toBase64Encoding().toStdString();
        return store (handle, urids.stateKey, text.c_str(), text.size() + 1, urids.atomString,
                      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }

    // A text that is not a record the processor reads is refused and changes nothing.
    LV2_State_Status Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
    {
        if (retrieve == nullptr)
            return LV2_STATE_ERR_UNKNOWN;

        std::size_t size = 0;
        std::uint32_t type = 0, flags = 0;
        const auto* value = static_cast<const char*> (retrieve (handle, urids.stateKey, &size, &type, &flags));
        if (value == nullptr)
            return LV2_STATE_ERR_NO_PROPERTY;
        if (type != urids.atomString || size == 0 || size > longestStateText)
            return LV2_STATE_ERR_BAD_TYPE;

        juce::MemoryBlock record;
        if (! record.fromBase64Encoding (juce::String::fromUTF8 (value, static_cast<int> (strnlen (value, size))))
            || ! SavedState::decode (record.getData(), record.getSize()).has_value())
            return LV2_STATE_ERR_BAD_TYPE;

        processor->setStateInformation (record.getData(), static_cast<int> (record.getSize()));
        return LV2_STATE_SUCCESS;
    }

    std::uint32_t Instance::getOptions (LV2_Options_Option* options) const noexcept
    {
        std::uint32_t status = LV2_OPTIONS_SUCCESS;
        for (auto* option = options; option != nullptr && option->key != 0; ++option)
            status |= LV2_OPTIONS_ERR_BAD_KEY;
        return status;
    }

    // The rate and the largest block: taken now, used from the next activation on (at once
    // while active, where the Reactor starts again as for any new rate).
    std::uint32_t Instance::setOptions (const LV2_Options_Option* options)
    {
        std::uint32_t status = LV2_OPTIONS_SUCCESS;
        bool changed = false;

        for (const auto* option = options; option != nullptr && option->key != 0; ++option)
        {
            if (option->key == urids.sampleRate)
            {
                const auto rate = rateOption (*option, urids);
                if (! rate.has_value() || ! usableRate (*rate))
                    status |= LV2_OPTIONS_ERR_BAD_VALUE;
                else if (std::bit_cast<std::uint64_t> (*rate) != std::bit_cast<std::uint64_t> (sampleRate))
                {
                    sampleRate = *rate;
                    changed = true;
                }
            }
            else if (option->key == urids.maxBlockLength || option->key == urids.nominalBlockLength)
            {
                // A nominal length only raises the bound, should a host give it alone.
                const auto length = integerOption (*option, urids);
                if (! length.has_value() || *length <= 0)
                    status |= LV2_OPTIONS_ERR_BAD_VALUE;
                else if (const int block = static_cast<int> (std::min<std::int64_t> (*length, largestBlock));
                         block != maximumBlock && (option->key == urids.maxBlockLength || block > maximumBlock))
                {
                    maximumBlock = block;
                    changed = true;
                }
            }
        }

        if (changed && active)
            prepare();
        return status;
    }
}

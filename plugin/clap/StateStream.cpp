#include "Instance.h"

#include "SavedState.h"

#include <array>
#include <cstring>

namespace dorva::clap
{
    namespace
    {
        bool sameBits (const Patch& a, const Patch& b) noexcept
        {
            return std::memcmp (a.values.data(), b.values.data(), sizeof (a.values)) == 0;
        }
    }

    // The host's project keeps the record every format keeps, the record the processor writes.

    bool Instance::saveState (const clap_ostream_t& stream)
    {
        if (stream.write == nullptr)
            return false;

        juce::MemoryBlock record;
        processor->getStateInformation (record);

        const auto* bytes = static_cast<const char*> (record.getData());
        std::size_t written = 0;

        while (written < record.getSize())
        {
            const auto step = stream.write (&stream, bytes + written, record.getSize() - written);
            if (step <= 0)
                return false;
            written += static_cast<std::size_t> (step);
        }

        return true;
    }

    // Read to its end, but never more than one byte past the longest record there is; a stream
    // that fails, or holds no record the processor reads, is refused and changes nothing.
    bool Instance::loadState (const clap_istream_t& stream)
    {
        if (stream.read == nullptr)
            return false;

        std::array<std::uint8_t, static_cast<std::size_t> (SavedState::largestSize) + 1> bytes {};
        std::size_t size = 0;

        while (size < bytes.size())
        {
            const auto step = stream.read (&stream, bytes.data() + size, bytes.size() - size);
            if (step < 0)
                return false;
            if (step == 0)
                break;
            size += static_cast<std::size_t> (step);
        }

        if (! SavedState::decode (bytes.data(), size).has_value())
            return false;

        const Patch before = reactor->currentPatch();
        restoring = true;
        processor->setStateInformation (bytes.data(), static_cast<int> (size));
        restoring = false;
        rememberSavedFields();

        // The host reads the values afresh only if one of them changed: a rescan is a change
        // to it (some hosts mark the project changed), and the contract asks for one only then.
        if (! sameBits (before, reactor->currentPatch()) && hostParams != nullptr && hostParams->rescan != nullptr)
            hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);

        return true;
    }
}

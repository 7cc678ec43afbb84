#include "SavedStateFile.h"

#include "InputFile.h"
#include "SavedState.h"

namespace dorva
{
    namespace
    {
        // A record is a few kilobytes; anything far larger is no record, and is not read whole.
        constexpr std::size_t largestState = 64 * 1024;

        SavedStateFile unreadableState (const std::string& path, const std::string& why)
        {
            return { std::nullopt, "cannot read the state " + quotedPath (path) + ": " + why };
        }
    }

    SavedStateFile readSavedStateFile (const std::string& path)
    {
        const auto file = readInputFile (path, largestState, "larger than " + std::to_string (largestState / 1024)
                                                                + " KB, not a saved state of this instrument");

        if (! file.isValid())
            return unreadableState (path, file.error);

        const juce::MemoryBlock record (file.bytes.data(), file.bytes.size());

        if (const auto why = whyNotASavedState (record))
            return unreadableState (path, *why);

        return { record, {} };
    }

    std::optional<std::string> whyNotASavedState (const juce::MemoryBlock& record)
    {
        // Compared as sizes: a record from elsewhere may be larger than an int holds.
        constexpr auto currentSize = static_cast<std::size_t> (SavedState::currentSize);
        constexpr auto olderSize = static_cast<std::size_t> (SavedState::olderSize);
        const auto size = record.getSize();
        constexpr auto soundsSize = static_cast<std::size_t> (SavedState::soundsSize);
        const bool knownSize = size == currentSize || size == olderSize || size == soundsSize;
        const int version = knownSize ? static_cast<int> (juce::ByteOrder::littleEndianInt (record.getData())) : 0;
        const bool current = size == currentSize && version == SavedState::currentVersion;
        const bool older = size == olderSize && version == SavedState::olderVersion;
        const bool sounds = size == soundsSize && version == SavedState::soundsVersion;

        if (! current && ! older && ! sounds)
            return "not a saved state of this instrument (" + std::to_string (SavedState::currentSize) + " bytes of version "
                   + std::to_string (SavedState::currentVersion) + ", or " + std::to_string (SavedState::olderSize)
                   + " bytes of version " + std::to_string (SavedState::olderVersion) + ", or " + std::to_string (SavedState::soundsSize)
                   + " bytes of version " + std::to_string (SavedState::soundsVersion) + ")";

        return std::nullopt;
    }

    SavedStateFile readStateAt (const std::string& path)
    {
        if (path.empty())
            return {};

        return readSavedStateFile (path);
    }
}

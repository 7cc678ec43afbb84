#pragma once

// A home folder of the test's own, so that the family settings file is a real file that no
// user keeps. HOME points at it while the object lives.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace dorva
{
    class ScratchHome
    {
    public:
        ScratchHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previous = home;

            // The user presets go under the home's own data folder too.
            if (const char* data = std::getenv ("XDG_DATA_HOME"))
                previousData = data;
            unsetenv ("XDG_DATA_HOME");

            // A name no other test program running at the same time can pick.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dorva-home-" + juce::Uuid().toString());
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScratchHome()
        {
            if (previous.empty())
                unsetenv ("HOME");
            else
                setenv ("HOME", previous.c_str(), 1);

            if (! previousData.empty())
                setenv ("XDG_DATA_HOME", previousData.c_str(), 1);

            settingsFolder().setReadOnly (false, true);
            folder.deleteRecursively();
        }

        ScratchHome (const ScratchHome&) = delete;
        ScratchHome& operator= (const ScratchHome&) = delete;

        juce::File settingsFolder() const { return folder.getChildFile ("Kvarnlo"); }
        juce::File presetsFolder() const { return folder.getChildFile (".local/share/Kvarnlo/DORVA"); }
        juce::File settingsFile() const { return settingsFolder().getChildFile ("BRANVIKEN.settings"); }

        juce::File folder;

    private:
        std::string previous, previousData;
    };
}

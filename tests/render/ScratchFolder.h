#pragma once

// A fresh folder for one test's files, deleted with everything in it afterwards.

#include <juce_core/juce_core.h>

#include <string>

namespace dorva
{
    class ScratchFolder
    {
    public:
        ScratchFolder()
            // A unique name: the tests run in parallel processes.
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("render-test-" + juce::Uuid().toString()))
        {
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File file (const std::string& name) const { return folder.getChildFile (name); }
        std::string path (const std::string& name) const { return file (name).getFullPathName().toStdString(); }

        // The names of everything in the folder, hidden files included, sorted.
        juce::StringArray names() const
        {
            juce::StringArray result;

            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                result.add (entry.getFile().getFileName());

            result.sort (false);
            return result;
        }

        const juce::File folder;

        JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
    };
}

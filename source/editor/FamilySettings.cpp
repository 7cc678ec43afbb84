/*
 * Stores the chosen interface language in a per-user settings file: rememberLanguage opens the
 * file that options() describes, sets one key and saves.
 */
#include "FamilySettings.h"

namespace dorva::FamilySettings
{
    namespace
    {
        constexpr int millisecondsBeforeSaving = 3000;
        constexpr const char* languageKey = "sprak";
        constexpr const char* languageWords[languageCount] = { "sv", "en" };
    }

    juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "BRANVIKEN";
        o.folderName = "Kvarnlo";
        o.filenameSuffix = ".settings";
        o.osxLibrarySubFolder = "Application Support";
        o.commonToAllUsers = false;
        o.ignoreCaseOfKeyNames = false;
        o.doNotSave = false;
        o.millisecondsBeforeSaving = millisecondsBeforeSaving;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        o.processLock = nullptr;
        return o;
    }

    void rememberLanguage (Language language)
    {
        // Opening the file loads the keys already in it, so the save below writes them back along
        // with the new value.
        juce::PropertiesFile file (options());
        file.setValue (languageKey, juce::String (languageWords[languageIndex (language)]));
        // Saves now instead of waiting for the delay set in options(), since the object ends with
        // this function.
        file.saveIfNeeded(); // a failure changes nothing: the instance has its language all the same
    }
}

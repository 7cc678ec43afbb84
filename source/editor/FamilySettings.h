#pragma once

// The settings file of the BRANVIKEN family, one per user and shared by every instrument of
// the family, plug-in and standalone alike. This instrument writes only the interface language
// chosen last, under "sprak"; it never reads the file back.

#include "Language.h"

#include <juce_data_structures/juce_data_structures.h>

namespace dorva::FamilySettings
{
    // The options that name the file: BRANVIKEN.settings in the folder Kvarnlo (on Linux
    // ~/Kvarnlo/BRANVIKEN.settings, as JUCE places it), XML, saved three seconds after a change.
    juce::PropertiesFile::Options options();

    // Writes "sprak" ("sv" or "en"), keeping every other key of the file. A file that cannot
    // be written is passed over without a word.
    void rememberLanguage (Language language);
}

#include "../common/OutputLayoutCheck.h"
#include "HostedBundle.h"
#include "Parameters.h"

using namespace dorva;

// What an LV2 host's scan and a freshly inserted instance show: what a VST3 host shows.

TEST (Identity, ScanFindsOneInstrumentByKvarnloAtItsUri)
{
    const auto description = describeBuilt<juce::LV2PluginFormat> (builtLv2Bundle());
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->fileOrIdentifier, pluginUri);
    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_EQ (description->name, "DORVA-DEMO");
    EXPECT_EQ (description->descriptiveName, "DORVA-DEMO");
    EXPECT_EQ (description->manufacturerName, "kvarnlo");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->category, "Instrument Plugin");
    EXPECT_EQ (description->numInputChannels, 0);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST (Identity, NameAndMakerAreTheVst3s)
{
    const auto lv2 = describeBuilt<juce::LV2PluginFormat> (builtLv2Bundle());
    const auto vst3 = describeBuilt<juce::VST3PluginFormat> (builtVst3Bundle());
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (lv2->name, vst3->name);
    EXPECT_EQ (lv2->manufacturerName, vst3->manufacturerName);
    EXPECT_EQ (lv2->isInstrument, vst3->isInstrument);
}

TEST_F (HostedBundle, IsAStereoInstrumentTakingMidi)
{
    EXPECT_EQ (plugin->getName(), "DORVA-DEMO");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (HostedBundle, RefusesAMonoOutput)
{
    expectStereoOutputOnly (*plugin);
}

TEST_F (HostedBundle, ShowsOurNinetySixParametersWithTheirIdentifiersSwedishNamesAndRanges)
{
    const auto defaults = defaultPatch();
    for (int i = 0; i < parameterCount; ++i)
    {
        auto& hosted = parameter (i);
        EXPECT_EQ (hosted.getName (100), juce::String::fromUTF8 (parameterName (i, Language::swedish).c_str())) << i;

        // JUCE's LV2 host shows a plain value as its number: the ends of the range.
        EXPECT_EQ (hosted.getText (0.0f, 16).getFloatValue(), parameterMinimum (i)) << i;
        EXPECT_EQ (hosted.getText (1.0f, 16).getFloatValue(), parameterMaximum (i)) << i;

        const float range = parameterMaximum (i) - parameterMinimum (i);
        EXPECT_NEAR (hosted.getDefaultValue(), (defaults[i] - parameterMinimum (i)) / range, 1.0e-6f) << i;
        EXPECT_NEAR (hosted.getValue(), (defaults[i] - parameterMinimum (i)) / range, 1.0e-6f) << i;
    }

    // The host shows ours alone, in the table's order (the ports' order).
    const auto& list = plugin->getParameters();
    ASSERT_EQ (list.size(), parameterCount);
    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ (list[i], &parameter (i)) << i;
}

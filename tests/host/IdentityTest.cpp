#include "../common/OutputLayoutCheck.h"
#include "HostedPlugin.h"
#include "Parameters.h"

using namespace dorva;

// What a DAW's plug-in scan and a freshly inserted instance show.

TEST (Identity, ScanFindsOneInstrumentByKvarnlo)
{
    const auto description = describeBuiltPlugin();
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->name, "DORVA-DEMO");
    EXPECT_EQ (description->descriptiveName, "DORVA-DEMO");
    EXPECT_EQ (description->manufacturerName, "kvarnlo");
    EXPECT_EQ (description->version, "1.0.0");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->category, "Instrument|Synth");
}

TEST_F (HostedPlugin, DescribesItselfOnceInsertedAsAStereoInstrument)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "DORVA-DEMO");
    EXPECT_EQ (description.manufacturerName, "kvarnlo");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedPlugin, ShowsNinetySixSwedishParametersFirst)
{
    const auto& list = plugin->getParameters();
    ASSERT_GE (list.size(), parameterCount);

    for (int i = 0; i < parameterCount; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (list[i]);
        ASSERT_NE (hosted, nullptr) << i;
        EXPECT_EQ (hosted->getName (100), juce::String::fromUTF8 (parameterName (i, Language::swedish).c_str())) << i;
    }

    // Whatever follows ours is the wrapper's own: the bypass and the hidden MIDI controllers.
    for (int i = parameterCount; i < list.size(); ++i)
        EXPECT_FALSE (list[i]->isAutomatable() && ! list[i]->isMetaParameter() && list[i]->getName (100).isEmpty()) << i;
}

TEST_F (HostedPlugin, TakesMidiAndOffersOneProgram)
{
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // VST3 lists programs only when there is more than one: the single unnamed program
    // shows as no program list at all.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 140.0);
}

TEST_F (HostedPlugin, RefusesAMonoOutput)
{
    expectStereoOutputOnly (*plugin);
}

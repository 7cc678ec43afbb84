#include "PresetFolder.h"
#include "ProgramBank.h"
#include "RenderFixture.h"
#include "SavedState.h"

#include <cstdlib>

using namespace dorva;

// --preset: a preset file, or a user preset by its name, is the instrument the render plays;
// a bad one stops the render with its reason. A state's learned controllers move their
// parameters as --cc does, and --cc wins for its own controllers.

namespace
{
    constexpr int cutoff = 12;
    constexpr int brightController = 74;

    class UserPresets : public RenderFixture
    {
    protected:
        void SetUp() override
        {
            RenderFixture::SetUp();
            if (const char* data = std::getenv ("XDG_DATA_HOME"))
                previous = data;
            setenv ("XDG_DATA_HOME", scratch.path ("data").c_str(), 1);
        }

        void TearDown() override
        {
            if (previous.empty())
                unsetenv ("XDG_DATA_HOME");
            else
                setenv ("XDG_DATA_HOME", previous.c_str(), 1);
        }

        std::string userFolder() const { return scratch.path ("data") + "/Kvarnlo/DORVA"; }

        std::string heldNoteWith (int controller, int value)
        {
            EXPECT_TRUE (writeMidiFile (scratch.file ("cc.mid"), 1,
                                        { { { 0, tempoOf (120.0) } },
                                          { { 0, noteOnOf (48) },
                                            { 1930, juce::MidiMessage::controllerEvent (1, controller, value) },
                                            { 4 * ticksPerQuarter, noteOffOf (48) } } }));
            return scratch.path ("cc.mid");
        }

        std::string previous;
    };

TEST_F (UserPresets, AFileOrANamePlaysAsTheProgramItHolds)
{
    const presets::UserPreset preset { "Kopia", 40, ProgramBank::makeProgram (40) };
    ASSERT_TRUE (presets::writePreset (userFolder(), preset, false).ok());

    const WavContents program = renderPhrase ("program.wav", { "--program", "41" });
    const WavContents byFile = renderPhrase ("file.wav", { "--preset", userFolder() + "/Kopia.dorvapreset" });
    const WavContents byName = renderPhrase ("name.wav", { "--preset", "Kopia" });
    ASSERT_TRUE (program.valid && byFile.valid && byName.valid);
    EXPECT_EQ (firstDifference (program, byFile), -1);
    EXPECT_EQ (firstDifference (program, byName), -1);

    presets::UserPreset darker = preset;
    darker.name = "Mörk";
    darker.values[cutoff] = 0.1f;
    ASSERT_TRUE (presets::writePreset (userFolder(), darker, false).ok());
    EXPECT_NE (firstDifference (program, renderPhrase ("darker.wav", { "--preset", "Mörk" })), -1);
}

TEST_F (UserPresets, ABadPresetStopsTheRenderWithItsReason)
{
    juce::File (scratch.path ("broken.dorvapreset")).replaceWithText ("dorvapreset 1\nname Broken\nprogram 1\n");
    const struct { std::string preset, reason; } table[] {
        { scratch.path ("broken.dorvapreset"), "r0 is missing" },
        { "Nobody", "no user preset \"Nobody\"" },
        { scratch.path ("absent.dorvapreset"), "cannot read" },
    };

    for (const auto& c : table)
    {
        const ToolResult result = runTool ({ "--preset", c.preset, phrase(), scratch.path ("never.wav") });
        EXPECT_NE (result.exitCode, 0) << c.preset;
        EXPECT_NE (result.err.find (c.reason), std::string::npos) << result.err;
        EXPECT_FALSE (juce::File (scratch.path ("never.wav")).exists());
    }
}

TEST_F (UserPresets, AStatesLearnedControllerMovesItsParameterAndCcWins)
{
    SavedState::Fields fields;
    fields.values[cutoff] = 1.0f;
    fields.values[27] = 0.0f; // no echo
    fields.reference = fields.values;
    fields.controllers[brightController] = static_cast<std::int8_t> (cutoff);
    const auto record = SavedState::encodeSounds (fields);
    ASSERT_TRUE (juce::File (scratch.path ("learned.state")).replaceWithData (record.data(), record.size()));
    const auto plain = SavedState::encode (fields); // the same sound without the controllers
    ASSERT_TRUE (juce::File (scratch.path ("plain.state")).replaceWithData (plain.data(), plain.size()));

    const auto midi = heldNoteWith (brightController, 0);
    const std::vector<std::string> open { "--set", "12=1", "--set", "27=0", "--tail", "0" };
    auto learned = open, mapped = open, other = open, otherWithState = open;
    learned.insert (learned.end(), { "--state", scratch.path ("learned.state"), midi });
    mapped.insert (mapped.end(), { "--state", scratch.path ("plain.state"), "--cc", "74=12", midi });
    other.insert (other.end(), { "--state", scratch.path ("plain.state"), "--cc", "74=13", midi });
    otherWithState.insert (otherWithState.end(), { "--state", scratch.path ("learned.state"), "--cc", "74=13", midi });

    const WavContents byState = renderTo ("learned.wav", learned);
    const WavContents byCc = renderTo ("mapped.wav", mapped);
    EXPECT_EQ (firstDifference (byState, byCc), -1);
    EXPECT_NE (firstDifference (byState, renderTo ("steady.wav", [&] { auto o = open; o.insert (o.end(), { "--state", scratch.path ("plain.state"), midi }); return o; }())), -1);
    EXPECT_EQ (firstDifference (renderTo ("other.wav", other), renderTo ("other-state.wav", otherWithState)), -1);
}
}

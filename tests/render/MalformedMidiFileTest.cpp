#include "CaseName.h"
#include "ExitStatuses.h"
#include "RawMidiFile.h"
#include "RenderFixture.h"

using namespace dorva;

// MIDI files as a corrupt disk, a broken sequencer or a careless script leaves them: each is
// refused with exit status 3 and a message naming the problem, or played, and a refused
// one leaves no file behind.

namespace
{
    constexpr int quarter = 480;

    // Note 60 for a quarter at 120 beats per minute: half a second.
    const Bytes quarterNote { 0x00, 0x90, 0x3c, 0x40, 0x83, 0x60, 0x80, 0x3c, 0x00 };
    const Bytes endOfTrack { 0x00, 0xff, 0x2f, 0x00 };

    Bytes track (Bytes events)
    {
        events.insert (events.end(), endOfTrack.begin(), endOfTrack.end());
        return chunk ("MTrk", events);
    }

    struct FileCase
    {
        const char* name;
        Bytes file;
        std::vector<std::string> options;
        int exitCode;
        std::string message;  // a part of what standard error says; for status 0, nothing is said
        double playedSeconds; // for status 0: the length before the tail
    };

    void PrintTo (const FileCase& c, std::ostream* os) { *os << c.name; }

    class MalformedMidiFile : public RenderFixture, public ::testing::WithParamInterface<FileCase>
    {
    };

    TEST_P (MalformedMidiFile, IsRefusedWithItsReasonOrPlayed)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (writeBytes (scratch.file ("in.mid"), c.file));
        const auto before = scratch.names();

        auto arguments = c.options;
        arguments.insert (arguments.end(), { "--tail", "0", scratch.path ("in.mid"), scratch.path ("out.wav") });
        const ToolResult result = runTool (arguments);

        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;

        if (c.exitCode != 0)
        {
            EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
            EXPECT_EQ (scratch.names(), before);
        }
        else
        {
            EXPECT_EQ (result.err, "");
            EXPECT_EQ (readWav (scratch.file ("out.wav")).length(), samplesOf (c.playedSeconds, defaultRate));
        }
    }

    INSTANTIATE_TEST_SUITE_P (Files, MalformedMidiFile, ::testing::Values (
        FileCase { "note_129", joined ({ header (0, 1, quarter), track ({ 0x00, 0x90, 0x81, 0x40 }) }), {},
                   exits::unreadableInput, "data byte 0x81 has its top bit set", 0 },
        FileCase { "velocity_255", joined ({ header (0, 1, quarter), track ({ 0x00, 0x90, 0x3c, 0xff }) }), {},
                   exits::unreadableInput, "data byte 0xff has its top bit set", 0 },
        FileCase { "huge_delta", joined ({ header (0, 1, quarter), track ({ 0x00, 0x90, 0x3c, 0x40, 0xff, 0xff, 0xff, 0x7f, 0x80, 0x3c, 0x00 }) }),
                   {}, exits::unreadableInput, "(77:40:20), longer than the limit of 21600 s (6:00:00)", 0 },
        FileCase { "delta_of_five_bytes", joined ({ header (0, 1, quarter), track ({ 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3c, 0x40 }) }),
                   {}, exits::unreadableInput, "longer than four bytes", 0 },
        FileCase { "longer_than_max_length", joined ({ header (0, 1, quarter), track (quarterNote) }), { "--max-length", "0.4" },
                   exits::unreadableInput, "plays for 0.5 s, longer than the limit of 0.4 s", 0 },
        FileCase { "within_max_length", joined ({ header (0, 1, quarter), track (quarterNote) }), { "--max-length", "0.5" },
                   0, "", 0.5 },
        FileCase { "zero_ticks_per_quarter", joined ({ header (0, 1, 0), track (quarterNote) }), {},
                   exits::unreadableInput, "no time division", 0 },
        FileCase { "smpte_zero_ticks_per_frame", joined ({ header (0, 1, 0xe700), track (quarterNote) }), {},
                   exits::unreadableInput, "0 ticks per frame", 0 },
        FileCase { "smpte_128_frames_per_second", joined ({ header (0, 1, 0x8028), track (quarterNote) }), {},
                   exits::unreadableInput, "128 frames per second", 0 },
        FileCase { "smpte_25_frames_of_40_ticks", joined ({ header (0, 1, 0xe728), track (quarterNote) }), {},
                   0, "", 480.0 / (25 * 40) },
        FileCase { "track_cut_short", joined ({ header (0, 1, quarter), chunk ("MTrk", quarterNote, 40) }), {},
                   exits::unreadableInput, "cut short", 0 },
        FileCase { "event_cut_short", joined ({ header (0, 1, quarter), chunk ("MTrk", { 0x00, 0x90, 0x3c }) }), {},
                   exits::unreadableInput, "ends inside a note-on message", 0 },
        FileCase { "running_status_without_a_status", joined ({ header (0, 1, quarter), track ({ 0x00, 0x3c, 0x40 }) }), {},
                   exits::unreadableInput, "no running status", 0 },
        FileCase { "fewer_tracks_than_declared", joined ({ header (1, 3, quarter), track (quarterNote) }), {},
                   exits::unreadableInput, "declares 3 tracks, the file holds 1", 0 },
        FileCase { "nothing_to_play", joined ({ header (0, 1, quarter), track ({ 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }) }), {},
                   exits::unreadableInput, "nothing to play", 0 },
        // No time passes at a tempo of 0: every note would fall at once.
        FileCase { "tempo_of_zero", joined ({ header (1, 2, quarter), track (quarterNote), track ({ 0x00, 0xff, 0x51, 0x03, 0x00, 0x00, 0x00 }) }),
                   {}, exits::unreadableInput, "track 2, byte 47 of the file: a tempo of 0 microseconds per quarter note", 0 },
        FileCase { "smpte_30_drop_frame", joined ({ header (0, 1, 0xe328), track (quarterNote) }), {},
                   0, "", 480.0 / (40 * 30000.0 / 1001.0) },
        // Padding some programs write: shorter than a chunk header, ignored; unless a track is missing.
        FileCase { "one_stray_byte_at_the_end", joined ({ header (0, 1, quarter), track (quarterNote), Bytes (1, 0) }), {},
                   0, "", 0.5 },
        FileCase { "seven_stray_bytes_at_the_end", joined ({ header (0, 1, quarter), track (quarterNote), Bytes (7, 0xff) }), {},
                   0, "", 0.5 },
        FileCase { "stray_bytes_where_a_track_is_missing", joined ({ header (1, 2, quarter), track (quarterNote), Bytes (7, 0) }),
                   {}, exits::unreadableInput, "declares 2 tracks, the file holds 1", 0 },
        FileCase { "unknown_chunks_are_skipped",
                   joined ({ header (1, 1, quarter), chunk ("XFIH", { 1, 2, 3 }), track (quarterNote), chunk ("XFKM", {}) }), {},
                   0, "", 0.5 },
        FileCase { "running_status_across_a_meta_event",
                   joined ({ header (0, 1, quarter), track ({ 0x00, 0x90, 0x3c, 0x40, 0x00, 0xff, 0x01, 0x01, 0x41, 0x83, 0x60, 0x3c, 0x00 }) }),
                   {}, 0, "", 0.5 }),
        CaseName());

    // Three bytes of maximal delta time and a running-status note in each event, 50 MB of them:
    // refused as too long once read, without keeping its eight million events.
    TEST_F (RenderFixture, AFileOfFiftyMegabytesOfMaximalDeltasIsRefused)
    {
        constexpr std::size_t fileSize = 50u * 1024u * 1024u;
        Bytes events { 0x00, 0x90, 0x3c, 0x40 };
        while (events.size() + 6 < fileSize)
            events.insert (events.end(), { 0xff, 0xff, 0xff, 0x7f, 0x3c, 0x40 });

        ASSERT_TRUE (writeBytes (scratch.file ("long.mid"), joined ({ header (0, 1, quarter), chunk ("MTrk", events) })));
        const auto before = scratch.names();

        const ToolResult result = runTool ({ scratch.path ("long.mid"), scratch.path ("out.wav") });
        EXPECT_EQ (result.exitCode, exits::unreadableInput);
        EXPECT_NE (result.err.find ("longer than the limit"), std::string::npos) << result.err;
        EXPECT_EQ (scratch.names(), before);
    }

    // 300,000 events at one tick, all in the first block: pairs of note-on and note-off over every
    // key, then one note held. They reach the instrument in their order: the held note sounds.
    TEST_F (RenderFixture, ACrowdedBlockArrivesInOrder)
    {
        Bytes events;
        for (int i = 0; i < 150000; ++i)
            events.insert (events.end(), { 0x00, 0x90, static_cast<std::uint8_t> (i % 128), 0x40,
                                           0x00, 0x80, static_cast<std::uint8_t> (i % 128), 0x00 });
        events.insert (events.end(), { 0x00, 0x90, 0x43, 0x64, 0x83, 0x60, 0x80, 0x43, 0x00 });
        ASSERT_TRUE (writeBytes (scratch.file ("crowd.mid"), joined ({ header (0, 1, quarter), track (events) })));

        const auto wav = renderTo ("crowd.wav", { "--tail", "0", scratch.path ("crowd.mid") });
        EXPECT_EQ (wav.length(), samplesOf (0.5, defaultRate));
        EXPECT_GE (firstSampleAbove (wav, 0.01f), 0);
    }
}

#include "MidiFileParser.h"

#include "ChannelMessage.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace dorva
{
    namespace
    {
        constexpr std::size_t chunkHeaderSize = 8;
        constexpr std::uint32_t shortestHeader = 6;
        constexpr int riffWordsToSearch = 8;
        constexpr int longestQuantity = 4; // bytes of a variable-length number
        constexpr std::uint8_t metaStatus = 0xff;
        constexpr std::uint8_t tempoType = 0x51;
        constexpr std::uint8_t timeSignatureType = 0x58;
        constexpr std::uint32_t tempoBytes = 3;
        constexpr double microsecondsPerSecond = 1000000.0;
        constexpr double defaultSecondsPerQuarter = 0.5;
        constexpr int secondsPerHour = 3600;

        constexpr std::uint32_t fourCharacters (const char (&text)[5]) noexcept
        {
            return (static_cast<std::uint32_t> (static_cast<std::uint8_t> (text[0])) << 24)
                   | (static_cast<std::uint32_t> (static_cast<std::uint8_t> (text[1])) << 16)
                   | (static_cast<std::uint32_t> (static_cast<std::uint8_t> (text[2])) << 8)
                   | static_cast<std::uint32_t> (static_cast<std::uint8_t> (text[3]));
        }

        std::uint32_t bigEndian32 (const std::uint8_t* p) noexcept
        {
            return (static_cast<std::uint32_t> (p[0]) << 24) | (static_cast<std::uint32_t> (p[1]) << 16)
                   | (static_cast<std::uint32_t> (p[2]) << 8) | static_cast<std::uint32_t> (p[3]);
        }

        int bigEndian16 (const std::uint8_t* p) noexcept { return (p[0] << 8) | p[1]; }

        std::string hexByte (std::uint8_t byte)
        {
            char text[8];
            std::snprintf (text, sizeof text, "0x%02x", byte);
            return text;
        }

        std::string kindName (std::uint8_t status)
        {
            switch (status & 0xf0)
            {
                case 0x80: return "note-off";
                case 0x90: return "note-on";
                case 0xa0: return "key pressure";
                case 0xb0: return "controller";
                case 0xc0: return "program change";
                case 0xd0: return "channel pressure";
                default: return "pitch wheel";
            }
        }

        // "21600 s (6:00:00)", the hours shown from an hour on.
        std::string lengthText (double seconds)
        {
            char text[96];
            const auto whole = static_cast<long long> (seconds);

            if (seconds < secondsPerHour)
                std::snprintf (text, sizeof text, "%.10g s", seconds);
            else
                std::snprintf (text, sizeof text, "%.0f s (%lld:%02lld:%02lld)", seconds, whole / secondsPerHour,
                               whole / 60 % 60, whole % 60);

            return text;
        }

        // What a walk through a track reports of each event.
        enum class EventKind
        {
            channel,
            meta,
            other // system exclusive and system common: nothing the instrument takes
        };

        struct Event
        {
            EventKind kind;
            std::uint64_t tick;
            std::uint8_t status; // the meta type for meta events
            const std::uint8_t* data;
            std::uint32_t length;
        };

        // One MTrk chunk: where its events lie in the file.
        struct TrackChunk
        {
            std::size_t offset = 0;
            std::size_t length = 0;
        };

        // Walks the events of a track, calling visit for each; returns what is wrong, if anything.
        template <typename Visit>
        std::string walkTrack (const std::uint8_t* file, const TrackChunk& chunk, int number, Visit&& visit)
        {
            const std::uint8_t* p = file + chunk.offset;
            const std::size_t n = chunk.length;
            std::size_t at = 0;
            std::uint64_t tick = 0;
            std::uint8_t running = 0;

            const auto where = [&] (std::size_t position)
            {
                return "damaged MIDI file: track " + std::to_string (number) + ", byte "
                       + std::to_string (chunk.offset + position) + " of the file: ";
            };

            // A variable-length number of at most four bytes.
            const auto quantity = [&] (std::uint32_t& value) -> std::string
            {
                value = 0;

                for (int used = 0;; ++used)
                {
                    if (at >= n)
                        return where (at) + "the track ends inside a variable-length number";

                    if (used == longestQuantity)
                        return where (at) + "a variable-length number longer than four bytes";

                    const std::uint8_t byte = p[at++];
                    value = (value << 7) | (byte & 0x7fu);

                    if ((byte & 0x80) == 0)
                        return {};
                }
            };

            while (at < n)
            {
                std::uint32_t delta = 0;

                if (auto problem = quantity (delta); ! problem.empty())
                    return problem;

                tick += delta;

                if (at >= n)
                    return where (at) + "the track ends after a delta time, without its event";

                std::uint8_t status = p[at];

                if (status >= 0x80)
                    ++at;
                else if (running != 0)
                    status = running;
                else
                    return where (at) + "a data byte (" + hexByte (status)
                           + ") where a status byte belongs, and no running status to stand for it";

                if (status < 0xf0)
                {
                    const auto needed = static_cast<std::size_t> (channelDataBytes (status));

                    if (n - at < needed)
                        return where (at) + "the track ends inside a " + kindName (status) + " message";

                    for (std::size_t i = 0; i < needed; ++i)
                        if (p[at + i] >= 0x80)
                            return where (at + i) + "the " + kindName (status) + " message's data byte "
                                   + hexByte (p[at + i]) + " has its top bit set (data bytes are 0 to 127)";

                    running = status;
                    visit (Event { EventKind::channel, tick, status, p + at, static_cast<std::uint32_t> (needed) });
                    at += needed;
                }
                else if (status == metaStatus || status == 0xf0 || status == 0xf7)
                {
                    std::uint8_t type = 0;

                    if (status == metaStatus)
                    {
                        if (at >= n)
                            return where (at) + "the track ends inside a meta event";

                        type = p[at++];
                    }

                    std::uint32_t length = 0;

                    if (auto problem = quantity (length); ! problem.empty())
                        return problem;

                    if (length > n - at)
                        return where (at) + "an event of " + std::to_string (length) + " bytes runs past the end of its track";

                    if (status == metaStatus && type == tempoType && length < tempoBytes)
                        return where (at) + "a tempo event of " + std::to_string (length) + " bytes (it takes 3)";

                    if (status == metaStatus && type == tempoType && (p[at] | p[at + 1] | p[at + 2]) == 0)
                        return where (at) + "a tempo of 0 microseconds per quarter note, at which no time passes";

                    visit (Event { status == metaStatus ? EventKind::meta : EventKind::other, tick, type, p + at, length });
                    at += length;
                }
                else
                {
                    // System common and real-time messages have no place in a file; they are
                    // read past and not sent.
                    const std::size_t needed = status == 0xf2 ? 2 : (status == 0xf1 || status == 0xf3 ? 1 : 0);

                    if (n - at < needed)
                        return where (at) + "the track ends inside a system message";

                    visit (Event { EventKind::other, tick, status, p + at, static_cast<std::uint32_t> (needed) });
                    at += needed;
                }
            }

            return {};
        }

        // The file's time base: ticks per quarter note, with the tempo map, or SMPTE frames.
        struct TimeBase
        {
            bool smpte = false;
            int ticksPerQuarter = 0;
            int framesPerSecond = 0; // as the file names the rate: 29 is 30 drop-frame
            int ticksPerFrame = 0;

            // 30 drop-frame runs at 29.97 frames per second (30000 / 1001).
            double framesPerSecondPlayed() const noexcept
            {
                constexpr double dropFrameRate = 30000.0 / 1001.0;
                return framesPerSecond == 29 ? dropFrameRate : static_cast<double> (framesPerSecond);
            }
        };

        std::string readTimeBase (int division, TimeBase& base)
        {
            if (division == 0)
                return "the MIDI file has no time division (0 ticks per quarter note)";

            if ((division & 0x8000) == 0)
            {
                base.ticksPerQuarter = division;
                return {};
            }

            base.smpte = true;
            base.framesPerSecond = -static_cast<int> (static_cast<std::int8_t> (division >> 8));
            base.ticksPerFrame = division & 0xff;

            if (base.framesPerSecond != 24 && base.framesPerSecond != 25 && base.framesPerSecond != 29
                && base.framesPerSecond != 30)
                return "the MIDI file's SMPTE time division has " + std::to_string (base.framesPerSecond)
                       + " frames per second (24, 25, 29 for 29.97 drop-frame, or 30 are defined)";

            if (base.ticksPerFrame == 0)
                return "the MIDI file's SMPTE time division has 0 ticks per frame";

            return {};
        }

        // A tempo or time signature event: a point where the time of a tick is worked out afresh.
        struct TempoMark
        {
            std::uint64_t tick = 0;
            bool isTempo = false;
            std::uint32_t microsecondsPerQuarter = 0;
        };

        // Seconds from ticks, the same arithmetic as JUCE's MidiFile, so that files play as
        // they always have: each point at a tempo or time signature tick carries the time
        // reached there and the length of a tick after it.
        class TickClock
        {
        public:
            TickClock (const TimeBase& timeBase, std::vector<TempoMark> marks) : base (timeBase)
            {
                if (base.smpte)
                    return;

                tickLength = 1.0 / base.ticksPerQuarter;
                double lastTick = 0.0;
                double reached = 0.0;
                double secondsPerTick = defaultSecondsPerQuarter * tickLength;

                // All tempo changes of a tick come before its time signatures; the last one counts.
                std::stable_sort (marks.begin(), marks.end(), [] (const TempoMark& a, const TempoMark& b)
                                  { return a.tick < b.tick || (a.tick == b.tick && a.isTempo && ! b.isTempo); });

                for (std::size_t i = 0; i < marks.size();)
                {
                    const std::uint64_t groupTick = marks[i].tick;
                    const auto tick = static_cast<double> (groupTick);
                    reached += (tick - lastTick) * secondsPerTick;
                    lastTick = tick;

                    for (; i < marks.size() && marks[i].tick == groupTick; ++i)
                        if (marks[i].isTempo)
                            secondsPerTick = tickLength * (marks[i].microsecondsPerQuarter / microsecondsPerSecond);

                    points.push_back ({ groupTick, tick, reached, secondsPerTick });
                }
            }

            double secondsAt (std::uint64_t tick) const noexcept
            {
                const auto time = static_cast<double> (tick);

                if (base.smpte)
                    return time / (base.framesPerSecondPlayed() * base.ticksPerFrame);

                // The last point before the tick (not at it) gives its time.
                const auto after = std::lower_bound (points.begin(), points.end(), tick,
                                                     [] (const Point& p, std::uint64_t t) { return p.tick < t; });

                if (after == points.begin())
                    return time * (defaultSecondsPerQuarter * tickLength);

                const auto& point = *std::prev (after);
                return point.reached + (time - point.time) * point.secondsPerTick;
            }

        private:
            struct Point
            {
                std::uint64_t tick;
                double time;
                double reached;
                double secondsPerTick;
            };

            TimeBase base;
            double tickLength = 0.0;
            std::vector<Point> points;
        };

        MidiFileReading refuse (std::string problem)
        {
            return { std::nullopt, std::move (problem) };
        }

        // Finds the MThd header, also inside a RIFF (RMID) wrapper; returns its offset.
        std::optional<std::size_t> findHeader (const std::uint8_t* data, std::size_t size)
        {
            if (size < 4)
                return std::nullopt;

            if (bigEndian32 (data) == fourCharacters ("MThd"))
                return 0;

            if (bigEndian32 (data) != fourCharacters ("RIFF"))
                return std::nullopt;

            for (std::size_t at = 4; at + 4 <= size && at <= 4u * riffWordsToSearch; at += 4)
                if (bigEndian32 (data + at) == fourCharacters ("MThd"))
                    return at;

            return std::nullopt;
        }
    }

    MidiFileReading parseMidiFile (const std::uint8_t* data, std::size_t size, double longestSeconds)
    {
        const auto header = findHeader (data, size);

        if (! header.has_value())
            return refuse ("not a Standard MIDI File (it does not begin with an MThd header)");

        std::size_t at = *header + 4;

        if (size - at < 4 + shortestHeader)
            return refuse ("not a Standard MIDI File, or a damaged one: the header is cut short");

        const std::uint32_t headerLength = bigEndian32 (data + at);

        if (headerLength < shortestHeader || headerLength > size - at - 4)
            return refuse ("not a Standard MIDI File, or a damaged one: a header of " + std::to_string (headerLength) + " bytes");

        const int format = bigEndian16 (data + at + 4);
        const int declaredTracks = bigEndian16 (data + at + 6);
        const int division = bigEndian16 (data + at + 8);
        at += 4 + headerLength;

        if (format == 2)
            return refuse ("MIDI file format 2 (independent sequences) is not supported, only formats 0 and 1");

        if (format > 2)
            return refuse ("not a Standard MIDI File, or a damaged one: format " + std::to_string (format));

        if (format == 0 && declaredTracks != 1)
            return refuse ("damaged MIDI file: format 0 holds one track, the header declares "
                           + std::to_string (declaredTracks));

        TimeBase base;

        if (auto problem = readTimeBase (division, base); ! problem.empty())
            return refuse (problem);

        // The chunks: the declared number of tracks; chunks of other types are skipped.
        std::vector<TrackChunk> tracks;

        for (int chunk = 2; at < size; ++chunk) // the header is chunk 1
        {
            // Fewer bytes than a chunk header after the last chunk are padding some programs
            // write: ignored.
            if (size - at < chunkHeaderSize)
                break;

            const std::uint32_t type = bigEndian32 (data + at);
            const std::uint32_t length = bigEndian32 (data + at + 4);
            at += chunkHeaderSize;

            if (length > size - at)
                return refuse ("damaged MIDI file: chunk " + std::to_string (chunk) + " declares " + std::to_string (length)
                               + " bytes, but only " + std::to_string (size - at) + " remain (is it cut short?)");

            if (type == fourCharacters ("MTrk") && static_cast<int> (tracks.size()) < declaredTracks)
                tracks.push_back ({ at, length });

            at += length;
        }

        if (static_cast<int> (tracks.size()) < declaredTracks)
            return refuse ("damaged MIDI file: the header declares " + std::to_string (declaredTracks) + " tracks, the file holds "
                           + std::to_string (tracks.size()));

        // First walk: check every event, find the tempo map, the last tick and the count.
        std::vector<TempoMark> marks;
        std::uint64_t lastTick = 0;
        std::size_t channelMessages = 0;
        bool anyEvent = false;

        for (std::size_t t = 0; t < tracks.size(); ++t)
        {
            auto problem = walkTrack (data, tracks[t], static_cast<int> (t + 1), [&] (const Event& e)
            {
                anyEvent = true;
                lastTick = std::max (lastTick, e.tick);

                if (e.kind == EventKind::channel)
                    ++channelMessages;
                else if (e.kind == EventKind::meta && e.status == tempoType)
                    marks.push_back ({ e.tick, true,
                                       (std::uint32_t { e.data[0] } << 16) | (std::uint32_t { e.data[1] } << 8) | e.data[2] });
                else if (e.kind == EventKind::meta && e.status == timeSignatureType)
                    marks.push_back ({ e.tick, false, 0 });
            });

            if (! problem.empty())
                return refuse (problem);
        }

        const TickClock clock (base, marks);
        Performance performance;
        performance.endSeconds = anyEvent ? clock.secondsAt (lastTick) : 0.0;

        if (performance.endSeconds > longestSeconds)
            return refuse ("the MIDI file plays for " + lengthText (performance.endSeconds) + ", longer than the limit of "
                           + lengthText (longestSeconds) + " (--max-length SECONDS raises it)");

        if (channelMessages == 0)
            return refuse ("the MIDI file holds no notes or other channel messages: nothing to play");

        std::stable_sort (marks.begin(), marks.end(), [] (const TempoMark& a, const TempoMark& b) { return a.tick < b.tick; });

        for (const auto& mark : marks)
            if (mark.isTempo && mark.microsecondsPerQuarter > 0)
                performance.tempo.add (clock.secondsAt (mark.tick),
                                       TempoMap::secondsPerMinute / (mark.microsecondsPerQuarter / microsecondsPerSecond));

        // Second walk: the channel messages, each track's in the order of the file, also on
        // one tick: a note that starts and ends on one tick (as drum and step-sequencer
        // exports write them) is struck, then released.
        auto& events = performance.events;
        events.reserve (channelMessages);
        bool severalTracks = false;

        for (const auto& track : tracks)
        {
            const std::size_t trackStart = events.size();

            walkTrack (data, track, 0, [&] (const Event& e)
            {
                if (e.kind != EventKind::channel)
                    return;

                TimedEvent event;
                event.seconds = clock.secondsAt (e.tick);
                event.size = static_cast<std::uint8_t> (1 + e.length);
                event.bytes[0] = e.status;
                std::copy_n (e.data, e.length, event.bytes.begin() + 1);
                events.push_back (event);
            });

            severalTracks = severalTracks || (trackStart > 0 && events.size() > trackStart);
        }

        for (std::size_t i = 0; i < events.size(); ++i)
            events[i].sequence = static_cast<std::uint32_t> (i);

        // The tracks merged: by time, and at one time in the order of the tracks.
        if (severalTracks)
            std::sort (events.begin(), events.end(), [] (const TimedEvent& a, const TimedEvent& b)
                       { return a.seconds < b.seconds || (! (b.seconds < a.seconds) && a.sequence < b.sequence); });

        return { std::move (performance), {} };
    }
}

// The helper of the jalv test: a JACK client that holds a note on a MIDI port of another client
// and records that client's two outputs meanwhile.
//   jack_note_take CLIENT SECONDS    connects its MIDI output to CLIENT:in and CLIENT's
//                                    audio_out_1 and audio_out_2 to its inputs, sends a note-on
//                                    (A3) at once and a note-off when it stops, and prints the
//                                    root mean square level of the left output over the last
//                                    half of the time, and of the difference of the channels.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
    struct Take
    {
        jack_port_t* midi = nullptr;
        jack_port_t* left = nullptr;
        jack_port_t* right = nullptr;
        std::vector<float> leftSamples, rightSamples; // room reserved before the client runs
        std::atomic<std::size_t> recorded { 0 };
        std::atomic<bool> connected { false };
        std::atomic<bool> noteSent { false };
        std::atomic<bool> release { false };
        std::atomic<bool> releaseSent { false };
    };

    int process (jack_nframes_t frames, void* arg)
    {
        auto& take = *static_cast<Take*> (arg);
        void* midi = jack_port_get_buffer (take.midi, frames);
        jack_midi_clear_buffer (midi);

        // The note goes out once the ports are connected; the recording starts with it.
        if (! take.connected.load())
            return 0;
        if (! take.noteSent.exchange (true))
        {
            const jack_midi_data_t on[3] { 0x90, 57, 100 };
            jack_midi_event_write (midi, 0, on, 3);
            return 0; // the note sounds from the next cycle on
        }
        if (take.release.load() && ! take.releaseSent.exchange (true))
        {
            const jack_midi_data_t off[3] { 0x80, 57, 0 };
            jack_midi_event_write (midi, 0, off, 3);
        }

        const auto* l = static_cast<const float*> (jack_port_get_buffer (take.left, frames));
        const auto* r = static_cast<const float*> (jack_port_get_buffer (take.right, frames));
        std::size_t at = take.recorded.load();
        for (jack_nframes_t i = 0; i < frames && at < take.leftSamples.size(); ++i, ++at)
        {
            take.leftSamples[at] = l[i];
            take.rightSamples[at] = r[i];
        }
        take.recorded.store (at);
        return 0;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: jack_note_take CLIENT SECONDS\n");
        return 2;
    }
    const std::string client = argv[1];
    const double seconds = std::atof (argv[2]);

    jack_status_t status {};
    jack_client_t* jack = jack_client_open ("note_take", JackNoStartServer, &status);
    if (jack == nullptr)
    {
        std::fprintf (stderr, "jack_note_take: no JACK server\n");
        return 1;
    }

    Take take;
    const auto frames = static_cast<std::size_t> (seconds * jack_get_sample_rate (jack));
    take.leftSamples.assign (frames, 0.0f);
    take.rightSamples.assign (frames, 0.0f);
    take.midi = jack_port_register (jack, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    take.left = jack_port_register (jack, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    take.right = jack_port_register (jack, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (jack, process, &take);
    if (jack_activate (jack) != 0
        || jack_connect (jack, "note_take:midi_out", (client + ":in").c_str()) != 0
        || jack_connect (jack, (client + ":audio_out_1").c_str(), "note_take:in_1") != 0
        || jack_connect (jack, (client + ":audio_out_2").c_str(), "note_take:in_2") != 0)
    {
        std::fprintf (stderr, "jack_note_take: cannot connect to %s\n", client.c_str());
        jack_client_close (jack);
        return 1;
    }

    take.connected.store (true);
    while (take.recorded.load() < frames)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    take.release.store (true);
    while (! take.releaseSent.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    jack_client_close (jack);

    double level = 0.0, side = 0.0;
    for (std::size_t i = frames / 2; i < frames; ++i)
    {
        level += static_cast<double> (take.leftSamples[i]) * take.leftSamples[i];
        const double d = static_cast<double> (take.leftSamples[i]) - take.rightSamples[i];
        side += d * d;
    }
    const double half = static_cast<double> (frames - frames / 2);
    std::printf ("%.6f %.6f\n", std::sqrt (level / half), std::sqrt (side / half));
    return 0;
}

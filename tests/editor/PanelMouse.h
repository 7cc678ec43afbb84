#pragma once

// Plays the real panel of a real Reactor with real JUCE mouse events, and records what the
// host is told about the 96 parameters: gestures and values, in order.

#include "Window.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace dorva
{
    // What a host's listener on the parameters sees.
    class ParameterRecorder : private juce::AudioProcessorParameter::Listener
    {
    public:
        enum Kind { begin, value, end };

        struct Note
        {
            Kind kind;
            int index;
            bool operator== (const Note&) const = default;
        };

        explicit ParameterRecorder (Reactor& r) : reactor (r)
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).addListener (this);
        }

        ~ParameterRecorder() override
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).removeListener (this);
        }

        ParameterRecorder (const ParameterRecorder&) = delete;
        ParameterRecorder& operator= (const ParameterRecorder&) = delete;

        // The parameters whose gestures are open now, with how many begins are pending.
        std::map<int, int> openGestures() const
        {
            std::map<int, int> open;

            for (const auto& n : notes)
            {
                if (n.kind == begin)
                    ++open[n.index];
                else if (n.kind == end && --open[n.index] == 0)
                    open.erase (n.index);
            }

            return open;
        }

        // Every value inside a gesture of its own parameter, and every begin closed by one end.
        ::testing::AssertionResult everyValueInsideAGesture() const
        {
            std::map<int, int> open;

            for (std::size_t k = 0; k < notes.size(); ++k)
            {
                const auto& n = notes[k];
                int& depth = open[n.index];
                const bool inside = n.kind == begin ? ++depth == 1 : n.kind == end ? depth-- == 1 : depth == 1;

                if (! inside)
                    return ::testing::AssertionFailure() << "note " << k << " (kind " << n.kind << ", parameter " << n.index
                                                         << ") outside one open gesture";
            }

            return ::testing::AssertionSuccess();
        }

        static std::vector<Note> oneGesture (int index) { return { { begin, index }, { value, index }, { end, index } }; }

        std::vector<Note> notes;

    private:
        void parameterValueChanged (int index, float) override { notes.push_back ({ value, index }); }
        void parameterGestureChanged (int index, bool starting) override { notes.push_back ({ starting ? begin : end, index }); }

        Reactor& reactor;
    };

    inline void PrintTo (const ParameterRecorder::Note& n, std::ostream* os)
    {
        static const char* kinds[] = { "begin", "value", "end" };
        *os << kinds[n.kind] << " " << n.index;
    }

    // A mouse on the panel: positions in canvas units (the panel's own), the press point kept for
    // the drags as JUCE keeps it, and JUCE's "dragged" once the mouse moved more than a few units.
    class PanelMouse
    {
    public:
        static constexpr int dragThreshold = 4;

        explicit PanelMouse (juce::Component& target) : component (target) {}

        static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
        static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
        static juce::ModifierKeys leftWithShift()
        {
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        }

        void move (int x, int y) { component.mouseMove (event ({ x, y }, {}, { x, y }, false)); }
        void leave() { component.mouseExit (event ({ 0, 0 }, {}, { 0, 0 }, false)); }

        void press (int x, int y, juce::ModifierKeys mods = left())
        {
            pressedAt = { x, y };
            dragged = false;
            component.mouseDown (event (pressedAt, mods, pressedAt, false));
        }

        void drag (int x, int y, juce::ModifierKeys mods = left())
        {
            dragged = dragged || pressedAt.getDistanceFrom ({ x, y }) > dragThreshold;
            component.mouseDrag (event ({ x, y }, mods, pressedAt, dragged));
        }

        // The release; JUCE gives it the modifiers of the buttons that were down.
        void release (int x, int y, juce::ModifierKeys mods = left())
        {
            dragged = dragged || pressedAt.getDistanceFrom ({ x, y }) > dragThreshold;
            component.mouseUp (event ({ x, y }, mods, pressedAt, dragged));
        }

        void click (int x, int y, juce::ModifierKeys mods = left())
        {
            press (x, y, mods);
            release (x, y, mods);
        }

    private:
        juce::MouseEvent event (juce::Point<int> at, juce::ModifierKeys mods, juce::Point<int> downAt, bool wasDragged)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt.toFloat(), now, 1,
                                     wasDragged);
        }

        juce::Component& component;
        juce::Point<int> pressedAt;
        bool dragged = false;
    };

    // Tells what the host hears about the processor besides parameter values.
    class HostDisplayRecorder : private juce::AudioProcessorListener
    {
    public:
        explicit HostDisplayRecorder (Reactor& r) : reactor (r) { reactor.addListener (this); }
        ~HostDisplayRecorder() override { reactor.removeListener (this); }

        HostDisplayRecorder (const HostDisplayRecorder&) = delete;
        HostDisplayRecorder& operator= (const HostDisplayRecorder&) = delete;

        std::vector<juce::AudioProcessorListener::ChangeDetails> changes;

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { changes.push_back (details); }

        Reactor& reactor;
    };

    // A real editor of a real Reactor, played with the mouse.
    class PlayedPanel : public ::testing::Test
    {
    protected:
        dorva::Panel& panel() { return window->panel; }

        // The parameter's plain value.
        float value (int index) const { return reactor.parameter (index).get(); }

        // Writes a plain value the way the host does, outside any gesture, and forgets the notes.
        void set (int index, float plainValue)
        {
            reactor.parameter (index).setValueNotifyingHost (reactor.parameter (index).convertTo0to1 (plainValue));
            host.notes.clear();
        }

        void closeEditor() { window.reset(); }

        Reactor reactor;
        std::unique_ptr<dorva::Window> window = std::make_unique<dorva::Window> (reactor);
        PanelMouse mouse { window->panel };
        ParameterRecorder host { reactor };
    };
}

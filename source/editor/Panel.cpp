#include "Panel.h"

namespace dorva
{
    namespace
    {
        std::array<juce::String, ProgramBank::programCount> makeProgramNames()
        {
            std::array<juce::String, ProgramBank::programCount> names;

            for (int i = 0; i < ProgramBank::programCount; ++i)
                names[static_cast<std::size_t> (i)] = programLabel (i);

            return names;
        }
    }

    Panel::Panel (Reactor& owner)
        : reactor (owner),
          faceTexts { makeFaceTexts (Language::swedish), makeFaceTexts (Language::english) },
          commonTexts (makeCommonTexts()),
          programNames (makeProgramNames())
    {
        setSize (layout::canvasWidth, layout::canvasHeight);
        startTimerHz (framesPerSecond);
    }

    Panel::~Panel()
    {
        stopTimer();
    }

    void Panel::timerCallback()
    {
        repaint();
    }
}

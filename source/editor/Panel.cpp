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
        seenControllerMoves = reactor.controllerMoveCount(); // moves from before the face opened are not named
        startTimerHz (framesPerSecond);
    }

    Panel::~Panel()
    {
        endDrag();
        stopTimer();

        // JUCE leaves a menu open when the component it points at goes; the menu shown from here
        // closes with the editor, and its answer finds no panel to load into.
        if (programMenuOpen)
            juce::PopupMenu::dismissAllActiveMenus();
    }
}

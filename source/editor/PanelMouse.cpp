#include "Panel.h"

#include "FamilySettings.h"

// The face played with the mouse: the header's click zones, knob and cell presses and drags,
// right-clicks, the pad and the hovered control. Every value goes through the Reactor's edits;
// the panel itself only opens and closes the host gestures of a press.

namespace dorva
{
    namespace
    {
        constexpr float dragSpan = 135.0f;     // canvas units of travel over a knob's whole range
        constexpr float fineDragSpan = 900.0f; // the same with Shift held
    }

    int Panel::controlAt (juce::Point<int> p) noexcept
    {
        for (int k = 0; k < knobCount; ++k)
            if (layout::knobArea (k).contains (p.x, p.y))
                return k;

        for (int i = firstMatrixIndex; i < parameterCount; ++i)
            if (layout::cellArea (i).contains (p.x, p.y))
                return i;

        return noTarget;
    }

    void Panel::endDrag()
    {
        if (dragTarget == padTarget)
        {
            reactor.parameter (knob::x).endChangeGesture();
            reactor.parameter (knob::y).endChangeGesture();
        }
        else if (isParameterIndex (dragTarget))
        {
            reactor.parameter (dragTarget).endChangeGesture();
        }

        dragTarget = noTarget;

        if (editOpen)
        {
            editOpen = false;
            reactor.endEdit();
        }
    }

    void Panel::mouseMove (const juce::MouseEvent& e)
    {
        hoverTarget = controlAt (e.getPosition());
    }

    void Panel::mouseExit (const juce::MouseEvent&)
    {
        hoverTarget = noTarget;
    }

    void Panel::mouseDown (const juce::MouseEvent& e)
    {
        endDrag(); // a release that never arrived leaves no gesture open

        // A press anywhere closes the typing line, and then does what it does.
        if (typing.purpose != Typing::none || typing.problem.isNotEmpty())
            stopTyping();

        const juce::Point<int> p = e.getPosition();

        if (languageSwitchArea.contains (p))
        {
            switchLanguage (p.x >= layout::languageSplit ? Language::english : Language::swedish);
            return;
        }

        if (layout::programMenuZone.contains (p.x, p.y))
        {
            showProgramMenu();
            return;
        }

        if (layout::programDisplay.contains (p.x, p.y))
        {
            reactor.stepProgram (p.x < layout::programStepSplit ? -1 : 1);
            return;
        }

        if (layout::resetButton.contains (p.x, p.y))
        {
            reactor.resetToProgram();
            return;
        }

        if (layout::mutateButton.contains (p.x, p.y))
        {
            reactor.mutate();
            return;
        }

        if (padArea.contains (p))
        {
            dragTarget = padTarget;
            editOpen = true;
            reactor.beginEdit();
            reactor.parameter (knob::x).beginChangeGesture();
            reactor.parameter (knob::y).beginChangeGesture();
            setPadFrom (p);
            return;
        }

        const int i = controlAt (p);
        hoverTarget = i;

        // The control's own menu: a right-click with Ctrl held, which opens no gesture.
        if (i != noTarget && e.mods.isRightButtonDown() && e.mods.isCtrlDown())
        {
            showControlMenu (i);
            return;
        }

        dragTarget = i;

        if (i == noTarget)
            return;

        editOpen = true;
        reactor.beginEdit();
        reactor.parameter (i).beginChangeGesture();
        dragStartValue = reactor.parameter (i).get();

        if (! e.mods.isRightButtonDown())
            return; // stays open for a drag or a click

        if (isMatrixIndex (i))
            reactor.invertDepth (i);
        else
            reactor.restoreFromProgram (i);

        endDrag();
    }

    void Panel::mouseDrag (const juce::MouseEvent& e)
    {
        if (dragTarget == padTarget)
        {
            setPadFrom (e.getPosition());
            return;
        }

        if (! isParameterIndex (dragTarget) || ! e.mouseWasDraggedSinceMouseDown())
            return;

        const float span = e.mods.isShiftDown() ? fineDragSpan : dragSpan;
        reactor.setParameterValue (dragTarget, dragStartValue - static_cast<float> (e.getDistanceFromDragStartY()) / span);
    }

    void Panel::mouseUp (const juce::MouseEvent& e)
    {
        if (isMatrixIndex (dragTarget) && ! e.mouseWasDraggedSinceMouseDown())
            reactor.toggleConnection (dragTarget, dragStartValue);

        endDrag();
    }

    // X grows to the right and Y upwards from the pad's lower left corner; the Reactor's write
    // limits points outside the pad to its edges.
    void Panel::setPadFrom (juce::Point<int> p)
    {
        const layout::Area pad = layout::padArea;
        reactor.setParameterValue (knob::x, static_cast<float> (p.x - pad.x) / static_cast<float> (pad.width));
        reactor.setParameterValue (knob::y, static_cast<float> (pad.bottom() - p.y) / static_cast<float> (pad.height));
    }

    // The instance's language first, then the family's file, then the host, which keeps the
    // language with the state; the whole switch also when the pressed half is already lit.
    void Panel::switchLanguage (Language chosen)
    {
        reactor.setLanguage (chosen);
        FamilySettings::rememberLanguage (chosen);
        reactor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withNonParameterStateChanged (true));
        pictures.askedAll = true;
        repaint();
    }
}

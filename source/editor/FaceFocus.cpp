#include "FaceFocus.h"

namespace dorva
{
    FaceFocus::FaceFocus (juce::Component& faceToFocus) : face (faceToFocus)
    {
        face.addComponentListener (this);
        juce::Desktop::getInstance().addFocusChangeListener (this);
        followWindow();
    }

    FaceFocus::~FaceFocus()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);

        if (window != nullptr && window != &face)
            window->removeComponentListener (this);

        face.removeComponentListener (this);
    }

    // The window is the face's top level component; it changes when the face is put into one.
    void FaceFocus::followWindow()
    {
        auto* top = face.getTopLevelComponent();

        if (top == window.getComponent())
            return;

        if (window != nullptr && window != &face)
            window->removeComponentListener (this);

        window = top;

        if (top != &face)
            top->addComponentListener (this);
    }

    void FaceFocus::componentParentHierarchyChanged (juce::Component&)
    {
        followWindow();
    }

    void FaceFocus::componentBroughtToFront (juce::Component& component)
    {
        if (&component == window.getComponent() && (! component.hasKeyboardFocus (true) || component.hasKeyboardFocus (false)))
            takeFocus();
    }

    // The window as a whole, or another of its controls (the standalone wrapper's Options button
    // keeps the focus after its menu or its settings dialog closed): the keys go back to the face.
    void FaceFocus::globalFocusChanged (juce::Component* focused)
    {
        auto* top = window.getComponent();

        if (focused != nullptr && focused != &face && top != nullptr && top != &face && (focused == top || top->isParentOf (focused)))
            takeFocus();
    }

    void FaceFocus::takeFocus()
    {
        if (face.isShowing() && ! face.hasKeyboardFocus (false))
            face.grabKeyboardFocus();
    }
}

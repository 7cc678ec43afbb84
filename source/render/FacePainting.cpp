#include "FacePainting.h"

#include "DemoPhrase.h"
#include "RenderLoop.h"
#include "SequencePerformance.h"
#include "Window.h"

namespace dorva
{
    namespace
    {
        // The whole editor window, as a host would show it, in pixels of the window's size.
        juce::Image paintEditor (Reactor& reactor)
        {
            dorva::Window window (reactor);
            juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
            return image;
        }
    }

    juce::Image paintFace (Reactor& reactor, const RenderJob& job, const FaceLook& look)
    {
        if (look.english)
            reactor.setLanguage (Language::english);

        if (look.editorWidth.has_value())
            reactor.editorWidth.store (*look.editorWidth);

        if (job.demo)
        {
            // The phrase to its last event; the scope keeps the last samples of it.
            const RenderSettings settings { job.sampleRate, job.blockSize, 0.0, ControllerMap (job.controllers), nullptr, std::nullopt };
            renderPerformance (reactor, performanceFromSequence (demoPhrase()), settings,
                               [] (const juce::AudioBuffer<float>&, int) { return true; },
                               [] (std::int64_t, std::optional<std::int64_t>) {});
        }

        return paintEditor (reactor);
    }
}

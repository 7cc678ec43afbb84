#include "Reactor.h"

#include "Parameters.h"

#include <chrono>
#include <cmath>
#include <random>

namespace dorva
{
    namespace
    {
        constexpr int parameterVersionHint = 1;
        constexpr int controllerEchoRate = 30; // times a second

        std::unique_ptr<FiniteParameter> makeParameter (int index, float defaultValue)
        {
            return std::make_unique<FiniteParameter> (
                juce::ParameterID { juce::String (parameterId (index)), parameterVersionHint },
                juce::String::fromUTF8 (parameterName (index, Language::swedish).c_str()),
                parameterMinimum (index), parameterMaximum (index), defaultValue);
        }
    }

    Reactor::Reactor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Stereo", juce::AudioChannelSet::stereo(), true))
    {
        const Patch defaults = defaultPatch();

        for (int i = 0; i < parameterCount; ++i)
        {
            auto parameter = makeParameter (i, defaults[i]);
            params[static_cast<std::size_t> (i)] = parameter.get();
            parameter->addListener (&openGestures);
            addParameter (parameter.release());
        }

        for (auto& slot : scopeRing)
            slot.store (0.0f);

        for (int i = 0; i < parameterCount; ++i)
        {
            reference[static_cast<std::size_t> (i)].store (defaults[i]);
            movedByController[static_cast<std::size_t> (i)].store (false);
        }

        // An instance made on the message thread (as the plug-ins' and the standalone program's
        // are) tells the host there of the values learned controllers move; one made on another
        // thread (a render's) has no host to tell, and no timer that could outlive it.
        if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && messages->isThisTheMessageThread())
            startTimerHz (controllerEchoRate);
    }

    Reactor::~Reactor()
    {
        stopTimer();

        // The parameters outlive the members: the base class deletes them.
        for (auto* parameter : params)
            parameter->removeListener (&openGestures);
    }

    std::uint32_t Reactor::freshMutationStart()
    {
        // The device's entropy, mixed with the clock so that two instances made in the same
        // instant on a machine whose device is deterministic still start apart.
        const auto now = static_cast<std::uint64_t> (std::chrono::high_resolution_clock::now().time_since_epoch().count());
        std::uint32_t fromDevice = 0;
        try
        {
            std::random_device device;
            fromDevice = device();
        }
        catch (const std::exception&)
        {
            // No entropy device on this system: the clock alone.
        }

        std::seed_seq mixed { fromDevice, static_cast<std::uint32_t> (now), static_cast<std::uint32_t> (now >> 32) };
        std::uint32_t start = 0;
        mixed.generate (&start, &start + 1);
        return start;
    }

    const juce::String Reactor::getName() const
    {
        return "DORVA DEMO";
    }

    Patch Reactor::currentPatch() const noexcept
    {
        Patch patch;

        for (int i = 0; i < parameterCount; ++i)
            patch[i] = params[static_cast<std::size_t> (i)]->get();

        return patch;
    }

    FiniteParameter& Reactor::parameter (int index) const noexcept
    {
        jassert (index >= 0 && index < parameterCount);
        return *params[static_cast<std::size_t> (index)];
    }

    Language Reactor::language() const noexcept
    {
        return languageOfFlag (english.load());
    }

    void Reactor::setLanguage (Language newLanguage) noexcept
    {
        english.store (isEnglish (newLanguage));
    }

    void Reactor::readScope (std::array<float, scopeRingSize>& oldestFirst) const noexcept
    {
        constexpr auto decimation = static_cast<std::uint32_t> (scopeDecimation);
        constexpr auto ringSize = static_cast<std::uint32_t> (scopeRingSize);

        const std::uint32_t n = sampleCounter.load();
        const std::uint32_t start = (n + (decimation - 1u)) / decimation;

        for (std::uint32_t j = 0; j < ringSize; ++j)
            oldestFirst[j] = scopeRing[(start + j) % ringSize].load (std::memory_order_relaxed);
    }

    void Reactor::prepareToPlay (double sampleRate, int)
    {
        // A rate that is not a usable number keeps the one the engine runs at.
        const bool usableRate = std::isfinite (sampleRate) && sampleRate > 0.0 && sampleRate <= maximumSampleRate;
        engine.prepare (usableRate ? sampleRate : engine.sampleRate, currentPatch());
        heldNotes.clear();
        queuedNotes.drain ([] (const NoteQueue::Message&) {}); // notes played while no audio ran are stale
    }

    void Reactor::releaseResources() {}

    double Reactor::getTailLengthSeconds() const
    {
        return tailSeconds;
    }

    bool Reactor::acceptsMidi() const
    {
        return true;
    }

    bool Reactor::producesMidi() const
    {
        return false;
    }

    bool Reactor::hasEditor() const
    {
        return true;
    }

    int Reactor::getNumPrograms()
    {
        return 1;
    }

    int Reactor::getCurrentProgram()
    {
        return 0;
    }

    void Reactor::setCurrentProgram (int) {}

    const juce::String Reactor::getProgramName (int)
    {
        return {};
    }

    void Reactor::changeProgramName (int, const juce::String&) {}

    bool Reactor::isBusesLayoutSupported (const BusesLayout& layouts) const
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }
}

#include "JobFields.h"

#include "NumberText.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "Reactor.h"
#include "RenderLimits.h"

#include <cmath>

namespace dorva::JobFields
{
    namespace
    {
        constexpr char pairSeparator = '=';

        // Programs are typed by the number that starts their name, one more than the bank index.
        constexpr int firstProgramNumber = 1;
        constexpr int lastProgramNumber = ProgramBank::programCount;

        std::string number (int value) { return std::to_string (value); }

        std::string quoted (const std::string& text) { return "'" + text + "'"; }

        // A length in seconds: above 0 and no longer than the longest MIDI file a render may play.
        std::string readLength (const std::string& text, std::optional<double>& into)
        {
            const auto seconds = readReal (text);

            if (! seconds.has_value() || ! std::isfinite (*seconds) || *seconds <= 0.0 || *seconds > RenderLimits::largestMaxLength)
                return quoted (text) + " is not a length in seconds (above 0, at most "
                       + number (static_cast<int> (RenderLimits::largestMaxLength)) + ")";

            into = *seconds;
            return {};
        }
    }

    std::string programNumbers()
    {
        return number (firstProgramNumber) + " to " + number (lastProgramNumber);
    }

    std::optional<int> programIndexOf (const std::string& text)
    {
        if (const auto value = integerWithin (text, firstProgramNumber, lastProgramNumber))
            return *value - firstProgramNumber;

        return std::nullopt;
    }

    std::string readParameterIndex (const std::string& text, int& index)
    {
        std::string digits = text;

        if (! digits.empty() && digits.front() == parameterIdPrefix)
            digits.erase (0, 1);

        const auto value = readInteger (digits);

        if (! value.has_value())
            return quoted (text) + " is not a parameter index";

        if (*value < 0 || *value >= parameterCount)
            return "parameter index " + std::to_string (*value) + " is out of range (0 to "
                   + number (parameterCount - 1) + ")";

        index = static_cast<int> (*value);
        return {};
    }

    std::string readProgram (RenderJob& job, const std::string& text)
    {
        if (! readInteger (text).has_value())
            return quoted (text) + " is not a whole number";

        const auto index = programIndexOf (text);

        if (! index.has_value())
            return text + " is not a program number (" + programNumbers() + ", see --list)";

        job.program = *index;
        return {};
    }

    std::string readSetting (RenderJob& job, const std::string& text)
    {
        const auto separator = text.find (pairSeparator);

        if (separator == std::string::npos)
            return "expected INDEX=VALUE, got " + quoted (text);

        int index = 0;

        if (auto why = readParameterIndex (text.substr (0, separator), index); ! why.empty())
            return why;

        const std::string valueText = text.substr (separator + 1);
        const auto value = readReal (valueText);

        if (! value.has_value())
            return quoted (valueText) + " is not a number";

        if (! std::isfinite (static_cast<float> (*value)))
            return "the value of parameter " + std::to_string (index) + " is not a finite number";

        job.settings.push_back ({ index, static_cast<float> (*value) });
        return {};
    }

    std::string readController (RenderJob& job, const std::string& text)
    {
        const auto separator = text.find (pairSeparator);

        if (separator == std::string::npos)
            return "expected NUMBER=PARAM, got " + quoted (text);

        const std::string numberText = text.substr (0, separator);
        const auto controller = readInteger (numberText);

        if (! controller.has_value() || *controller < 0 || *controller > RenderLimits::highestMappableController)
            return quoted (numberText) + " is not a controller number (0 to "
                   + number (RenderLimits::highestMappableController) + ")";

        int index = 0;

        if (auto why = readParameterIndex (text.substr (separator + 1), index); ! why.empty())
            return why;

        for (const auto& mapping : job.controllers)
            if (mapping.controller == *controller)
                return "controller " + numberText + " is mapped twice";

        job.controllers.push_back ({ static_cast<int> (*controller), index });
        return {};
    }

    std::string readRate (RenderJob& job, const std::string& text)
    {
        const auto rate = integerWithin (text, RenderLimits::lowestRate, RenderLimits::highestRate);

        if (! rate.has_value())
            return quoted (text) + " is not a sample rate in hertz (" + number (RenderLimits::lowestRate) + " to "
                   + number (RenderLimits::highestRate) + ")";

        job.sampleRate = static_cast<double> (*rate);
        return {};
    }

    std::string readBlock (RenderJob& job, const std::string& text)
    {
        const auto block = integerWithin (text, 1, RenderLimits::largestBlock);

        if (! block.has_value())
            return quoted (text) + " is not a block size in samples (1 to " + number (RenderLimits::largestBlock) + ")";

        job.blockSize = *block;
        return {};
    }

    std::string readFormat (RenderJob& job, const std::string& text)
    {
        if (text == "f32")
            job.format = SampleFormat::float32;
        else if (text == "s24")
            job.format = SampleFormat::int24;
        else if (text == "s16")
            job.format = SampleFormat::int16;
        else
            return quoted (text) + " is not a sample format (f32, s24 or s16)";

        return {};
    }

    std::string readTail (RenderJob& job, const std::string& text)
    {
        const auto seconds = readReal (text);

        if (! seconds.has_value() || ! std::isfinite (*seconds) || *seconds < 0.0 || *seconds > RenderLimits::longestTail)
            return quoted (text) + " is not a length in seconds (0 to "
                   + number (static_cast<int> (RenderLimits::longestTail)) + ")";

        job.tailSeconds = *seconds;
        return {};
    }

    std::string readMaxLength (RenderJob& job, const std::string& text)
    {
        return readLength (text, job.maxLength);
    }

    std::string readDuration (RenderJob& job, const std::string& text)
    {
        return readLength (text, job.duration);
    }

    std::string readFrames (RenderJob& job, const std::string& text)
    {
        const auto frames = readInteger (text);

        if (! frames.has_value() || *frames < 1 || *frames > RenderLimits::mostFrames)
            return quoted (text) + " is not a number of frames (1 to " + std::to_string (RenderLimits::mostFrames) + ")";

        job.frames = *frames;
        return {};
    }

    std::string readAutomationPath (RenderJob& job, const std::string& text)
    {
        if (text.empty())
            return "the file name is empty";

        job.automationPaths.push_back (text);
        return {};
    }

    std::string whyNotCoherent (const RenderJob& job)
    {
        if (job.duration.has_value() && job.frames.has_value())
            return "duration and frames both set the length: give one";

        if ((job.duration.has_value() || job.frames.has_value()) && job.tailSeconds.has_value())
            return "tail and an exact length (duration or frames) both set the length: give one";

        for (std::size_t c = 0; c < job.curves.size(); ++c)
        {
            const int parameter = job.curves[c].parameter;

            for (std::size_t d = 0; d < c; ++d)
                if (job.curves[d].parameter == parameter)
                    return "parameter " + std::to_string (parameter) + " has two curves";

            for (const auto& mapping : job.controllers)
                if (mapping.parameter == parameter)
                    return "parameter " + std::to_string (parameter) + " has a curve and controller "
                           + std::to_string (mapping.controller) + " mapped to it: give one";
        }

        return {};
    }

    std::string readEditorWidth (const std::string& text, std::optional<int>& width)
    {
        const auto pixels = integerWithin (text, Reactor::minimumEditorWidth, Reactor::maximumEditorWidth);

        if (! pixels.has_value())
            return quoted (text) + " is not an editor width in pixels (" + number (Reactor::minimumEditorWidth)
                   + " to " + number (Reactor::maximumEditorWidth) + ")";

        width = *pixels;
        return {};
    }

    std::string readWorkers (const std::string& text, std::optional<int>& workers)
    {
        const auto count = integerWithin (text, 1, RenderLimits::mostWorkers);

        if (! count.has_value())
            return quoted (text) + " is not a number of workers (1 to " + number (RenderLimits::mostWorkers) + ")";

        workers = *count;
        return {};
    }

    std::string whyOutOfRange (const ParameterSetting& setting)
    {
        const float low = parameterMinimum (setting.index);
        const float high = parameterMaximum (setting.index);

        if (setting.value >= low && setting.value <= high)
            return {};

        return "the value " + juce::String (setting.value).toStdString() + " of parameter " + std::to_string (setting.index)
               + " is out of range (" + juce::String (low).toStdString() + " to " + juce::String (high).toStdString() + ")";
    }
}

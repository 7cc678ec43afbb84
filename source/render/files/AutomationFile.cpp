#include "AutomationFile.h"

#include "InputFile.h"
#include "JobFields.h"
#include "NumberText.h"
#include "Parameters.h"

#include <cmath>
#include <sstream>

namespace dorva
{
    namespace
    {
        // A curve of a value every frame of an hour at 48 kHz takes some 3 GB as text.
        constexpr std::size_t largestFile = 1024ull * 1024 * 1024;

        constexpr std::size_t fieldCount = 3;

        std::string trimmed (const std::string& text)
        {
            const auto first = text.find_first_not_of (" \t");

            if (first == std::string::npos)
                return {};

            const auto last = text.find_last_not_of (" \t");
            std::string field = text.substr (first, last - first + 1);

            if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                field = field.substr (1, field.size() - 2);

            return field;
        }

        std::vector<std::string> fieldsOf (const std::string& line)
        {
            std::vector<std::string> fields;
            std::size_t start = 0;

            for (;;)
            {
                const auto comma = line.find (',', start);
                fields.push_back (trimmed (line.substr (start, comma == std::string::npos ? std::string::npos : comma - start)));

                if (comma == std::string::npos)
                    return fields;

                start = comma + 1;
            }
        }

        std::string readParameter (const std::string& text, int& index)
        {
            if (JobFields::readParameterIndex (text, index).empty())
                return {};

            index = parameterIndexNamed (text);

            if (index >= 0)
                return {};

            return "'" + text + "' is not a parameter index, id (r0 to r" + std::to_string (parameterCount - 1)
                   + ") or English or Swedish name";
        }

        std::string readValue (const std::string& text, float& value)
        {
            const auto number = readReal (text);

            if (! number.has_value())
                return "'" + text + "' is not a number";

            value = static_cast<float> (*number);
            return {};
        }
    }

    std::string readAutomationText (const std::string& text, std::vector<ParameterCurve>& curves)
    {
        // A spreadsheet may start its CSV file with a byte order mark.
        const std::string byteOrderMark = "\xEF\xBB\xBF";
        std::istringstream lines (text.compare (0, byteOrderMark.size(), byteOrderMark) == 0 ? text.substr (byteOrderMark.size()) : text);
        std::string line;
        std::size_t number = 0;
        std::size_t firstCurve = curves.size();
        bool inSeconds = false;
        bool headerRead = false;

        const auto atLine = [&number] (const std::string& why) { return "line " + std::to_string (number) + ": " + why; };

        while (std::getline (lines, line))
        {
            ++number;

            if (! line.empty() && line.back() == '\r')
                line.pop_back();

            if (line.find_first_not_of (" \t") == std::string::npos)
                continue;

            const auto fields = fieldsOf (line);

            if (! headerRead)
            {
                if (fields.size() != fieldCount || fields[0] != "parameter" || fields[2] != "value"
                    || (fields[1] != "seconds" && fields[1] != "frame"))
                    return atLine ("expected the header parameter,seconds,value or parameter,frame,value");

                inSeconds = fields[1] == "seconds";
                headerRead = true;
                continue;
            }

            if (fields.size() != fieldCount)
                return atLine (std::to_string (fields.size()) + " fields, but the header has " + std::to_string (fieldCount));

            int parameter = 0;
            float value = 0.0f;

            if (auto why = readParameter (fields[0], parameter); ! why.empty())
                return atLine (why);

            if (auto why = readValue (fields[2], value); ! why.empty())
                return atLine (why);

            std::size_t c = firstCurve;

            while (c < curves.size() && curves[c].parameter != parameter)
                ++c;

            if (c == curves.size())
                curves.push_back ({ parameter, {}, {} });

            auto& curve = curves[c];

            if (inSeconds)
            {
                const auto seconds = readReal (fields[1]);

                if (! seconds.has_value())
                    return atLine ("'" + fields[1] + "' is not a time in seconds");

                curve.breakpoints.push_back ({ *seconds, value });
            }
            else
            {
                const auto frame = readInteger (fields[1]);

                if (! frame.has_value())
                    return atLine ("'" + fields[1] + "' is not a frame number");

                curve.steps.push_back ({ static_cast<std::int64_t> (*frame), value });
            }

            // Each point is checked as it comes, so that the refusal names its line.
            if (auto why = whyCurveRefused (curve, curve.breakpoints.size() + curve.steps.size() - 1); ! why.empty())
                return atLine (why);
        }

        if (! headerRead)
            return "the file is empty: expected the header parameter,seconds,value or parameter,frame,value";

        return {};
    }

    std::string readAutomationFile (const std::string& path, std::vector<ParameterCurve>& curves)
    {
        const auto file = readInputFile (path, largestFile, "larger than 1 GB, not a file of curves");
        std::string why = file.isValid() ? readAutomationText (file.bytes, curves) : file.error;

        if (why.empty())
            return {};

        return "cannot read " + quotedPath (path) + ": " + why;
    }
}

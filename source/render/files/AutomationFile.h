#pragma once

// A file of parameter curves, as the command line takes them: text in comma-separated fields,
// a header, then one point a line. The header names the kind of the file's curves:
//
//   parameter,seconds,value   breakpoints, straight lines between them
//   parameter,frame,value     steps, each value held from its frame
//
// A parameter is named by its index, its id ("r12") or its English or Swedish name; values
// are plain values in its range; each parameter's lines come in time order (they may lie
// among other parameters' lines). Blank lines are skipped, a field may be in double quotes,
// a line may end in CR LF, and a byte order mark may come first, as spreadsheets write them. The points of the curves follow the same checks as the
// Python module's.

#include "ParameterCurve.h"

#include <string>
#include <vector>

namespace dorva
{
    // Appends the file's curves, one a parameter in the order they first appear; returns why
    // the file is refused (naming it and the line), or "".
    std::string readAutomationFile (const std::string& path, std::vector<ParameterCurve>& curves);

    // The same from the file's text, for a caller that has it already; the refusal names the
    // line only.
    std::string readAutomationText (const std::string& text, std::vector<ParameterCurve>& curves);
}

#pragma once

// A job's values typed as text, each read with its checks into the job: from a command line,
// from a manifest's cell, and from the Python module's arguments, so that all of them refuse
// the same values with the same sentence. Each reader returns why the text is refused (a
// sentence about the value, for the caller to label with the option or argument), or "".

#include "RenderJob.h"

#include <optional>
#include <string>

namespace dorva::JobFields
{
    // The program numbers a user types, "1 to 264": one more than the bank index.
    std::string programNumbers();

    // The bank index of a program number, or nothing.
    std::optional<int> programIndexOf (const std::string& text);

    // A parameter as a setting or a controller names it: its index, or "r" and its index.
    std::string readParameterIndex (const std::string& text, int& index);

    std::string readProgram (RenderJob& job, const std::string& text);    // one program number
    std::string readSetting (RenderJob& job, const std::string& text);    // INDEX=VALUE
    std::string readController (RenderJob& job, const std::string& text); // NUMBER=PARAM
    std::string readRate (RenderJob& job, const std::string& text);
    std::string readBlock (RenderJob& job, const std::string& text);
    std::string readFormat (RenderJob& job, const std::string& text);
    std::string readTail (RenderJob& job, const std::string& text);
    std::string readMaxLength (RenderJob& job, const std::string& text);
    std::string readDuration (RenderJob& job, const std::string& text);       // seconds, the exact length
    std::string readFrames (RenderJob& job, const std::string& text);         // frames, the exact length
    std::string readAutomationPath (RenderJob& job, const std::string& text); // a file of curves

    // Why the job's values do not go together ("" when they do): two exact lengths, an exact
    // length with a tail, two curves of one parameter, a curve of a parameter a controller is
    // mapped to. Front ends ask once every value is read (the command line's files of curves
    // are read into the job's curves when it renders, and asked about then).
    std::string whyNotCoherent (const RenderJob& job);

    // The face's width in pixels, for a snapshot.
    std::string readEditorWidth (const std::string& text, std::optional<int>& width);

    // How many renders run at once, one per worker.
    std::string readWorkers (const std::string& text, std::optional<int>& workers);

    // Why a plain value lies outside its parameter's range, if it does ("" when it lies
    // within). A setting of a job is limited to the range instead: this is for a caller that
    // refuses such a value.
    std::string whyOutOfRange (const ParameterSetting& setting);
}

#include "StereoEcho.h"

void StereoEcho::prepare (double sampleRate)
{
    const double frames = std::trunc (echoLineSeconds * sampleRate);
    echoLine.assign (frames >= 1.0 ? static_cast<std::size_t> (frames) : 0, EchoFrame {});
    echoWrite = 0;
}

#pragma once

// A virtual display without a window manager lacks the atoms a window manager would have
// made, and JUCE names WM_PROTOCOLS on every new window without making it. Making them once,
// before JUCE opens the display, lets windows be shown under Xvfb as on a desktop.

void prepareVirtualDisplay();

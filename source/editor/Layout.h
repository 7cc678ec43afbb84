#pragma once

// Where everything lies on the 1060 x 690 canvas. Painting and the hit test read the same
// constants and formulas, so a control is clicked where it is drawn.

#include <juce_graphics/juce_graphics.h>

namespace dorva::layout
{
    // A rectangle in canvas units; it holds x <= px < x + width and y <= py < y + height.
    struct Area
    {
        int x, y, width, height;

        constexpr int right() const noexcept { return x + width; }
        constexpr int bottom() const noexcept { return y + height; }
        constexpr bool contains (int px, int py) const noexcept
        {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
        constexpr bool operator== (const Area&) const noexcept = default;

        juce::Rectangle<int> toRectangle() const noexcept { return { x, y, width, height }; }
        juce::Rectangle<float> toFloat() const noexcept { return toRectangle().toFloat(); }
    };

    struct Point
    {
        float x, y;
    };

    // The canvas and the window sizes it is shown at.
    inline constexpr int canvasWidth = 1060;
    inline constexpr int canvasHeight = 690;
    inline constexpr double aspectRatio = 1.536231884057971; // 1060 / 690
    inline constexpr int minimumWidth = 795;
    inline constexpr int minimumHeight = 518;
    inline constexpr int maximumWidth = 2120;
    inline constexpr int maximumHeight = 1380;

    // Header.
    inline constexpr Area logoEllipse { 16, 26, 48, 18 };
    inline constexpr float logoPivotX = 40.0f;
    inline constexpr float logoPivotY = 35.0f;
    inline constexpr int logoTurns = 3;
    inline constexpr float logoTurn = 2.0943952f; // a third of a turn
    inline constexpr float logoThickness = 1.8f;
    inline constexpr Area logoDot { 37, 32, 6, 6 };
    inline constexpr Area logoBox { 15, 10, 50, 50 }; // what the turned ellipses cover
    inline constexpr Area productTitle { 64, 5, 162, 36 };
    inline constexpr Area makerLine { 64, 41, 240, 17 };
    inline constexpr Area languageSwitch { 231, 12, 72, 30 };
    inline constexpr Area programDisplay { 310, 15, 440, 40 };
    inline constexpr Area previousArrow { 310, 15, 48, 40 };
    inline constexpr Area programName { 357, 15, 309, 40 };
    inline constexpr Point menuMarker[3] { { 673.0f, 32.0f }, { 685.0f, 32.0f }, { 679.0f, 39.0f } };
    inline constexpr Area nextArrow { 702, 15, 48, 40 };
    inline constexpr Area mutateButton { 770, 15, 131, 40 };
    inline constexpr Area resetButton { 913, 15, 133, 40 };

    // Where a press in the header counts. The menu strip wins over the arrows drawn into it; the
    // rest of the program display steps back in its left half and forward in its right half.
    inline constexpr Area programMenuZone { 355, 15, 350, 40 };
    inline constexpr int programStepSplit = programDisplay.x + programDisplay.width / 2;
    inline constexpr int languageSplit = languageSwitch.x + languageSwitch.width / 2; // English from here
    inline constexpr int programMenuItemHeight = 25;

    // Button i: 0 Swedish, 1 English.
    constexpr Area languageButton (int i) noexcept { return { 233 + 34 * i, 14, 34, 26 }; }

    // Corners: plates of buttons and sections, the frame drawn around some of them, wells.
    inline constexpr float plateCorner = 5.0f;
    inline constexpr float frameCorner = 6.0f;
    inline constexpr float frameThickness = 1.0f;
    inline constexpr float wellCorner = 2.0f;

    // Sections: eight boxes in two columns of four.
    inline constexpr int sectionCount = 8;
    inline constexpr int knobsPerSection = 4;
    inline constexpr int sectionWidth = 288;
    inline constexpr int sectionHeight = 136;
    inline constexpr int sectionPitch = 143; // rows of sections and of knobs
    inline constexpr int sectionLeft[2] { 12, 760 };
    inline constexpr int sectionTop = 74;

    constexpr Area sectionArea (int p) noexcept
    {
        return { sectionLeft[p % 2], sectionTop + sectionPitch * (p / 2), sectionWidth, sectionHeight };
    }

    // Within a section box: the two screws, the title and the separator under it.
    inline constexpr float leftScrewX = 9.0f, rightScrewX = 279.0f, screwY = 9.0f;
    inline constexpr float leftScrewSlot = 0.8f, rightScrewSlot = -0.6f;
    inline constexpr Area sectionTitle { 15, 5, 151, 23 }; // relative to the box
    inline constexpr int separatorY = 29, separatorLeft = 12, separatorRight = 276;

    // Knob cells, 69 x 95, four to a section.
    inline constexpr int knobCellWidth = 69;
    inline constexpr int knobCellHeight = 95;
    inline constexpr int knobCellLeft = 6;  // from the section box
    inline constexpr int knobCellTop = 39;  // from the section box
    inline constexpr float knobRadius = 27.0f;
    inline constexpr int knobCentreX = 34, knobCentreY = 45; // from the cell
    inline constexpr int knobTextHeight = 18;
    inline constexpr int valueTextTop = 73; // from the cell

    constexpr Area knobArea (int k) noexcept
    {
        const Area box = sectionArea (k / knobsPerSection);
        return { box.x + knobCellLeft + knobCellWidth * (k % knobsPerSection), box.y + knobCellTop,
                 knobCellWidth, knobCellHeight };
    }

    constexpr Point knobCentre (int k) noexcept
    {
        const Area cell = knobArea (k);
        return { static_cast<float> (cell.x + knobCentreX), static_cast<float> (cell.y + knobCentreY) };
    }

    constexpr Area knobLabel (int k) noexcept
    {
        const Area cell = knobArea (k);
        return { cell.x, cell.y, knobCellWidth, knobTextHeight };
    }

    constexpr Area knobValueText (int k) noexcept
    {
        const Area cell = knobArea (k);
        return { cell.x, cell.y + valueTextTop, knobCellWidth, knobTextHeight };
    }

    // The knob's scale: value 0 at the lower left, 1 at the lower right.
    inline constexpr float knobStartAngle = -2.45f;
    inline constexpr float knobEndAngle = 2.45f;
    inline constexpr float knobAngleSpan = 4.9f;

    // The matrix panel and its 8 x 8 cells.
    inline constexpr Area matrixPanel { 310, 74, 440, 599 };
    inline constexpr Area matrixTitle { 320, 80, 171, 24 };
    inline constexpr Area positiveLegend { 532, 80, 96, 24 };
    inline constexpr Area negativeLegend { 628, 80, 106, 24 };
    inline constexpr int matrixLeft = 393;
    inline constexpr int matrixTop = 143;
    inline constexpr int cellSize = 42;

    constexpr Area columnLabel (int d) noexcept { return { matrixLeft + cellSize * d, 111, cellSize, 30 }; }
    constexpr Area rowLabel (int s) noexcept { return { 319, matrixTop + cellSize * s, 70, cellSize }; }

    // Cell of parameter i, 32 to 95.
    constexpr Area cellArea (int i) noexcept
    {
        return { matrixLeft + cellSize * ((i - 32) % 8), matrixTop + cellSize * ((i - 32) / 8), cellSize, cellSize };
    }

    // Inside a cell, from its top left: the well, the socket's ring, hole and thin ring, the disc.
    inline constexpr Area cellWell { 1, 1, 40, 40 };
    inline constexpr Area socketRing { 7, 7, 28, 28 };
    inline constexpr Area socketHole { 9, 9, 24, 24 };
    inline constexpr Area socketInnerRing { 11, 11, 20, 20 };
    inline constexpr float socketInnerRingThickness = 1.2f;
    inline constexpr float discCentre = 21.0f;
    inline constexpr float discSmallestRadius = 5.0f;
    inline constexpr float discRadiusPerDepth = 6.0f;

    inline constexpr Area statusLine { 316, 478, 428, 27 };

    // The X/Y pad, its grid and its point.
    inline constexpr Area padArea { 386, 507, 332, 137 };
    inline constexpr int padColumns = 8, padRows = 4;
    inline constexpr int padGridTop = 509, padGridBottom = 642, padGridLeft = 388, padGridRight = 716;
    inline constexpr float padPointDiameter = 12.0f;
    inline constexpr Area padLabel { 318, 558, 64, 28 };
    // The pad with the reach of its point, which is centred on the pad's edge at either end.
    inline constexpr Area padReach { 379, 500, 346, 151 };

    // The oscilloscope strip: one point per ring slot from x = 28, about the line y = 669.
    inline constexpr Area scope { 12, 649, 288, 40 };
    inline constexpr float scopeTraceLeft = 28.0f;
    inline constexpr float scopeCentreY = 669.0f;
    inline constexpr float scopeAmplitude = 19.0f;
    inline constexpr float scopeThickness = 1.4f;
    inline constexpr float scopeReach = 5.0f; // how far the stroke's joins reach beyond its points

    inline constexpr Area footer { 760, 650, 288, 36 };

    // Side rails.
    inline constexpr int railWidth = 9;
    inline constexpr float railCorner = 3.0f;
    inline constexpr int railGrooves[3] { 2, 4, 7 }; // columns from the rail's left edge
    inline constexpr int railGrooveInset = 2;        // from the top and bottom of the canvas
}

#include "Layout.h"
#include "Primitives.h"

#include <gtest/gtest.h>

using namespace dorva;

// Where the layout puts the controls the hit test will share, and the geometry of knobs and
// the title plate.

using dorva::layout::Area;

TEST (Layout, KnobCellsAndCentres)
{
    using namespace dorva::layout;
    EXPECT_EQ (knobArea (0), (Area { 18, 113, 69, 95 }));
    EXPECT_FLOAT_EQ (knobCentre (0).x, 52.0f);
    EXPECT_FLOAT_EQ (knobCentre (0).y, 158.0f);
    EXPECT_EQ (knobArea (5), (Area { 835, 113, 69, 95 }));
    EXPECT_EQ (knobArea (8), (Area { 18, 256, 69, 95 }));
    EXPECT_EQ (knobArea (31), (Area { 973, 542, 69, 95 }));
    EXPECT_EQ (sectionArea (7), (Area { 760, 503, 288, 136 }));

    // Every knob cell lies inside its own section box.
    for (int k = 0; k < 32; ++k)
    {
        const Area cell = knobArea (k), box = sectionArea (k / 4);
        EXPECT_TRUE (box.contains (cell.x, cell.y) && box.contains (cell.right() - 1, cell.bottom() - 1)) << "knob " << k;
    }
}

TEST (Layout, MatrixCells)
{
    using namespace dorva::layout;
    EXPECT_EQ (cellArea (32), (Area { 393, 143, 42, 42 }));
    EXPECT_EQ (cellArea (40), (Area { 393, 185, 42, 42 }));
    EXPECT_EQ (cellArea (95), (Area { 687, 437, 42, 42 }));

    // The grid spans x 393 to 729 and y 143 to 479; the status line starts one row above its end.
    EXPECT_EQ (cellArea (32).x, 393);
    EXPECT_EQ (cellArea (39).right(), 729);
    EXPECT_EQ (cellArea (88).bottom(), 479);
    EXPECT_EQ (statusLine.y, 478);
}

TEST (Layout, ContainsIsHalfOpen)
{
    constexpr Area area { 10, 20, 5, 4 };
    EXPECT_TRUE (area.contains (10, 20));
    EXPECT_TRUE (area.contains (14, 23));
    EXPECT_FALSE (area.contains (15, 20));
    EXPECT_FALSE (area.contains (10, 24));
    EXPECT_FALSE (area.contains (9, 20));
}

TEST (KnobGeometry, AtThePanelRadius)
{
    const auto k = dorva::knobGeometry (27.0f);
    EXPECT_NEAR (k.tickStart, 22.68f, 1e-4f);
    EXPECT_NEAR (k.minorTickEnd, 24.57f, 1e-4f);
    EXPECT_NEAR (k.body, 21.33f, 1e-4f);
    EXPECT_NEAR (k.gripRadius, 17.49f, 0.005f);
    EXPECT_NEAR (k.gripSwing, 0.96f, 0.005f);
    EXPECT_NEAR (k.cap, 14.72f, 0.005f);
    EXPECT_NEAR (k.pointerStart, 4.91f, 0.005f);
    EXPECT_NEAR (k.pointerEnd, 20.26f, 0.005f);
    EXPECT_NEAR (k.pointerThickness, 2.35f, 0.005f);
}

TEST (KnobGeometry, PointerThicknessIsLimited)
{
    EXPECT_FLOAT_EQ (dorva::knobGeometry (10.0f).pointerThickness, 1.3f);
    EXPECT_FLOAT_EQ (dorva::knobGeometry (14.9f).pointerThickness, 1.3f);
    EXPECT_GT (dorva::knobGeometry (15.1f).pointerThickness, 1.3f);
    EXPECT_LT (dorva::knobGeometry (40.2f).pointerThickness, 3.5f);
    EXPECT_FLOAT_EQ (dorva::knobGeometry (40.4f).pointerThickness, 3.5f);
    EXPECT_FLOAT_EQ (dorva::knobGeometry (100.0f).pointerThickness, 3.5f);
}

TEST (TitlePlate, TextAreaAndScrews)
{
    const juce::Rectangle<float> plate (64.0f, 5.0f, 162.0f, 36.0f);
    EXPECT_EQ (dorva::titleTextArea (plate), juce::Rectangle<int> (78, 6, 134, 34));
    EXPECT_EQ (dorva::titleScrew (plate, 0), juce::Point<float> (72.0f, 23.0f));
    EXPECT_EQ (dorva::titleScrew (plate, 1), juce::Point<float> (218.0f, 23.0f));

    // A plate too small for its insets gets an empty text area, never a negative one.
    EXPECT_EQ (dorva::titleTextArea ({ 0.0f, 0.0f, 10.0f, 1.0f }), juce::Rectangle<int> (14, 1, 0, 0));
}

#include "Panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// What an open face costs: at each tick the panel compares what it reads now with a plain copy
// of what its picture shows and asks JUCE to repaint only the boxes of the pieces that differ.
// The picture is kept in the device's pixels over a fixed layer of everything that depends only
// on the language and the hovered control; paint brings the pieces that meet its clip up to date
// in the picture and copies the clipped pixels out. A box is redrawn with its clip widened by
// one pixel on every side, and that ring of pixels is put back afterwards: the renderer pulls a
// shape's edges that lie beyond the clip into the clip's outermost pixels, so those alone may
// differ from a pass over the whole face.

namespace dorva
{
    namespace
    {
        bool sameBits (float a, float b) noexcept
        {
            return std::memcmp (&a, &b, sizeof (float)) == 0;
        }

        juce::Rectangle<int> traceBoxOf (const std::array<float, Reactor::scopeRingSize>& scope) noexcept
        {
            float lowest = 0.0f, highest = 0.0f;

            for (const float u : scope)
                if (std::isfinite (u))
                {
                    lowest = std::min (lowest, u);
                    highest = std::max (highest, u);
                }

            const float top = layout::scopeCentreY - layout::scopeAmplitude * highest - layout::scopeReach;
            const float bottom = layout::scopeCentreY - layout::scopeAmplitude * lowest + layout::scopeReach;
            const float left = layout::scopeTraceLeft - layout::scopeReach;
            const float right = layout::scopeTraceLeft + static_cast<float> (Reactor::scopeRingSize - 1) + layout::scopeReach;
            const juce::Rectangle<float> canvas (static_cast<float> (layout::canvasWidth), static_cast<float> (layout::canvasHeight));
            return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom).getIntersection (canvas).getSmallestIntegerContainer();
        }

        // Copies one rectangle of pixels between two images of the same size and format.
        void copyPixels (juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
        {
            const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                                  juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData target (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                            juce::Image::BitmapData::writeOnly);
            const auto bytes = static_cast<std::size_t> (area.getWidth() * source.pixelStride);

            for (int y = 0; y < area.getHeight(); ++y)
                std::memcpy (target.getLinePointer (y), source.getLinePointer (y), bytes);
        }
    }

    void Panel::readFace (Face& face) const
    {
        face.values = reactor.currentPatch();
        face.program = juce::jlimit (0, ProgramBank::programCount - 1, static_cast<int> (reactor.currentProgram.load()));
        face.language = reactor.language();
        face.hoverTarget = hoverTarget;
        face.padX = face.values[knob::x];
        face.padY = face.values[knob::y];
        face.statusTarget = isMatrixIndex (hoverTarget) ? hoverTarget : noTarget;
        face.statusValue = isMatrixIndex (hoverTarget) ? face.values[hoverTarget] : 0.0f;
        face.scopeCounter = reactor.scopeCounter();

        const FaceTexts& texts = faceTexts[static_cast<std::size_t> (textIndex (face.language))];
        face.changed = reactor.soundChanged();
        face.presetName = juce::String::fromUTF8 (reactor.userPreset().c_str());
        face.typing = typingLineText (texts);
        face.note = statusNote (texts);
    }

    void Panel::readScope (Face& face) const noexcept
    {
        reactor.readScope (face.scope);
        face.scopeHoldsTrace = std::any_of (face.scope.begin(), face.scope.end(), [] (float u) { return ! sameBits (u, 0.0f); });
        face.traceBox = traceBoxOf (face.scope);
    }

    // The scope's samples of `now` are read only when its counter moved on.
    bool Panel::pieceChanged (int piece, const Face& now) const noexcept
    {
        const Face& drawn = pictures.drawn;

        if (isParameterIndex (piece))
            return ! sameBits (now.values[piece], drawn.values[piece]);

        switch (piece)
        {
            case padPiece: return ! sameBits (now.padX, drawn.padX) || ! sameBits (now.padY, drawn.padY);
            case programPiece:
                return now.program != drawn.program || now.changed != drawn.changed || now.presetName != drawn.presetName
                    || now.typing != drawn.typing;
            case statusPiece:
                return now.statusTarget != drawn.statusTarget || ! sameBits (now.statusValue, drawn.statusValue) || now.note != drawn.note;
            case scopePiece:
                return now.scopeCounter != drawn.scopeCounter && (now.scopeHoldsTrace || drawn.scopeHoldsTrace)
                    && std::memcmp (now.scope.data(), drawn.scope.data(), sizeof (now.scope)) != 0;
            default: return false;
        }
    }

    // The canvas box a piece's live pixels lie in; the scope's covers the trace drawn and the new one.
    juce::Rectangle<int> Panel::pieceBox (int piece, const Face& now) const noexcept
    {
        if (piece < knobCount)
            return layout::knobArea (piece).toRectangle();

        if (isMatrixIndex (piece))
            return layout::cellArea (piece).toRectangle();

        switch (piece)
        {
            case padPiece: return layout::padReach.toRectangle();
            case programPiece: return layout::programName.toRectangle();
            case statusPiece: return layout::statusLine.toRectangle();
            default: return layout::scope.toRectangle().getUnion (pictures.drawn.traceBox).getUnion (now.traceBox);
        }
    }

    // The picture's record of a piece takes what was read now.
    void Panel::takePiece (int piece, const Face& now) noexcept
    {
        Face& drawn = pictures.drawn;

        if (isParameterIndex (piece))
        {
            drawn.values[piece] = now.values[piece];
            return;
        }

        switch (piece)
        {
            case padPiece:
                drawn.padX = now.padX;
                drawn.padY = now.padY;
                break;
            case programPiece:
                drawn.program = now.program;
                drawn.changed = now.changed;
                drawn.presetName = now.presetName;
                drawn.typing = now.typing;
                break;
            case statusPiece:
                drawn.note = now.note;
                drawn.statusTarget = now.statusTarget;
                drawn.statusValue = now.statusValue;
                break;
            default:
                drawn.scopeCounter = now.scopeCounter;
                drawn.scopeHoldsTrace = now.scopeHoldsTrace;
                drawn.scope = now.scope;
                drawn.traceBox = now.traceBox;
                break;
        }
    }

    // Many boxes at once are asked for and drawn as the one box around them: that costs no more
    // than a pass over the whole face, where each box on its own would add its overhead.
    void Panel::BoxList::add (juce::Rectangle<int> box) noexcept
    {
        if (count < static_cast<int> (boxes.size()))
            boxes[static_cast<std::size_t> (count)] = box;

        around = count++ == 0 ? box : around.getUnion (box);
    }

    bool Panel::BoxList::merged() const noexcept
    {
        return count > mergedBoxes;
    }

    void Panel::askFor (int piece, const Face& face, BoxList& asks) noexcept
    {
        asks.add (pieceBox (piece, face));
        pictures.asked[static_cast<std::size_t> (piece)] = true;
    }

    void Panel::timerCallback()
    {
        if (! pictures.valid || getTransform() != tickTransform)
        {
            tickTransform = getTransform();
            pictures.askedAll = true;
            repaint();
            return;
        }

        readFace (reading);

        if (reading.scopeCounter != pictures.drawn.scopeCounter)
            readScope (reading);

        if (reading.language != pictures.drawn.language)
        {
            pictures.askedAll = true;
            repaint();
            return;
        }

        BoxList asks;

        // The highlight lies in the fixed layer: the controls that lose and take it are drawn anew.
        if (reading.hoverTarget != pictures.drawn.hoverTarget)
            for (const int target : { pictures.drawn.hoverTarget, reading.hoverTarget })
                if (isParameterIndex (target))
                    askFor (target, reading, asks);

        for (int piece = 0; piece < pieceCount; ++piece)
            if (pictures.stale[static_cast<std::size_t> (piece)] || pieceChanged (piece, reading))
                askFor (piece, reading, asks);

        if (asks.merged())
            repaint (asks.around);
        else
            for (int b = 0; b < asks.count; ++b)
                repaint (asks.boxes[static_cast<std::size_t> (b)]);
    }

    void Panel::paint (juce::Graphics& g)
    {
        Face current;
        readFace (current);
        readScope (current);

        juce::AffineTransform device;

        if (! keepsLayers || ! findDeviceTransform (g, device))
        {
            paintLayers (g, current, Layers::all);
            return;
        }

        if (! pictures.valid || pictures.device != device || pictures.drawn.language != current.language)
        {
            rebuildPictures (device, current);

            if (! pictures.askedAll)
                repaint();
        }
        else
        {
            updatePicture (g, current);
        }

        pictures.asked.fill (false);
        pictures.askedAll = false;

        // The picture's pixels are the device's pixels: it is copied without resampling.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (pictures.picture, device.inverted());
    }

    // Brings the pieces that meet the clip up to date in the picture. A piece redrawn without a
    // tick's asking is asked for whole, so that none of it stays behind on the screen.
    void Panel::updatePicture (juce::Graphics& g, const Face& current)
    {
        Face& drawn = pictures.drawn;

        if (current.hoverTarget != drawn.hoverTarget)
        {
            const int before = drawn.hoverTarget;
            drawn.hoverTarget = current.hoverTarget;

            for (const int target : { before, current.hoverTarget })
                if (isParameterIndex (target))
                {
                    redrawBox (pictures.fixed, pieceBox (target, current), Layers::fixed);
                    pictures.stale[static_cast<std::size_t> (target)] = true;
                }
        }

        BoxList redrawn;

        for (int piece = 0; piece < pieceCount; ++piece)
        {
            const auto index = static_cast<std::size_t> (piece);

            if (! pictures.stale[index] && ! pieceChanged (piece, current))
                continue;

            const juce::Rectangle<int> box = pieceBox (piece, current);

            if (! g.clipRegionIntersects (box))
                continue;

            takePiece (piece, current);
            pictures.stale[index] = false;
            redrawn.add (box);

            if (! pictures.asked[index])
                repaint (box);
        }

        // An empty trace looks the same whatever the counter says.
        if (! current.scopeHoldsTrace && ! drawn.scopeHoldsTrace)
            drawn.scopeCounter = current.scopeCounter;

        // Every record first, then the boxes: where two boxes meet, both show what is recorded.
        if (redrawn.merged())
            redrawBox (pictures.picture, redrawn.around, Layers::live);
        else
            for (int b = 0; b < redrawn.count; ++b)
                redrawBox (pictures.picture, redrawn.boxes[static_cast<std::size_t> (b)], Layers::live);
    }

    void Panel::rebuildPictures (const juce::AffineTransform& device, const Face& current)
    {
        auto corner = juce::Point<float> (static_cast<float> (layout::canvasWidth), static_cast<float> (layout::canvasHeight));
        device.transformPoint (corner.x, corner.y);
        const int width = static_cast<int> (std::ceil (corner.x)), height = static_cast<int> (std::ceil (corner.y));

        // Opaque: the canvas fill covers them first, so they are kept without alpha and copied fast.
        if (pictures.fixed.getWidth() != width || pictures.fixed.getHeight() != height)
        {
            pictures.fixed = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
            pictures.picture = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
            pictures.ring.resize (static_cast<std::size_t> (2 * (width + height) + 4));
        }

        pictures.device = device;
        pictures.drawn = current;

        {
            juce::Graphics g (pictures.fixed);
            g.addTransform (device);
            paintLayers (g, pictures.drawn, Layers::fixed);
        }

        copyPixels (pictures.fixed, pictures.picture, pictures.fixed.getBounds());

        {
            juce::Graphics g (pictures.picture);
            g.addTransform (device);
            paintLayers (g, pictures.drawn, Layers::live);
        }

        pictures.stale.fill (false);
        pictures.valid = true;
    }

    // Draws one canvas box of the fixed layer, or of the picture over the fixed layer, anew from
    // the record. The clip is one pixel wider on every side and the ring of pixels around the
    // box is put back afterwards (see the top of this file).
    void Panel::redrawBox (juce::Image& image, juce::Rectangle<int> box, Layers layers)
    {
        const juce::Rectangle<int> pixels = box.toFloat().transformedBy (pictures.device).getSmallestIntegerContainer()
                                                .getIntersection (image.getBounds());
        if (pixels.isEmpty())
            return;

        const juce::Rectangle<int> grown = pixels.expanded (1).getIntersection (image.getBounds());

        // Visits the pixels of the ring, in the same order each time.
        const auto forRing = [&] (auto&& visit)
        {
            std::size_t n = 0;
            juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

            for (int y = grown.getY(); y < grown.getBottom(); ++y)
                for (int x = grown.getX(); x < grown.getRight(); ++x)
                {
                    if (pixels.contains (x, y))
                        x = pixels.getRight() - 1; // on to the right side of the ring
                    else
                        visit (*reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y)), pictures.ring[n++]);
                }
        };

        forRing ([] (const juce::PixelRGB& p, juce::PixelRGB& kept) { kept = p; });

        if (layers == Layers::live)
            copyPixels (pictures.fixed, image, pixels);

        {
            juce::Graphics g (image);
            g.reduceClipRegion (grown);
            g.addTransform (pictures.device);
            paintLayers (g, pictures.drawn, layers);
        }

        forRing ([] (juce::PixelRGB& p, const juce::PixelRGB& kept) { p = kept; });
    }

    // The transform from canvas units to the pixels of the top-level component's device: the
    // component transforms and positions up to the top level, then the device's own scale, which
    // is what the context's scale adds to theirs.
    bool Panel::findDeviceTransform (juce::Graphics& g, juce::AffineTransform& device) const
    {
        auto& context = g.getInternalContext();

        if (context.isVectorDevice())
            return false;

        juce::AffineTransform chain;

        for (const juce::Component* c = this; c->getParentComponent() != nullptr; c = c->getParentComponent())
        {
            const auto position = juce::AffineTransform::translation (static_cast<float> (c->getX()), static_cast<float> (c->getY()));
            chain = chain.followedBy (c->isTransformed() ? position.followedBy (c->getTransform()) : position);
        }

        if (getParentComponent() == nullptr && isTransformed())
            chain = getTransform();

        const float contextScale = context.getPhysicalPixelScaleFactor();
        const float chainScale = std::sqrt (std::abs (chain.getDeterminant()));

        if (! (contextScale > 0.0f) || ! (chainScale > 0.0f))
            return false;

        device = juce::exactlyEqual (contextScale, chainScale) ? chain : chain.scaled (contextScale / chainScale);

        auto corner = juce::Point<float> (static_cast<float> (layout::canvasWidth), static_cast<float> (layout::canvasHeight));
        device.transformPoint (corner.x, corner.y);
        return corner.x >= 1.0f && corner.y >= 1.0f
            && corner.x <= static_cast<float> (largestLayerSide) && corner.y <= static_cast<float> (largestLayerSide);
    }
}

/*
 * Paints components into images and examines the pixels, for tests that check what is really
 * drawn. A test usually starts with render() and passes the image to the searching, counting or
 * comparing functions. Areas are in image pixels, so at a scale other than 1 they must be scaled
 * too. The area functions first clip to the image, so an area reaching past its edge is harmless
 * and one wholly outside finds nothing.
 */
#include "Pictures.h"

#include <limits>

namespace pictures
{
    using juce::Colour;

    Palette lightTheme()
    {
        // The colours are matched to Palette's members by position alone, so a change of order
        // there must be repeated here.
        return { Colour (0xfff4f1ea), Colour (0xffe8e3d8), Colour (0xffd6cfc0), Colour (0xff0a7d6e),
                 Colour (0xff9a5b13), Colour (0xff1c1a17), Colour (0xff5e5a52), Colour (0xff8c877c) };
    }

    juce::Image render (juce::Component& component, float scale)
    {
        const auto width = juce::roundToInt (static_cast<float> (component.getWidth()) * scale);
        const auto height = juce::roundToInt (static_cast<float> (component.getHeight()) * scale);
        // At least one pixel each way, since a component without a size would otherwise give an
        // invalid image. It starts out transparent, so unpainted parts have alpha 0.
        juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The true makes JUCE ignore the component's own alpha level, so a faded component is
        // painted at full strength.
        component.paintEntireComponent (g, true);
        return image;
    }

    ::testing::AssertionResult sameColour (Colour actual, Colour expected, int tolerance)
    {
        // Each channel is judged separately, alpha included. With a tolerance of 2, a red of 16
        // matches 18 but not 19, and a transparent pixel never matches an opaque colour at the
        // tolerances used by default here.
        const bool close = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
                           && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;

        if (close)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure()
               << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
    }

    namespace
    {
        int distance (Colour a, Colour b)
        {
            // Sums the channel differences, so (0, 0, 0) and (10, 20, 30) are 60 apart. Alpha is
            // ignored: a transparent black pixel counts as black.
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                   + std::abs (a.getBlue() - b.getBlue());
        }
    } // namespace

    Colour closestPixelTo (const juce::Image& image, juce::Rectangle<int> area, Colour target)
    {
        // Returned unchanged, as transparent black, when the clipped area is empty.
        Colour best;
        int bestDistance = std::numeric_limits<int>::max();
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Strictly less, so among equally close pixels the first in reading order wins.
                if (const int d = distance (pixel, target); d < bestDistance)
                {
                    bestDistance = d;
                    best = pixel;
                }
            }
        }

        return best;
    }

    int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, Colour target, int tolerance)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (sameColour (image.getPixelAt (x, y), target, tolerance))
                    ++count;

        return count;
    }

    juce::Rectangle<int>
    inkBounds (const juce::Image& image, Colour ink, juce::Rectangle<int> area, int tolerance)
    {
        // Empty means no match yet. Matches at (4, 2) and (9, 5) give first a single pixel, then a
        // rectangle at (4, 2), 6 wide and 4 high.
        juce::Rectangle<int> found;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (sameColour (image.getPixelAt (x, y), ink, tolerance))
                    found =
                        found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

        return found;
    }

    ::testing::AssertionResult samePicture (const juce::Image& actual, const juce::Image& expected)
    {
        // Checked first because JUCE reads a pixel outside an image as transparent, which would
        // blur a difference in size into differing pixels.
        if (actual.getBounds() != expected.getBounds())
            return ::testing::AssertionFailure() << "the sizes differ";

        int differing = 0;

        for (int y = 0; y < actual.getHeight(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                if (actual.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    ++differing;

        if (differing > 0)
            return ::testing::AssertionFailure() << differing << " pixels differ";

        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult savePicture (const juce::Image& picture, const juce::String& name)
    {
        const auto folder = juce::File (VIGILA_PICTURES_DIR);

        if (! folder.createDirectory())
            return ::testing::AssertionFailure() << "cannot create " << folder.getFullPathName();

        const auto file = folder.getChildFile (name + ".png");
        // A JUCE file stream appends to an existing file, so an earlier picture has to go first.
        file.deleteFile();

        {
            // The inner scope flushes and closes the file before success is reported.
            juce::FileOutputStream out (file);

            if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
                return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        }

        return ::testing::AssertionSuccess();
    }
} // namespace pictures

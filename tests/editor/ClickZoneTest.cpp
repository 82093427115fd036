/*
 * Sends mouse events to a 172 by 48 click zone and counts its onClick calls, showing that the
 * place of release decides, not the path of the drag.
 */
#include "editor/ClickZone.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
    TEST (ClickZone, ActsOnlyWhenTheButtonIsReleasedInsideTheZone)
    {
        ui::ClickZone zone;
        zone.setSize (172, 48);
        int clicks = 0;
        MouseEvents mouse (zone);

        mouse.click ({ 80.0f, 20.0f }); // nothing to do yet
        zone.onClick = [&clicks] { ++clicks; };

        mouse.click ({ 80.0f, 20.0f });
        EXPECT_EQ (clicks, 1);

        mouse.press ({ 80.0f, 20.0f });
        mouse.drag ({ 250.0f, 20.0f });
        mouse.release ({ 250.0f, 20.0f });
        EXPECT_EQ (clicks, 1);

        // y = 60 is below the zone's height of 48, but the release at (10, 40) is inside again.
        mouse.press ({ 80.0f, 20.0f });
        mouse.drag ({ 80.0f, 60.0f });
        mouse.drag ({ 10.0f, 40.0f });
        mouse.release ({ 10.0f, 40.0f });
        EXPECT_EQ (clicks, 2);

        EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
} // namespace

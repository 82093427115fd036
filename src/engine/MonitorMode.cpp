/*
 * Turns a mode index into its Spanish or English label; both lookups share one clamped table
 * access, so no index can read outside the table.
 */
#include "engine/MonitorMode.h"

#include "settings/UserSettings.h"

#include <algorithm>

namespace
{
    struct ModeLabels
    {
        const char* spanish;
        const char* english;
    };

    // Rows follow the enum's order, because the index alone picks the row.
    constexpr ModeLabels modeLabels[monitorModeCount] = {
        { "ESTÉREO", "STEREO" },   { "MONO", "MONO" },
        { "SIDE", "SIDE" },        { "INVERTIR L/R", "SWAP L/R" },
        { "SOLO L", "LEFT ONLY" }, { "SOLO R", "RIGHT ONLY" },
        { "GRAVES", "LOWS" },      { "UNA VÍA", "SMALL SPEAKER" },
        { "MEDIOS", "MIDS" },      { "AGUDOS", "HIGHS" },
    };

    // For example, -1 gives row 0 (STEREO) and 12 gives row 9 (HIGHS).
    const ModeLabels& labelsOf (int index) noexcept
    {
        return modeLabels[std::clamp (index, 0, monitorModeCount - 1)];
    }
} // namespace

const char* modeLabel (int index, bool english) noexcept
{
    const auto& labels = labelsOf (index);
    return english ? labels.english : labels.spanish;
}

juce::String modeName (int index)
{
    const auto& labels = labelsOf (index);
    return UserSettings::shared().pick (labels.spanish, labels.english);
}

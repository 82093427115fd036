#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace fam
{
    // The always-on-top window beside the plug-in window that shows the theme editor. It does
    // not own its content: the plug-in window owns both and deletes this window first.
    class VentanaTema : public juce::DocumentWindow, private juce::Timer
    {
    public:
        VentanaTema (juce::Component& content, juce::Component& owner, std::function<void()> closeAction);
        ~VentanaTema() override;

        void closeButtonPressed() override;

        // Beside the owner's top-level window, inside the user area of its display.
        void placeBesideOwner();

        // The panel colour at the content's left edge becomes the window's background, so the
        // corners around the rounded panel follow the colour as the user edits it.
        void followPanelColour();

        // Where a window of this size goes beside the owner: to its right with the bottoms
        // aligned, else to its left, else over its lower right corner; always kept in the area.
        static juce::Rectangle<int>
        placementBesideOwner (juce::Rectangle<int> owner, juce::Rectangle<int> area, int width, int height);

        std::function<void()> closeAction;

    private:
        void timerCallback() override { followPanelColour(); }

        static juce::String titleFor (juce::Component& owner);

        juce::Component::SafePointer<juce::Component> ownerComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VentanaTema)
    };
} // namespace fam

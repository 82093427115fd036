#include "appearance/ThemeWindow.h"

#include "appearance/ThemeEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace fam
{
    namespace
    {
        constexpr int gap = 8;
        constexpr int cornerInset = 10;
        constexpr int contentWidth = ui::tema::Editor::editorWidth;
        constexpr int contentHeight = ui::tema::Editor::editorHeight;
    } // namespace

    VentanaTema::VentanaTema (juce::Component& content, juce::Component& owner, std::function<void()> action)
        : juce::DocumentWindow (titleFor (owner),
                                juce::Colours::black,
                                juce::DocumentWindow::closeButton,
                                true)
        , closeAction (std::move (action))
        , ownerComponent (&owner)
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        content.setTransform ({});
        content.setSize (contentWidth, contentHeight);
        setContentNonOwned (&content, true);
        setAlwaysOnTop (true);

        placeBesideOwner();
        followPanelColour();
        setVisible (true);
        startTimer (250);
    }

    VentanaTema::~VentanaTema()
    {
        stopTimer();
        clearContentComponent();
    }

    juce::String VentanaTema::titleFor (juce::Component& owner)
    {
        // The plug-in's window may sit inside a window of the host's, which is then the top one.
        auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&owner);

        if (editor == nullptr)
            editor = owner.findParentComponentOfClass<juce::AudioProcessorEditor>();

        if (editor != nullptr)
            return editor->processor.getName();

        return "Ferrolira";
    }

    void VentanaTema::closeButtonPressed()
    {
        // The action deletes this window, and with it closeAction: run a copy.
        if (auto close = closeAction)
            close();
    }

    juce::Rectangle<int> VentanaTema::placementBesideOwner (juce::Rectangle<int> owner,
                                                            juce::Rectangle<int> area,
                                                            int width,
                                                            int height)
    {
        juce::Rectangle<int> placed (owner.getRight() + gap, owner.getBottom() - height, width, height);

        if (! area.contains (placed))
            placed.setX (owner.getX() - width - gap);

        if (! area.contains (placed))
            placed.setPosition (owner.getRight() - width - cornerInset,
                                owner.getBottom() - height - cornerInset);

        const auto x =
            juce::jlimit (area.getX(), area.getX() + std::max (0, area.getWidth() - width), placed.getX());
        const auto y =
            juce::jlimit (area.getY(), area.getY() + std::max (0, area.getHeight() - height), placed.getY());
        return { x, y, std::min (width, area.getWidth()), std::min (height, area.getHeight()) };
    }

    void VentanaTema::placeBesideOwner()
    {
        if (ownerComponent == nullptr)
            return;

        const auto owner = ownerComponent->getTopLevelComponent()->getScreenBounds();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (owner);
        const auto area = display != nullptr ? display->userArea : owner;
        setBounds (placementBesideOwner (owner, area, getWidth(), getHeight()));
    }

    void VentanaTema::followPanelColour()
    {
        auto* content = getContentComponent();

        if (content == nullptr || content->getWidth() <= 8)
            return;

        // The point lies on the editor's panel, left of every child. It is read from the
        // middle of a 3 x 3 picture: JUCE's renderer leaves the last column of a picture short
        // of full cover where a shape runs on past it, so a 1 x 1 picture is never opaque.
        juce::Image snapshot (juce::Image::ARGB, 3, 3, true);
        {
            juce::Graphics g (snapshot);
            g.setOrigin ({ -(14 - 1), -(content->getHeight() / 2 - 1) });
            content->paint (g);
        }

        const auto pixel = snapshot.getPixelAt (1, 1);

        if (pixel.isOpaque() && pixel != findColour (juce::ResizableWindow::backgroundColourId))
        {
            setColour (juce::ResizableWindow::backgroundColourId, pixel);
            setOpaque (true);
            repaint();
        }
    }
} // namespace fam

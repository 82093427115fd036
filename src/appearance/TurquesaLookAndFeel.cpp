/*
 * Gives a JUCE interface the colours of the current palette. They arrive in two ways: the drawing
 * methods here read currentPalette at each call, while what JUCE draws by itself uses the scheme
 * and table filled by applyPalette. So applyPalette has to run again after the palette changes, or
 * the two would disagree. The button methods turn a button's state into a ButtonFace for the
 * painters, and tips are measured and painted by the same pair of functions, so that plate and
 * text fit.
 */
#include "appearance/TurquesaLookAndFeel.h"

#include "appearance/ButtonPainter.h"
#include "appearance/Palette.h"
#include "appearance/TipPainter.h"
#include "editor/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace ui
{
    TurquesaLookAndFeel::TurquesaLookAndFeel()
    {
        applyPalette();
    }

    void TurquesaLookAndFeel::applyPalette()
    {
        // The scheme's colours are told apart by position alone: window, widget and menu
        // backgrounds, outline, default text, default fill, highlighted text, highlighted fill,
        // menu text.
        const auto p = currentPalette();
        const auto none = juce::Colours::transparentBlack;

        // What JUCE draws from its colour scheme rather than its table (call-out boxes, the
        // colour picker, the file browser's lists and fields) takes the theme too; the table
        // below then has the last word. Sliders draw their thumb in the fill colour; lists mark
        // the chosen row in the highlight colour.
        setColourScheme ({ p.fondo,
                           p.panel,
                           p.panel,
                           p.placa,
                           p.texto,
                           p.acento,
                           p.texto,
                           p.acento.withAlpha (0.35f),
                           p.texto });

        // This has to follow setColourScheme, which refills JUCE's table from the scheme and would
        // overwrite these entries if it ran later.
        const std::pair<int, juce::Colour> table[] = {
            { juce::ResizableWindow::backgroundColourId, p.fondo },
            { juce::TextButton::buttonColourId, p.placa },
            { juce::TextButton::textColourOffId, p.texto },
            { juce::TextButton::textColourOnId, p.texto },
            { juce::ComboBox::backgroundColourId, p.placa },
            { juce::ComboBox::textColourId, p.texto },
            { juce::ComboBox::outlineColourId, none },
            { juce::ComboBox::arrowColourId, p.rotulos },
            { juce::PopupMenu::backgroundColourId, p.panel },
            { juce::PopupMenu::textColourId, p.texto },
            { juce::PopupMenu::highlightedBackgroundColourId, p.placa },
            { juce::PopupMenu::highlightedTextColourId, p.acento },
            { juce::TextEditor::backgroundColourId, p.placa },
            { juce::TextEditor::textColourId, p.texto },
            { juce::TextEditor::outlineColourId, none },
            { juce::TextEditor::focusedOutlineColourId, p.acento },
            { juce::CaretComponent::caretColourId, p.acento },
            { juce::ScrollBar::thumbColourId, p.placa.brighter (0.2f) },
            { juce::TooltipWindow::backgroundColourId, p.placa },
            { juce::TooltipWindow::textColourId, p.texto },
            { juce::AlertWindow::backgroundColourId, p.panel },
            { juce::AlertWindow::textColourId, p.texto },
            { juce::AlertWindow::outlineColourId, p.placa },
            { juce::Label::textColourId, p.texto },
            // Plates on the panel, as the other fields: the colour picker's slider grooves and
            // the file dialog's name field.
            { juce::Slider::backgroundColourId, p.placa },
            { juce::FileBrowserComponent::filenameBoxBackgroundColourId, p.placa },
        };

        for (const auto& [id, colour] : table)
            setColour (id, colour);
    }

    bool TurquesaLookAndFeel::hasDot (const juce::Button& button)
    {
        // A missing "dot" property reads as a void value, which converts to false, so unmarked
        // buttons need no entry.
        return button.getClickingTogglesState() || static_cast<bool> (button.getProperties()["dot"]);
    }

    bool TurquesaLookAndFeel::isLit (const juce::Button& button)
    {
        return hasDot (button) && button.getToggleState();
    }

    // Takes a snapshot of the button for one paint call. The dot and the on state are passed
    // separately, so a button that is on without a dot still has isOn set, though isLit is false
    // for it.
    ButtonFace TurquesaLookAndFeel::faceOf (const juce::Button& button, bool isHighlighted, bool isDown)
    {
        ButtonFace face;
        face.caption = button.getButtonText();
        face.hasDot = hasDot (button);
        face.isOn = button.getToggleState();
        face.isHighlighted = isHighlighted;
        face.isDown = isDown;
        face.isEnabled = button.isEnabled();

        // The property has to hold text: "ff336699" is read as opaque 336699, while "336699" alone
        // would have alpha 0 and be invisible. Without the property, captionColour keeps the value
        // ButtonFace starts with.
        if (const auto& properties = button.getProperties(); properties.contains ("colour"))
            face.captionColour =
                juce::Colour (static_cast<juce::uint32> (properties["colour"].toString().getHexValue32()));

        return face;
    }

    // JUCE paints a text button in two calls, first this one and then drawButtonText. Both build
    // their face from the same button and flags, so plate and caption show the same state. The
    // colour JUCE passes is ignored in favour of the palette.
    void TurquesaLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                    juce::Button& button,
                                                    const juce::Colour&,
                                                    bool isHighlighted,
                                                    bool isDown)
    {
        paintButtonPlate (g,
                          button.getWidth(),
                          button.getHeight(),
                          faceOf (button, isHighlighted, isDown),
                          currentPalette());
    }

    juce::Font TurquesaLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
    {
        // The font depends on the caption and not on the button's height. JUCE also asks for it
        // when it fits a button's width to its text.
        return buttonCaptionFont (button.getButtonText());
    }

    void TurquesaLookAndFeel::drawButtonText (juce::Graphics& g,
                                              juce::TextButton& button,
                                              bool isHighlighted,
                                              bool isDown)
    {
        paintButtonCaption (g,
                            button.getWidth(),
                            button.getHeight(),
                            faceOf (button, isHighlighted, isDown),
                            currentPalette());
    }

    juce::Font TurquesaLookAndFeel::getPopupMenuFont()
    {
        return boldFont (13.0f);
    }

    void TurquesaLookAndFeel::drawComboBox (juce::Graphics& g,
                                            int width,
                                            int height,
                                            bool,
                                            int,
                                            int,
                                            int,
                                            int,
                                            juce::ComboBox& box)
    {
        // A box that cannot be used now is drawn faded, as buttons are.
        constexpr float disabledOpacity = 0.5f;
        // A copy, because a disabled box fades two of its colours below and the palette itself
        // must stay as it is.
        auto p = currentPalette();

        if (! box.isEnabled())
            for (auto* role : { &p.placa, &p.rotulos })
                *role = role->withMultipliedAlpha (disabledOpacity);

        const auto w = static_cast<float> (width);
        const auto h = static_cast<float> (height);

        g.setColour (p.placa);
        // The plate is inset by one pixel on each side; the lower limit of 0 keeps a box under two
        // pixels wide or high from giving a negative size.
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                std::max (0.0f, w - 2.0f),
                                std::max (0.0f, h - 2.0f),
                                plateCornerRadius);

        juce::Path arrow;
        // In a box of 100 by 24 the triangle runs from x 84 to 92 at y 10, with its tip at (88,
        // 15).
        arrow.addTriangle (w - 16.0f, h / 2.0f - 2.0f, w - 8.0f, h / 2.0f - 2.0f, w - 12.0f, h / 2.0f + 3.0f);
        g.setColour (p.rotulos);
        g.fillPath (arrow);
    }

    juce::Font TurquesaLookAndFeel::getComboBoxFont (juce::ComboBox&)
    {
        return boldFont (12.0f);
    }

    void TurquesaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        // The text ends 18 pixels before the right edge and the arrow starts 16 before it. In a
        // box 100 wide the text takes 6 to 82 and the arrow begins at 84, so changing one means
        // checking the other.
        label.setBounds (6, 0, box.getWidth() - 24, box.getHeight());
        label.setFont (getComboBoxFont (box));
    }

    juce::Rectangle<int> TurquesaLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                                juce::Point<int> screenPosition,
                                                                juce::Rectangle<int> parentArea)
    {
        // Clear of the mouse pointer: right of and below it, or left of and above it in the
        // far half of the window.
        constexpr int besideMouse = 24, belowMouse = 6;
        // The margins and the gap beside the mouse are taken off the window's width first: a
        // window 300 wide leaves 260 for text, one 600 wide the full 360.
        const auto size = tipSize (
            tipText,
            std::min (tipMaximumTextWidth, parentArea.getWidth() - 2 * tipHorizontalMargin - besideMouse));
        // With the mouse at x 500 in a window from 0 to 600, a plate 200 wide starts at 288 and
        // ends 12 pixels short of the pointer. A pointer exactly in the centre counts as the near
        // half.
        const int x = screenPosition.x > parentArea.getCentreX() ? screenPosition.x - size.x - besideMouse / 2
                                                                 : screenPosition.x + besideMouse;
        const int y = screenPosition.y > parentArea.getCentreY() ? screenPosition.y - size.y - belowMouse
                                                                 : screenPosition.y + belowMouse;
        // A plate that would still stick out is pushed back inside, even if that brings it nearer
        // the pointer.
        return juce::Rectangle<int> (x, y, size.x, size.y).constrainedWithin (parentArea);
    }

    void TurquesaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
    {
        // The width and height are those getTooltipBounds chose, so the text is laid out again for
        // the plate it was measured for.
        paintTip (g, text, width, height, currentPalette());
    }

    void TurquesaLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                          juce::DirectoryContentsDisplayComponent* fileList,
                                                          juce::FilePreviewComponent* preview,
                                                          juce::ComboBox* pathBox,
                                                          juce::TextEditor* fileNameBox,
                                                          juce::Button* goUpButton)
    {
        // JUCE's layout runs first on every call, so the change below starts from fresh bounds and
        // does not add up over repeated resizing.
        LookAndFeel_V4::layoutFileBrowserComponent (browser,
                                                    fileList,
                                                    preview,
                                                    pathBox,
                                                    fileNameBox,
                                                    goUpButton);

        if (fileNameBox == nullptr || pathBox == nullptr)
            return;

        // The caption sits left of the field, in room made for "file:"; the field gives way
        // to a longer one, down to the left edge of the path above it.
        for (auto* child : browser.getChildren())
            if (auto* caption = dynamic_cast<juce::Label*> (child);
                caption != nullptr && caption->getAttachedComponent() == fileNameBox)
            {
                // The border is part of the label's width, so leaving it out would cut the caption
                // short.
                const auto captionWidth =
                    static_cast<int> (std::ceil (textWidth (getLabelFont (*caption), caption->getText())))
                    + caption->getBorderSize().getLeftAndRight();
                // The field's left edge only ever moves right. With the path at 8 and the field at
                // 58, a caption 40 wide changes nothing, while one 80 wide moves the field to 88.
                const auto left = std::max (fileNameBox->getX(), pathBox->getX() + captionWidth);
                // The right edge stays put, so the field gets narrower. The attached label follows
                // by itself, since JUCE places it again when its field moves.
                fileNameBox->setBounds (fileNameBox->getBounds().withLeft (left));
            }
    }
} // namespace ui

#include "appearance/TurquesaLookAndFeel.h"

#include "appearance/Palette.h"
#include "editor/TextHelpers.h"

namespace ui
{
    namespace
    {
        constexpr float cornerRadius = 4.0f;
        constexpr int dotSize = 6;
        constexpr int dotGap = 6;

        bool isSymbol (const juce::String& text)
        {
            return text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
        }
    } // namespace

    TurquesaLookAndFeel::TurquesaLookAndFeel()
    {
        applyPalette();
    }

    void TurquesaLookAndFeel::applyPalette()
    {
        const auto& p = currentPalette();
        const auto none = juce::Colours::transparentBlack;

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
        };

        for (const auto& [id, colour] : table)
            setColour (id, colour);
    }

    bool TurquesaLookAndFeel::hasDot (const juce::Button& button)
    {
        return button.getClickingTogglesState() || static_cast<bool> (button.getProperties()["dot"]);
    }

    bool TurquesaLookAndFeel::isLit (const juce::Button& button)
    {
        return hasDot (button) && button.getToggleState();
    }

    void TurquesaLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                    juce::Button& button,
                                                    const juce::Colour&,
                                                    bool isHighlighted,
                                                    bool isDown)
    {
        const auto& p = currentPalette();
        const auto w = static_cast<float> (button.getWidth());
        const auto h = static_cast<float> (button.getHeight());
        const bool lit = isLit (button);

        auto base = lit ? p.placa.interpolatedWith (p.acento, 0.2f) : p.placa;

        if (isHighlighted || isDown)
            base = base.brighter (0.12f);

        g.setColour (base);
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                std::max (0.0f, w - 2.0f),
                                std::max (0.0f, h - 2.0f),
                                cornerRadius);

        if (lit)
        {
            g.setColour (p.acento.withAlpha (static_cast<juce::uint8> (102)));
            g.drawRoundedRectangle (1.5f,
                                    1.5f,
                                    std::max (0.0f, w - 3.0f),
                                    std::max (0.0f, h - 3.0f),
                                    cornerRadius,
                                    1.0f);
        }
    }

    juce::Font TurquesaLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
    {
        // A lone symbol such as "?" would look lost at the size of the words.
        return boldFont (isSymbol (button.getButtonText()) ? 15.0f : 11.0f);
    }

    void TurquesaLookAndFeel::drawButtonText (juce::Graphics& g,
                                              juce::TextButton& button,
                                              bool isHighlighted,
                                              bool)
    {
        const auto& p = currentPalette();
        const int w = button.getWidth();
        const int h = button.getHeight();
        const auto font = getTextButtonFont (button, h);
        const auto text = button.getButtonText();
        g.setFont (font);

        if (hasDot (button))
        {
            // The dot, a gap and the text are centred together.
            const bool on = button.getToggleState();
            const float width = std::min (textWidth (font, text), static_cast<float> (w - 20));
            const float x0 =
                static_cast<float> (w / 2) - (width + static_cast<float> (dotSize + dotGap)) / 2.0f;

            g.setColour (on ? p.acento : p.placa.brighter (0.35f));
            g.fillEllipse (x0,
                           static_cast<float> (h / 2 - dotSize / 2),
                           static_cast<float> (dotSize),
                           static_cast<float> (dotSize));

            g.setColour (! on && ! isHighlighted ? p.texto.withAlpha (static_cast<juce::uint8> (204))
                                                 : p.texto);
            const int textX = std::min (w, static_cast<int> (x0 + static_cast<float> (dotSize + dotGap)));
            g.drawFittedText (text,
                              textX,
                              0,
                              std::max (0, w - textX - 4),
                              h,
                              juce::Justification::centredLeft,
                              1,
                              0.7f);
            return;
        }

        const auto& properties = button.getProperties();
        auto colour =
            properties.contains ("colour")
                ? juce::Colour (static_cast<juce::uint32> (properties["colour"].toString().getHexValue32()))
                : p.texto;

        if (! isHighlighted)
            colour = colour.withAlpha (static_cast<juce::uint8> (217));

        g.setColour (colour);
        g.drawText (text, 0, 0, w, h, juce::Justification::centred, false);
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
                                            juce::ComboBox&)
    {
        const auto& p = currentPalette();
        const auto w = static_cast<float> (width);
        const auto h = static_cast<float> (height);

        g.setColour (p.placa);
        g.fillRoundedRectangle (1.0f,
                                1.0f,
                                std::max (0.0f, w - 2.0f),
                                std::max (0.0f, h - 2.0f),
                                cornerRadius);

        juce::Path arrow;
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
        label.setBounds (6, 0, box.getWidth() - 24, box.getHeight());
        label.setFont (getComboBoxFont (box));
    }

    void TurquesaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
    {
        const auto& p = currentPalette();
        g.fillAll (p.placa);
        g.setColour (p.texto);
        g.setFont (plainFont (13.0f));
        g.drawFittedText (text,
                          8,
                          4,
                          std::max (0, width - 16),
                          std::max (0, height - 8),
                          juce::Justification::centredLeft,
                          4);
    }
} // namespace ui

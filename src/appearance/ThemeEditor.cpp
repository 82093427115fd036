/*
 * Edits a private copy of the theme in use and shows each change at once. A click on a swatch
 * opens a picker, and each colour it reports goes through setRoleColour into the working theme,
 * the swatch and the process-wide preview palette, which this editor also paints with. SAVE cleans
 * the name, writes the file and applies it by reading it back; CANCEL reloads the remembered theme
 * over the preview. Both end in closeEditor, which may delete the editor, so it has to be their
 * last step.
 */
#include "appearance/ThemeEditor.h"

#include "appearance/Palette.h"
#include "editor/KeyboardFocus.h"
#include "editor/TextHelpers.h"
#include "settings/UserSettings.h"

namespace ui::tema
{
    namespace
    {
        // Shared by resized and paint, so each caption stays beside its swatch. Roles 0 to 3 fill
        // the left column and 4 to 7 the right: role 5 gets x = 20 + 210 * 1 = 230 and y = 50 + 36
        // * 1 = 86.
        juce::Rectangle<int> swatchBounds (int role)
        {
            return { 20 + 210 * (role / 4), 50 + 36 * (role % 4), 44, 26 };
        }

        // Used when the theme has no name, as with the built-in one, and when cleaning a typed
        // name leaves nothing.
        juce::String defaultThemeName (UserSettings& settings)
        {
            return settings.pick ("Mi tema", "My theme");
        }
    } // namespace

    Editor::Swatch::Swatch()
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void Editor::Swatch::paint (juce::Graphics& g)
    {
        // Inset by one pixel because the outline is stroked along the plate's edge, half of it
        // outside, and would be clipped at the component's bounds.
        const auto plate = juce::Rectangle<float> (1.0f,
                                                   1.0f,
                                                   static_cast<float> (std::max (0, getWidth() - 2)),
                                                   static_cast<float> (std::max (0, getHeight() - 2)));
        g.setColour (colour);
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (currentPalette().texto.withAlpha (isMouseOver() ? 0.9f : 0.35f));
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);
    }

    void Editor::Swatch::mouseUp (const juce::MouseEvent& event)
    {
        // JUCE sends the release to the component that was pressed, wherever the mouse is by then,
        // so dragging off the swatch calls the click off.
        if (getLocalBounds().contains (event.getPosition()) && onClick)
            onClick();
    }

    // The alpha slider is left out of the flags because themes hold opaque colours only.
    Editor::LivePicker::LivePicker()
        : juce::ColourSelector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour
                                | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace)
    {
        setSize (260, 300);
        // The selector broadcasts its own changes, so the picker listens to itself and passes them
        // on through onColour.
        addChangeListener (this);
    }

    Editor::LivePicker::~LivePicker()
    {
        removeChangeListener (this);
    }

    void Editor::LivePicker::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        if (onColour)
            onColour (getCurrentColour().withAlpha (static_cast<juce::uint8> (255)));
    }

    Editor::Editor (UserSettings& userSettings)
        : settings (userSettings)
        , workingTheme (currentThemeRecord())
    {
        for (int role = 0; role < Palette::numRoles; ++role)
        {
            auto& swatch = swatches[static_cast<size_t> (role)];
            swatch.colour = workingTheme.colours[role];
            // The role is captured by value: each swatch keeps its own index after the loop ends.
            swatch.onClick = [this, role] { openPicker (role); };
            addAndMakeVisible (swatch);
        }

        // The font first: a text field keeps the font its text was written in.
        nameEditor.setFont (boldFont (13.0f));
        nameEditor.setText (workingTheme.name.isNotEmpty() ? workingTheme.name : defaultThemeName (settings),
                            false);
        // Applies to typing and pasting only: a longer name made by hand is kept until edited.
        nameEditor.setInputRestrictions (maximumThemeNameLength);
        addAndMakeVisible (nameEditor);

        saveButton.setButtonText (settings.pick ("GUARDAR", "SAVE"));
        cancelButton.setButtonText (settings.pick ("CANCELAR", "CANCEL"));
        folderButton.setButtonText (settings.pick ("CARPETA", "FOLDER"));
        showAccentOnSaveButton();

        saveButton.onClick = [this] { saveTheme(); };
        cancelButton.onClick = [this] { cancelEditing(); };
        // The opener is looked up at the click, so one assigned after construction is the one
        // used.
        folderButton.onClick = [this] { openThemesFolder (folderOpener); };

        for (auto* button : { &saveButton, &cancelButton, &folderButton })
        {
            ui::neverTakeKeyboardFocus (*button);
            addAndMakeVisible (button);
        }
    }

    Editor::~Editor()
    {
        closePicker();
    }

    // Does nothing when no box is open: the SafePointer turns null once JUCE has deleted the box,
    // also when the user dismissed it.
    void Editor::closePicker()
    {
        // JUCE owns the box and deletes it a moment later; it lets go of this editor's look now.
        if (pickerBox != nullptr)
        {
            pickerBox->setLookAndFeel (nullptr);
            pickerBox->dismiss();
        }
    }

    void Editor::resized()
    {
        for (int role = 0; role < Palette::numRoles; ++role)
            swatches[static_cast<size_t> (role)].setBounds (swatchBounds (role));

        // The name field and the row of buttons share their right edge: 100 + 320 = 336 + 84 =
        // 420, which leaves the 20 pixel margin of the 440 wide panel.
        nameEditor.setBounds (100, 206, 320, 24);
        folderButton.setBounds (156, 256, 84, 26);
        cancelButton.setBounds (246, 256, 84, 26);
        saveButton.setBounds (336, 256, 84, 26);
    }

    // The theme window also calls this directly to sample the panel colour at x = 14, halfway
    // down, so only the opaque panel may be drawn at that point.
    void Editor::paint (juce::Graphics& g)
    {
        const auto palette = currentPalette();

        g.setColour (palette.panel);
        constexpr auto width = static_cast<float> (editorWidth);
        constexpr auto height = static_cast<float> (editorHeight);
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 6.0f);
        g.setColour (palette.placa);
        // The half pixel inset puts the one pixel line on whole pixels inside the panel.
        g.drawRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, 6.0f, 1.0f);

        g.setColour (palette.texto);
        g.setFont (boldFont (15.0f));
        g.drawText (settings.pick ("TEMA PROPIO", "CUSTOM THEME"),
                    20,
                    14,
                    300,
                    20,
                    juce::Justification::centredLeft,
                    true);

        const auto english = settings.isEnglish();
        g.setColour (palette.rotulos);
        g.setFont (boldFont (11.0f));

        for (int role = 0; role < Palette::numRoles; ++role)
        {
            const auto swatch = swatchBounds (role);
            // The caption starts 10 pixels after the 44 wide swatch and ends at 20 + 54 + 140 =
            // 214, short of the second column at 230.
            g.drawText (roleLabel (role, english),
                        swatch.getX() + 54,
                        swatch.getY(),
                        140,
                        26,
                        juce::Justification::centredLeft,
                        true);
        }

        g.drawText (settings.pick ("NOMBRE", "NAME"),
                    20,
                    206,
                    80,
                    24,
                    juce::Justification::centredLeft,
                    true);

        g.setFont (boldFont (10.0f));
        g.drawText (
            settings.pick ("Se guarda en Documentos/Ferrolira/Temas", "Saved in Documents/Ferrolira/Temas"),
            100,
            232,
            320,
            16,
            juce::Justification::centredLeft,
            true);
    }

    Editor::LivePicker& Editor::openPicker (int role)
    {
        auto picker = std::make_unique<LivePicker>();
        auto& shown = *picker;
        // Set silently, so that opening the picker does not count as a change of colour.
        picker->setCurrentColour (workingTheme.colours[role], juce::dontSendNotification);
        picker->setSize (260, 300);
        // The box is deleted some time after it is dismissed, so the picker can outlive this
        // editor; the safe pointer then turns the report into nothing.
        picker->onColour = [safeThis = SafePointer<Editor> (this), role] (juce::Colour colour)
        {
            if (safeThis != nullptr)
                safeThis->setRoleColour (role, colour);
        };

        // Without a parent the box is a window of its own; it owns the picker and deletes it
        // when dismissed. The colours chosen meanwhile stay.
        closePicker();
        auto& box =
            juce::CallOutBox::launchAsynchronously (std::move (picker),
                                                    swatches[static_cast<size_t> (role)].getScreenBounds(),
                                                    nullptr);
        // A box without a parent inherits no look from this editor and has to be given it.
        box.setLookAndFeel (&getLookAndFeel());
        pickerBox = &box;
        return shown;
    }

    void Editor::setRoleColour (int role, juce::Colour colour)
    {
        if (role < 0 || role >= Palette::numRoles)
            return;

        // Theme files store six hex digits and no alpha, so an opaque colour here keeps the
        // preview equal to what is read back after saving.
        colour = colour.withAlpha (static_cast<juce::uint8> (255));
        workingTheme.colours[role] = colour;
        swatches[static_cast<size_t> (role)].colour = colour;
        swatches[static_cast<size_t> (role)].repaint();

        // Comes before onChange and the repaint, so both already find the new palette current.
        previewPalette (workingTheme.colours);
        showAccentOnSaveButton();

        if (onChange)
            onChange();

        repaint();
    }

    void Editor::saveTheme()
    {
        // " Noche. " becomes "Noche", stored as "Noche.fltema"; "..." becomes empty and takes the
        // default name.
        auto name = sanitiseThemeName (nameEditor.getText());

        if (name.isEmpty())
            name = defaultThemeName (settings);

        workingTheme.name = name;

        // Each step runs only if the one before it succeeded. The theme becomes current from the
        // file just written, not from memory, so a file that cannot be read back counts as a
        // failure and the editor stays open.
        if (const auto file = themeFileFor (name);
            file.has_value() && writeThemeFile (workingTheme, *file) && applyThemeFile (settings, *file))
        {
            closeEditor();
            return;
        }

        // Inside this editor, in its look; it goes with the editor.
        warningBox.reset();
        warningBox = showInWindow (
            juce::MessageBoxOptions()
                .withIconType (juce::MessageBoxIconType::WarningIcon)
                .withTitle (settings.pick ("Tema", "Theme"))
                .withMessage (settings.pick ("No se pudo guardar el tema.", "The theme could not be saved."))
                .withButton (TRANS ("OK")),
            *this,
            [this] (int) { warningBox.reset(); });
    }

    void Editor::cancelEditing()
    {
        // Read again from disk, or Turquesa if that fails. Unlike a preview this raises the
        // generation, so windows that poll it learn that the previewed colours are gone.
        loadStoredTheme (settings);
        closeEditor();
    }

    void Editor::closeEditor()
    {
        // The owner deletes this editor, onClose included, while the action runs: a copy keeps
        // the action alive, and nothing here may follow it.
        if (auto close = onClose)
            close();
    }

    void Editor::showAccentOnSaveButton()
    {
        // Stored as ARGB hex text, such as "ff3cc8b4". It is a copy of the accent, so it has to be
        // set again whenever the working colours change.
        saveButton.getProperties().set ("colour", workingTheme.colours.acento.toString());
    }
} // namespace ui::tema

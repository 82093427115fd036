#pragma once

#include "appearance/ThemeFiles.h"
#include "appearance/WindowMessageBox.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>

class UserSettings;

namespace ui::tema
{
    // The theme editor: eight colour swatches, a name and SAVE / CANCEL / FOLDER. Every colour
    // picked is shown at once through a preview of the process-wide palette; only SAVE stores
    // anything. Its window and its owner are elsewhere: the owner sets onChange and onClose.
    class Editor : public juce::Component
    {
    public:
        // One role's colour; a click opens the picker for it.
        class Swatch : public juce::Component
        {
        public:
            Swatch();

            void paint (juce::Graphics& g) override;
            void mouseEnter (const juce::MouseEvent&) override { repaint(); }
            void mouseExit (const juce::MouseEvent&) override { repaint(); }
            void mouseUp (const juce::MouseEvent& event) override;

            juce::Colour colour;
            std::function<void()> onClick;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Swatch)
        };

        // A colour selector that reports every change of its colour, opaque.
        class LivePicker : public juce::ColourSelector, private juce::ChangeListener
        {
        public:
            LivePicker();
            ~LivePicker() override;

            std::function<void (juce::Colour)> onColour;

        private:
            void changeListenerCallback (juce::ChangeBroadcaster*) override;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivePicker)
        };

        // Its window gives it this size.
        static constexpr int editorWidth = 440;
        static constexpr int editorHeight = 300;

        explicit Editor (UserSettings& userSettings);
        ~Editor() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        // Shows a colour picker for one role, pointing at its swatch, in this editor's look;
        // returns the picker, which the pop-up box owns. The box closes with this editor.
        LivePicker& openPicker (int role);

        // Takes a colour into the working theme and shows it everywhere at the next repaint,
        // without telling the other windows that a theme changed.
        void setRoleColour (int role, juce::Colour colour);

        // Writes the working theme under its (cleaned) name and makes it current, then closes;
        // a failure leaves everything as it is and says so in a warning box.
        void saveTheme();

        // Back to the stored theme everywhere, then closes.
        void cancelEditing();

        const ThemeRecord& getWorkingTheme() const { return workingTheme; }

        std::function<void()> onChange;
        std::function<void()> onClose;

    private:
        UserSettings& settings;
        ThemeRecord workingTheme;

    public:
        // The children, public so that tests can drive them as a user does.
        std::array<Swatch, Palette::numRoles> swatches;
        juce::TextEditor nameEditor;
        juce::TextButton saveButton, cancelButton, folderButton;

        // How FOLDER shows the themes folder; the system's file browser.
        FolderOpener folderOpener = showInFileBrowser;

    private:
        void showAccentOnSaveButton();
        void closeEditor();
        void closePicker();

        // The picker's box while it is open: it is drawn in this editor's look, so it must not
        // outlive it.
        juce::Component::SafePointer<juce::CallOutBox> pickerBox;

        // The "could not save" warning while it is shown.
        std::unique_ptr<WindowMessageBox> warningBox;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
} // namespace ui::tema

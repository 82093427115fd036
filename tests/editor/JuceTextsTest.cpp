/*
 * Checks the tables that put JUCE's texts into Spanish, both against JUCE's own source files and
 * against live components. The table tests read the sources under VIGILA_JUCE_MODULES, pick out
 * the translated literals with a regular expression and compare them with the tables' keys. The
 * component tests gather the texts of a tree with shownTexts, from which englishLeft keeps those
 * still in English. The language JUCE translates into is shared by the whole process, so it has to
 * be set before components are built and put back to English afterwards.
 */
#include "editor/JuceTexts.h"
#include "appearance/ThemeEditor.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <regex>
#include <set>
#include <string>

namespace
{
    using ui::juceTexts::Translation;

    // The JUCE sources whose translated texts VIGILA can show, in either JUCE version (a file
    // one version lacks is passed over).
    const char* const shownSources[] = {
        "juce_gui_basics/filebrowser/juce_FileBrowserComponent.cpp",
        "juce_gui_basics/filebrowser/juce_FileChooserDialogBox.cpp",
        "juce_gui_basics/windows/juce_AlertWindow.cpp",
        "juce_gui_basics/windows/juce_MessageBoxOptions.cpp",
        "juce_gui_basics/widgets/juce_TextEditor.cpp",
        "juce_gui_basics/widgets/juce_ComboBox.cpp",
        "juce_gui_extra/misc/juce_ColourSelector.cpp",
        "juce_audio_utils/gui/juce_AudioDeviceSelectorComponent.cpp",
        "juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h",
    };

    juce::File juceSource (const char* path)
    {
        // getChildFile only builds a path and does not look at the disk, so a source this JUCE
        // version lacks comes back as a File whose existsAsFile is false.
        return juce::File (VIGILA_JUCE_MODULES).getChildFile (path);
    }

    // Every text a JUCE source passes through TRANS.
    std::set<std::string> translatedLiterals (const juce::File& source)
    {
        const auto text = source.loadFileAsString().toStdString();
        // The group runs to the first unescaped quote, and the closing parenthesis must follow:
        // TRANS ("Cancel") gives Cancel, TRANS (name) gives nothing. Escapes are kept as the
        // source spells them. The backslash before the closing quote is needed, because a
        // parenthesis directly followed by a quote would end the raw string there.
        const std::regex trans (R"(TRANS\s*\(\s*"((?:[^"\\]|\\.)*)\"\s*\))");
        std::set<std::string> found;

        for (std::sregex_iterator i (text.begin(), text.end(), trans), end; i != end; ++i)
            found.insert ((*i)[1].str());

        return found;
    }

    std::set<std::string> englishKeys (std::span<const Translation> table)
    {
        // A set, so a key that stands twice in the table counts once and can be compared with the
        // set of literals.
        std::set<std::string> keys;

        for (const auto& t : table)
            keys.insert (t.english);

        return keys;
    }

    // Every text JUCE shows in a component tree: labels, buttons, list entries, tips, and the
    // names the colour picker paints beside its sliders.
    juce::StringArray shownTexts (juce::Component& root)
    {
        juce::StringArray texts;

        // The chain gives a component the text of the first type it matches. A ComboBox gives its
        // whole list, since each entry shows once the list is open; the chosen one comes again
        // through the box's own child label.
        if (auto* label = dynamic_cast<juce::Label*> (&root))
            texts.add (label->getText());
        else if (auto* button = dynamic_cast<juce::Button*> (&root))
            texts.add (button->getButtonText());
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&root))
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.add (box->getItemText (i));
        else if (auto* slider = dynamic_cast<juce::Slider*> (&root))
            texts.add (slider->getName());

        // Kept out of the chain above because a button is a tooltip client too, and must give both
        // its text and its tip.
        if (auto* tip = dynamic_cast<juce::TooltipClient*> (&root))
            texts.add (tip->getTooltip());

        // Children are walked in their order, so two walks of an unchanged tree give equal arrays;
        // the frame test compares such arrays before and after.
        for (auto* child : root.getChildren())
            texts.addArray (shownTexts (*child));

        texts.removeEmptyStrings();
        return texts;
    }

    // The texts of a tree that JUCE would show in English had VIGILA not translated them.
    juce::StringArray englishLeft (juce::Component& root)
    {
        juce::StringArray left;

        for (const auto& text : shownTexts (root))
        {
            // Buffer sizes contain numbers and cannot be looked up as fixed keys, so the English
            // word gives them away: "256 samples (5.3 ms)" is caught, "256 muestras (5.3 ms)" is
            // not.
            if (text.contains (" samples ("))
                left.add (text);

            // A word spelt alike in both languages is passed over, as it would look untranslated
            // even when it has been translated. A text found in both tables is added twice, which
            // does no harm to callers that ask whether the array is empty.
            for (const auto table : { ui::juceTexts::translatedTexts(), ui::juceTexts::frameTexts() })
                for (const auto& t : table)
                    if (juce::String (t.english) != juce::String::fromUTF8 (t.spanish) && text == t.english)
                        left.add (text);
        }

        return left;
    }

    // JUCE's texts in the interface language for one test, English again afterwards.
    class InSpanish : public ::testing::Test
    {
    protected:
        // The language member is initialised before this body runs and destroyed after the
        // destructor's body, so it surrounds both switches of JUCE's texts.
        InSpanish() { ui::juceTexts::applyLanguage (false); }
        ~InSpanish() override { ui::juceTexts::applyLanguage (true); }

        const ScopedLanguage language{ false };
    };

    TEST (JuceTextTable, EveryKeyIsATextJuceTranslatesAndEveryShownTextHasAKey)
    {
        std::set<std::string> juceTexts;

        for (const auto* path : shownSources)
            if (const auto source = juceSource (path); source.existsAsFile())
            {
                SCOPED_TRACE (path);
                const auto literals = translatedLiterals (source);
                // A source that exists must yield at least one literal; otherwise a change in how
                // JUCE writes its calls would quietly shrink the comparison.
                EXPECT_FALSE (literals.empty());
                juceTexts.insert (literals.begin(), literals.end());
            }

        const auto keys = englishKeys (ui::juceTexts::translatedTexts());

        // This direction finds keys that JUCE does not translate, such as misspelt ones. If no
        // source was found at all, juceTexts is empty and each key fails here, so a wrong modules
        // path is noticed.
        for (const auto& key : keys)
            EXPECT_TRUE (juceTexts.count (key) == 1) << "not a text JUCE translates: " << key;

        // The other direction finds texts in the sources that still need an entry in the table.
        for (const auto& text : juceTexts)
            EXPECT_TRUE (keys.count (text) == 1) << "JUCE shows this untranslated: " << text;

        for (const auto& t : ui::juceTexts::translatedTexts())
            EXPECT_NE (juce::String::fromUTF8 (t.spanish), "") << t.english;
    }

    TEST (JuceTextTable, FrameTextsAreWhatTheStandaloneFrameWrites)
    {
        const auto frame = juceSource ("juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h")
                               .loadFileAsString();
        // Stops when the file could not be read, instead of failing once for each entry.
        ASSERT_TRUE (frame.isNotEmpty());

        // The quotes are part of the search, so a whole literal has to match: "Options" is not
        // satisfied by "Options...".
        for (const auto& t : ui::juceTexts::frameTexts())
            EXPECT_TRUE (frame.contains ("\"" + juce::String (t.english) + "\"")) << t.english;
    }

    TEST (JuceTextTable, EnglishIsJuceOwnAndSpanishTheTable)
    {
        // English comes last, which shows that the translation can be undone and leaves JUCE in
        // English for the tests that follow.
        for (const bool english : { false, true })
        {
            SCOPED_TRACE (english ? "English" : "Spanish");
            ui::juceTexts::applyLanguage (english);

            for (const auto& t : ui::juceTexts::translatedTexts())
                EXPECT_EQ (TRANS (t.english),
                           english ? juce::String (t.english) : juce::String::fromUTF8 (t.spanish));
        }
    }

    TEST_F (InSpanish, JuceFileDialogsShowNoEnglish)
    {
        const auto documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        for (const int mode : { juce::FileBrowserComponent::openMode, juce::FileBrowserComponent::saveMode })
        {
            SCOPED_TRACE (mode == juce::FileBrowserComponent::openMode ? "open" : "save");
            // As juce::FileChooser shows it where the system offers no dialog of its own.
            const juce::WildcardFileFilter filter ("*.txt", {}, {});
            // The browser keeps a pointer to the filter and the dialog a reference to the browser,
            // so they are declared in this order and destroyed in reverse.
            juce::FileBrowserComponent browser (mode | juce::FileBrowserComponent::canSelectFiles,
                                                documents,
                                                &filter,
                                                nullptr);
            juce::FileChooserDialogBox dialog ("Curva", {}, browser, true, juce::Colours::black, nullptr);

            EXPECT_TRUE (englishLeft (dialog).isEmpty()) << englishLeft (dialog).joinIntoString (" | ");
            const auto texts = shownTexts (dialog);
            // An empty tree would pass the check for leftover English too, so words that must be
            // present are asked for by name.
            EXPECT_TRUE (texts.contains ("archivo:"));
            EXPECT_TRUE (texts.contains ("Cancelar"));
            EXPECT_TRUE (texts.contains ("Nueva carpeta"));
            EXPECT_TRUE (texts.contains (mode == juce::FileBrowserComponent::openMode ? "Abrir" : "Guardar"));
        }
    }

    TEST_F (InSpanish, TheColourPickerShowsNoEnglish)
    {
        ui::tema::Editor::LivePicker picker;
        EXPECT_TRUE (englishLeft (picker).isEmpty()) << englishLeft (picker).joinIntoString (" | ");
        EXPECT_TRUE (shownTexts (picker).contains ("rojo"));
    }

    // The standalone program's frame as JUCE builds it: its own words, untranslated by JUCE.
    TEST (StandaloneFrameTexts, GoIntoSpanishAndBackIntoEnglish)
    {
        // The frame does not own the children added below; they are declared after it and so are
        // destroyed first.
        juce::Component frame;
        juce::TextButton options ("Options"), settings ("Settings..."), mute ("Mute audio input");
        juce::Label notice ("notification", "Audio input is muted to avoid feedback loop");
        juce::Label loop ("Feedback Loop:", "Feedback Loop:");
        juce::ComboBox bufferSizes;
        bufferSizes.addItem ("256 samples (5.3 ms)", 256);
        bufferSizes.setSelectedId (256);

        for (auto* c : std::initializer_list<juce::Component*>{ &options,
                                                                &settings,
                                                                &mute,
                                                                &notice,
                                                                &loop,
                                                                &bufferSizes })
            frame.addAndMakeVisible (c);

        // Taken before the first translation, as the reference for the way back.
        const auto english = shownTexts (frame);
        ui::juceTexts::translateFrame (frame, false);
        EXPECT_TRUE (englishLeft (frame).isEmpty()) << englishLeft (frame).joinIntoString (" | ");
        EXPECT_EQ (options.getButtonText(), "Opciones");
        EXPECT_EQ (bufferSizes.getText(), "256 muestras (5.3 ms)");

        // The second pass meets texts that are already Spanish and has to leave them alone.
        ui::juceTexts::translateFrame (frame, false);
        EXPECT_EQ (options.getButtonText(), "Opciones");

        ui::juceTexts::translateFrame (frame, true);
        // Whole arrays are compared, so each text must return to its place, the buffer size with
        // its numbers included.
        EXPECT_EQ (shownTexts (frame), english);
    }
} // namespace

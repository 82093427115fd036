/*
 * Holds a file dropped on the editor to the same result as loading that file through the panel.
 * For accepted files, one editor loads by loadCurveFile and another gets the drag calls in a
 * host's order, and their Outcome values must be equal. Refused drags must leave the Outcome taken
 * beforehand unchanged. Rendered pictures show whether the drag outline is present.
 */
#include "appearance/Palette.h"
#include "editor/VigilaEditor.h"
#include "support/ChildProcessCheck.h"
#include "support/MessageLoop.h"
#include "support/OpenEditor.h"
#include "support/Pictures.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
    #include <sys/stat.h>
#endif

namespace
{
    using juce::File;
    using juce::StringArray;

    // What LOAD leaves behind: the curve, its name, the status line and the correction switch.
    struct Outcome
    {
        vigila::Curve curve;
        juce::String name, status;
        bool warning, correctionOn;

        // Being defaulted, this compares every member in turn, so a field added to Outcome joins
        // the comparison without further work.
        friend bool operator== (const Outcome&, const Outcome&) = default;
    };

    Outcome outcomeOf (OpenEditor& open)
    {
        auto& processor = open.processor();
        auto& panel = open.editor().eqPanel;
        return { processor.getCurve(),
                 processor.getCurveName(),
                 panel.getStatusText(),
                 panel.isStatusWarning(),
                 processor.headphonesParam->get() };
    }

    class FileDrop : public ::testing::Test
    {
    protected:
        FileDrop()
        {
            // In this program's own home: test programs run side by side share /tmp, where one's
            // clean-up could take the other's folder.
            folder = File::getSpecialLocation (File::userHomeDirectory)
                         .getNonexistentChildFile ("vigila-drop", "");
            // getNonexistentChildFile only picks a free name and creates nothing, so the folder
            // has to be made here before write() can use it.
            folder.createDirectory();
        }

        ~FileDrop() override { folder.deleteRecursively(); }

        File write (const juce::String& name, const juce::String& text) const
        {
            const auto file = folder.getChildFile (name);
            // The two false flags mean UTF-8 without a byte-order mark, and the null line ending
            // keeps each newline as given, so the file holds just the text passed in.
            file.replaceWithText (text, false, false, nullptr);
            return file;
        }

        static File published (const char* path) { return File (VIGILA_CURVE_DATA).getChildFile (path); }

        // The accent colour on the outline's line just above the correction panel.
        static bool outlined (VigilaEditor& editor)
        {
            // Renders afresh on each call, so the answer is the editor's present state. With the
            // panel's top at y = 100, the pixel read is in row 97, outside the panel.
            const auto picture = pictures::render (editor);
            const auto panel = editor.eqPanel.getBoundsInParent();
            return pictures::sameColour (picture.getPixelAt (panel.getCentreX(), panel.getY() - 3),
                                         currentPalette().acento,
                                         8);
        }

        File folder;
        const ScopedLanguage english{ true };
    };

    TEST_F (FileDrop, OneCurveFileIsTakenAndLoadedAsLoadLoadsIt)
    {
        const auto calibration =
            write ("mine.xps",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Calibration>\n"
                   "  <Band_1><Type>PEAK</Type><Freq>100</Freq><Gain>-3</Gain><Q>1</Q></Band_1>\n"
                   "</Calibration>\n");
        const File files[] = {
            published ("parametric/711_in-ear__Jabra_Elite_75t_ParametricEQ.txt"),
            calibration,
            published ("graphic/earbud__Apple_AirPods_(2nd_generation)_GraphicEQ.txt"),
            write ("UPPER.TXT", "Preamp: -2 dB\nFilter 1: ON PK Fc 200 Hz Gain -1 dB Q 1\n"),
        };

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            // A missing file could fail in the same way in both editors and still compare equal,
            // so its presence is checked first.
            ASSERT_TRUE (file.existsAsFile());
            const StringArray dragged (file.getFullPathName());

            // Both editors are new for each file, so nothing from the previous file can make the
            // outcomes agree.
            OpenEditor byLoad;
            byLoad.editor().eqPanel.loadCurveFile (file);

            OpenEditor byDrop;
            auto& editor = byDrop.editor();
            byDrop.show();
            ASSERT_TRUE (editor.isInterestedInFileDrag (dragged));
            editor.fileDragEnter (dragged, 300, 400);
            EXPECT_TRUE (outlined (editor));

            if (&file == &files[0])
            {
                EXPECT_TRUE (pictures::savePicture (pictures::render (editor), "drop-outline"));
            }

            editor.filesDropped (dragged, 300, 400);
            // Work the drop has posted must be done before the outline and outcome are read.
            dispatchPendingMessages();

            EXPECT_FALSE (outlined (editor));
            EXPECT_EQ (outcomeOf (byDrop), outcomeOf (byLoad));
            EXPECT_TRUE (editor.eqPanel.getStatusText().isNotEmpty());
        }
    }

    TEST_F (FileDrop, AnythingButOneCurveFileIsRefusedWithNoChange)
    {
        // Both files hold a well-formed filter line, so the pair is there to be refused for its
        // number, not its content.
        const auto curve = write ("a.txt", "Filter 1: ON PK Fc 200 Hz Gain -1 dB Q 1\n");
        const auto other = write ("b.txt", "Filter 1: ON PK Fc 300 Hz Gain -1 dB Q 1\n");
        // A directory with an accepted extension, so a check of the name alone would let it
        // through.
        const auto folderNamedTxt = folder.getChildFile ("folder.txt");
        folderNamedTxt.createDirectory();

        const struct
        {
            const char* what;
            StringArray files;
        } refused[] = {
            { "two files", StringArray (curve.getFullPathName(), other.getFullPathName()) },
            { "a folder", StringArray (folder.getFullPathName()) },
            { "a folder named .txt", StringArray (folderNamedTxt.getFullPathName()) },
            { "another extension", StringArray (write ("song.wav", "RIFF").getFullPathName()) },
            { "no extension", StringArray (write ("curve", "Preamp: -1 dB\n").getFullPathName()) },
            { "nothing", StringArray() },
        };

        OpenEditor open;
        auto& editor = open.editor();
        open.show();
        // A curve and name set here make a change visible: a refused drop that cleared or replaced
        // them would differ from the outcome saved below.
        open.processor().setCurve ({ -1.0, { { true, vigila::bell, 500, 2, 1 } } }, "Mine");
        // Called by hand so that whatever the timer updates is already in the saved outcome and
        // cannot look like an effect of a drop.
        editor.timerCallback();
        const auto before = outcomeOf (open);

        for (const auto& drag : refused)
        {
            SCOPED_TRACE (drag.what);
            EXPECT_FALSE (editor.isInterestedInFileDrag (drag.files));
            // A host that drops it all the same changes nothing either.
            editor.fileDragEnter (drag.files, 10, 10);
            EXPECT_FALSE (outlined (editor));
            editor.filesDropped (drag.files, 10, 10);
            dispatchPendingMessages();
            EXPECT_EQ (outcomeOf (open), before);
        }

        // The same single file is acceptable, so this part covers a drag that enters and leaves
        // without a drop.
        editor.fileDragEnter (StringArray (curve.getFullPathName()), 10, 10);
        editor.fileDragExit (StringArray (curve.getFullPathName()));
        EXPECT_FALSE (outlined (editor)) << "a drag that leaves takes its outline with it";
        EXPECT_EQ (outcomeOf (open), before);
    }

#if ! JUCE_WINDOWS
    // Taken, since its name says curve, and answered as LOAD answers it: without waiting.
    TEST_F (FileDrop, AFifoNamedLikeACurveIsAnsweredWithoutWaiting)
    {
        const auto fifo = folder.getChildFile ("pipe.txt");
        // Opening a FIFO to read normally blocks until a writer opens it, and none does here, so a
        // plain read of this file would hang.
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        const StringArray dragged (fifo.getFullPathName());

        OpenEditor open;
        open.processor().setCurve ({ -1.0, { { true, vigila::bell, 500, 2, 1 } } }, "Mine");
        const auto before = open.processor().getCurve();
        EXPECT_TRUE (open.editor().isInterestedInFileDrag (dragged));

        // A drop that hangs does so in the child. Its changes to the editor stay there too, so the
        // checks sit inside the lambda and only their combined result comes back.
        EXPECT_TRUE (passesInAChildProcess (
            [&]
            {
                open.editor().filesDropped (dragged, 10, 10);
                return open.editor().eqPanel.isStatusWarning() && open.processor().getCurve() == before
                       && open.editor().eqPanel.getStatusText().contains ("pipe.txt");
            }));
    }
#endif

} // namespace

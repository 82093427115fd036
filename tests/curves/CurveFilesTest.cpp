/*
 * Runs the curve reader over curve files kept on disk, below the folder the build passes in as
 * VIGILA_CURVE_DATA. For the parametric files a second, much stricter reader written here works
 * out the expected curve from the same bytes, and the two results must agree exactly. Graphic
 * files must be refused with a single finding. The last test sends the parametric curves through
 * the writer and back, where agreement is asked for only up to the writer's rounding.
 */
#include "curves/Curve.h"
#include "support/CurveExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using vigila::Curve;
    using vigila::CurveBand;

    // Lists the regular files directly inside the folder, without descending into subfolders. A
    // missing folder makes directory_iterator throw, which fails the calling test.
    std::vector<fs::path> filesIn (const char* folder)
    {
        std::vector<fs::path> files;

        for (const auto& entry : fs::directory_iterator (fs::path (VIGILA_CURVE_DATA) / folder))
            if (entry.is_regular_file())
                files.push_back (entry.path());

        // directory_iterator promises no order; sorting keeps failures in the same order from run
        // to run.
        std::sort (files.begin(), files.end());
        return files;
    }

    // Every parametric-text file: the parametric folder and the fixed-band export.
    std::vector<fs::path> parametricFiles()
    {
        auto files = filesIn ("parametric");
        const auto fixedBand = filesIn ("fixedband");
        files.insert (files.end(), fixedBand.begin(), fixedBand.end());
        return files;
    }

    std::string readBytes (const fs::path& file)
    {
        // Binary mode hands the parser the line ends as they are stored, CRLF included, on Windows
        // too.
        std::ifstream in (file, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    std::vector<std::string> linesOf (const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in (text);

        // A CRLF file leaves its '\r' at the end of each line here; wordsOf later drops it as
        // whitespace.
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);

        return lines;
    }

    std::vector<std::string> wordsOf (const std::string& line)
    {
        std::istringstream in (line);
        return { std::istream_iterator<std::string> (in), std::istream_iterator<std::string>() };
    }

    // Accepts a word only if from_chars consumes it whole, so "3.5dB" fails the test. This is an
    // EXPECT because the ASSERT macros need a function returning void; after a failure the caller
    // goes on with what was parsed, or with 0.
    double numberIn (const std::string& word)
    {
        double value = 0.0;
        const auto [end, error] = std::from_chars (word.data(), word.data() + word.size(), value);
        EXPECT_TRUE (error == std::errc() && end == word.data() + word.size()) << "not a number: " << word;
        return value;
    }

    // What a published file says, read from its own lines, which all follow
    // "Preamp: <dB> dB" and "Filter <n>: ON <type> Fc <Hz> Hz Gain <dB> dB Q <q>".
    Curve publishedCurve (const std::string& text)
    {
        Curve curve;

        for (const auto& line : linesOf (text))
        {
            // For "Filter 1: ON PK Fc 105 Hz Gain 3.5 dB Q 0.71" the words used are 2 = ON, 3 =
            // PK, 5 = 105, 8 = 3.5 and 11 = 0.71. On a shorter line at() throws, so the test fails
            // instead of reading past the end.
            const auto words = wordsOf (line);

            if (line.starts_with ("Preamp:"))
            {
                curve.preamp = numberIn (words.at (1));
            }
            else if (line.starts_with ("Filter"))
            {
                const auto& type = words.at (3);
                CurveBand band;
                band.active = words.at (2) == "ON";
                band.type = type == "PK"              ? vigila::bell
                            : type.starts_with ("LS") ? vigila::lowShelf
                                                      : vigila::highShelf;
                // A few older curves go beyond what a band may hold (a gain of -46.6 dB, a Q of
                // 0.09): those values are brought to the limits.
                band.frequency = std::clamp (numberIn (words.at (5)), 10.0, 24000.0);
                band.gain = std::clamp (numberIn (words.at (8)), -30.0, 30.0);
                band.q = std::clamp (numberIn (words.at (11)), 0.1, 20.0);
                curve.bands.push_back (band);
            }
        }

        return curve;
    }

    TEST (CurveFiles, ParametricFilesLoadAsPublished)
    {
        const auto files = parametricFiles();
        // Without this check an empty folder would let the loop below pass with nothing tested.
        ASSERT_FALSE (files.empty());

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.filename().string());
            const auto text = readBytes (file);
            const auto published = publishedCurve (text);
            ASSERT_FALSE (published.bands.empty());

            const auto read = vigila::parseCurveText (text);
            EXPECT_TRUE (read.usable);
            // The streamed operands are evaluated only when the expectation fails, that is when a
            // message exists, so front() is not called on an empty list.
            EXPECT_TRUE (read.messages.empty()) << "first finding: code " << read.messages.front().code
                                                << " on line " << read.messages.front().line;
            EXPECT_EQ (read.curve.preamp, published.preamp);
            // The loop below indexes the read bands by the published count, so a mismatch has to
            // stop here. ASSERT leaves the whole test: the files after this one are not visited.
            ASSERT_EQ (read.curve.bands.size(), published.bands.size());

            for (size_t i = 0; i < published.bands.size(); ++i)
            {
                SCOPED_TRACE (testing::Message() << "band " << i + 1);
                EXPECT_EQ (read.curve.bands[i].active, published.bands[i].active);
                EXPECT_EQ (read.curve.bands[i].type, published.bands[i].type);
                EXPECT_EQ (read.curve.bands[i].frequency, published.bands[i].frequency);
                EXPECT_EQ (read.curve.bands[i].gain, published.bands[i].gain);
                EXPECT_EQ (read.curve.bands[i].q, published.bands[i].q);
            }
        }
    }

    TEST (CurveFiles, GraphicFilesAreRefused)
    {
        const auto files = filesIn ("graphic");
        ASSERT_FALSE (files.empty());

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.filename().string());
            const auto read = vigila::parseCurveText (readBytes (file));
            EXPECT_FALSE (read.usable);
            EXPECT_TRUE (read.curve.bands.empty());
            // Guards the two accesses to messages[0] below.
            ASSERT_EQ (read.messages.size(), 1u);
            EXPECT_EQ (read.messages[0].code, 1);
            EXPECT_EQ (read.messages[0].line, 1);
        }
    }

    TEST (CurveFiles, ParametricCurvesSurviveWritingAndReadingBack)
    {
        for (const auto& file : parametricFiles())
        {
            SCOPED_TRACE (file.filename().string());
            // The reference is the curve as read, with its values already within the limits, not
            // the file's own text. The writer rounds, a Q of 0.707 becoming 0.71 for example, so
            // exact equality can't be asked for.
            const auto curve = vigila::parseCurveText (readBytes (file)).curve;
            const auto read = vigila::parseCurveText (vigila::writeCurveText (curve));
            EXPECT_TRUE (read.usable);
            EXPECT_TRUE (read.messages.empty());

            expectSameUpToTheWritersRounding (read.curve, curve);
        }
    }
} // namespace

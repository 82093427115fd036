/*
 * Copies the built LV2 bundle into the .lv2 folder of a home folder for each test, opens it there
 * by its URI and runs noise through it. The buffer is processed in place, so each audio test keeps
 * a copy of the input and compares the result with it, bit for bit or against a weighted sum of
 * both channels. Parameters and the free-wheeling state are set on the host before the samples
 * they should affect.
 */
#include "support/Lv2Host.h"
#include "support/PathUnderTest.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

namespace
{
    constexpr const char* pluginUri = "urn:ferrolira:vigila";

    // The bundle under test copied where a user's LV2 plug-ins live, so that the test also
    // proves the bundle does not depend on the folder it was built or unpacked in.
    class InstalledBundle : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            lv2Folder = home.home() / ".lv2";
            // The parent has to exist first: a recursive copy creates VIGILA.lv2 itself, but not
            // the folders above it.
            std::filesystem::create_directories (lv2Folder);
            std::filesystem::copy (pathUnderTest ("VIGILA_LV2_BUNDLE", VIGILA_LV2_BUNDLE),
                                   lv2Folder / "VIGILA.lv2",
                                   std::filesystem::copy_options::recursive);
        }

        // Uses a fixed seed, so that a failure can be repeated, and writes three special values
        // over the noise. Needs at least 2 channels of 8 samples, as audio[1][7] is written.
        static std::vector<std::vector<float>> noise (size_t channels, size_t samples)
        {
            std::mt19937 generator (7);
            std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
            std::vector<std::vector<float>> audio (channels, std::vector<float> (samples));

            for (auto& channel : audio)
                for (auto& sample : channel)
                    sample = uniform (generator);

            // An infinity rather than a NaN: JUCE's LV2 wrapper asserts on a NaN from the host
            // (the tests in this program and through VST3 pass NaNs through).
            audio[0][5] = std::numeric_limits<float>::infinity();
            audio[0][6] = -0.0f;
            // The smallest denormal: processing that flushes denormals would turn it into zero.
            audio[1][7] = std::numeric_limits<float>::denorm_min();
            return audio;
        }

        // Compares bytes, not values, so that 0.0f in place of -0.0f counts as a difference.
        static bool bitIdentical (const std::vector<std::vector<float>>& a,
                                  const std::vector<std::vector<float>>& b)
        {
            for (size_t c = 0; c < a.size(); ++c)
                if (a[c].size() != b[c].size()
                    || std::memcmp (a[c].data(), b[c].data(), a[c].size() * sizeof (float)) != 0)
                    return false;

            return a.size() == b.size();
        }

        TestHome home;
        std::filesystem::path lv2Folder;
    };

    TEST_F (InstalledBundle, InstantiatesWithStereoPorts)
    {
        Lv2Host host (lv2Folder.string(), pluginUri, 48000.0, 512);
        EXPECT_EQ (host.numAudioInputs(), 2);
        EXPECT_EQ (host.numAudioOutputs(), 2);
    }

    TEST_F (InstalledBundle, PassesAudioThroughBitForBitInRealTimeAndFreeWheeling)
    {
        for (const auto freeWheeling : { false, true })
        {
            SCOPED_TRACE (freeWheeling ? "free-wheeling" : "real time");
            Lv2Host host (lv2Folder.string(), pluginUri, 44100.0, 512);
            host.setFreeWheeling (freeWheeling);

            // 5000 is no multiple of 512: 9 x 512 = 4608 leaves 392 samples over.
            auto audio = noise (2, 5000);
            const auto input = audio;
            host.process (audio, 512);
            EXPECT_TRUE (bitIdentical (audio, input));
        }
    }
} // namespace

namespace
{
    TEST_F (InstalledBundle, PatchSetOfTheModeSwitchesToMonoAndSide)
    {
        struct ModeCase
        {
            float mode;
            float leftWeight, rightWeight;
        };

        // Mode 1 is half the sum, mode 2 half the difference: left 0.8 and right 0.2 give 0.5 and
        // 0.3, on both outputs.
        const ModeCase cases[] = { { 1.0f, 0.5f, 0.5f }, { 2.0f, 0.5f, -0.5f } };
        Lv2Host host (lv2Folder.string(), pluginUri, 48000.0, 512);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.mode);
            host.setParameter (std::string (pluginUri) + ":mode", c.mode);
            auto audio = noise (2, 4096);
            // Replaces the infinity from noise(), which would turn a weighted sum into infinity or
            // NaN.
            audio[0][5] = 0.25f;
            audio[1][6] = 0.0f;
            const auto input = audio;
            host.process (audio, 256);

            // The first 2048 samples, about 43 ms at 48 kHz, are left unchecked, as the change
            // from the mode before may still be under way there.
            for (size_t i = 2048; i < 4096; ++i)
            {
                const auto expected = c.leftWeight * input[0][i] + c.rightWeight * input[1][i];
                ASSERT_NEAR (audio[0][i], expected, 1e-6) << "sample " << i;
                ASSERT_NEAR (audio[1][i], expected, 1e-6) << "sample " << i;
            }
        }
    }

    TEST_F (InstalledBundle, FreeWheelingRenderPassesThroughEvenWhenMuted)
    {
        Lv2Host host (lv2Folder.string(), pluginUri, 48000.0, 512);
        host.setParameter (std::string (pluginUri) + ":mute", 1.0f);
        host.setFreeWheeling (true);

        auto audio = noise (2, 6000);
        const auto input = audio;
        host.process (audio, 512);
        EXPECT_TRUE (bitIdentical (audio, input));

        // Back in real time the mute ramps in.
        host.setFreeWheeling (false);
        // The buffer still holds the noise, as the muted render passed it through. Its last sample
        // comes 125 ms after the switch, by when the ramp must have reached zero.
        host.process (audio, 512);
        EXPECT_EQ (audio[0][5999], 0.0f);
        EXPECT_EQ (audio[1][5999], 0.0f);
    }
} // namespace

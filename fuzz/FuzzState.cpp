// Any bytes as the plug-in's saved state, as a host hands back a project: the restore must
// never crash, and whatever it leaves must save into a block that restores again.

#include "engine/PluginProcessor.h"
#include "engine/SavedState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace
{
    struct Host
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        VigilaAudioProcessor processor;
    };

    // One processor for the whole run: building one per input would time JUCE's start-up, not
    // the restore. Never destroyed: at exit, JUCE's shutdown would run after statics it uses.
    VigilaAudioProcessor& processor()
    {
        static auto* host = new Host();
        return host->processor;
    }

    const juce::MemoryBlock& initialState()
    {
        static const juce::MemoryBlock block = []
        {
            juce::MemoryBlock saved;
            processor().getStateInformation (saved);
            return saved;
        }();
        return block;
    }

    // A trap rather than a message: libFuzzer keeps the input of any crash.
    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor().setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor reads the user's settings file once, when it is built: it reads it from an
    // empty home of its own, never the real user's. The folder goes as soon as the processor
    // exists, so that no run leaves it behind, not even one that ends in a crash.
    auto home = (std::filesystem::temp_directory_path() / "vigila-fuzz-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr)
        std::abort();

    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    initialState();

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    // Every input starts from a fresh instance's state, so that a crash replays on its own.
    auto& plugin = processor();
    plugin.lastEditorWidth = 0;
    plugin.lastEditorHeight = 0;
    restore (initialState());

    plugin.setStateInformation (data, static_cast<int> (size));

    // Whatever the restore left, the block saved from it is one a restore takes.
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    require (
        vigila::readStateBlock (saved.getData(), static_cast<int> (saved.getSize()), "VIGILA").has_value());
    restore (saved);

    return 0;
}

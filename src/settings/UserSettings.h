#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

// The choices that belong to the user rather than to a project: interface language, tips and
// theme. One object serves every instance in the process; the file is shared by every host.
// Never touched by the audio thread.
class UserSettings
{
public:
    constexpr UserSettings() noexcept = default;

    // The process-wide object, constant-initialised before any plug-in instance exists.
    static UserSettings& shared() noexcept;

    std::unique_ptr<juce::PropertiesFile> openFile() const;

    // Both flags are read from the file once per process, then answered from the cache.
    bool isEnglish();
    bool tipsEnabled();
    void setEnglish (bool english);
    void setTipsEnabled (bool on);

    // The English text when the interface is in English, the Spanish one otherwise (UTF-8).
    juce::String pick (const char* spanish, const char* english);

    juce::String storedThemeFileName() const;
    void storeThemeFileName (const juce::String& fileName);

    static juce::PropertiesFile::Options fileOptions();
    static juce::File settingsFile();

    // The user's language as an ISO 639 name, "en" when the system gives no answer.
    static juce::String localeLanguage();

    static constexpr const char* applicationName = "Vigila";

private:
    // Far above what the few keys take; a larger file is a damaged one.
    static constexpr juce::int64 maximumFileSize = 1 << 20;

    static bool isUnreadable (const juce::File& file);
    void storeFlag (std::atomic<int>& cache, const char* key, bool value);
    void storeValue (const char* key, const juce::var& value) const;

    // -1 until read or written; then 1 for English, 0 for Spanish.
    std::atomic<int> languageCache{ -1 };
    std::atomic<int> tipsCache{ -1 };
};

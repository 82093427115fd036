/*
 * Describes a two-button message box in the user's language, shows it inside a given window and
 * turns its result into an action. The parts are joined by the caller, which can make the handler
 * with aboutBoxHandler and pass it to showAboutBox as onClosed.
 */
#include "editor/AboutBox.h"

#include "appearance/ThemesMenu.h"
#include "settings/UserSettings.h"

juce::MessageBoxOptions aboutBoxOptions (UserSettings& settings)
{
    // The texts are picked here, once, so a box already built keeps its language. aboutBoxHandler
    // expects 1 for the first button, so Themes has to stay first.
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::NoIcon)
        .withTitle ("VIGILA 1.2.1")
        .withMessage (settings.pick ("Controlador de escucha estéreo\n"
                                     "gratuito, de Ferrolira.\n\n"
                                     "Modos, DIM, MUTE, volumen\n"
                                     "y corrección de auriculares.",
                                     "Free stereo monitor controller\n"
                                     "by Ferrolira.\n\n"
                                     "Listening modes, DIM, MUTE, volume\n"
                                     "and headphone correction."))
        .withButton (settings.pick ("Temas", "Themes"))
        .withButton (settings.pick ("Cerrar", "Close"));
}

std::function<void (int)> aboutBoxHandler (UserSettings& settings,
                                           juce::Component& anchor,
                                           std::function<void()> onThemeChanged,
                                           std::function<void()> onNewTheme)
{
    // The settings are held by reference and must outlive the handler. The SafePointer turns null
    // when the anchor is deleted, so a late result does nothing.
    return [&settings,
            safeAnchor = juce::Component::SafePointer<juce::Component> (&anchor),
            onThemeChanged = std::move (onThemeChanged),
            onNewTheme = std::move (onNewTheme)] (int result)
    {
        if (result == 1 && safeAnchor != nullptr)
            showThemesMenu (settings, *safeAnchor, onNewTheme, onThemeChanged);
    };
}

std::unique_ptr<AboutBox>
showAboutBox (UserSettings& settings, juce::Component& window, std::function<void (int)> onClosed)
{
    return ui::showInWindow (aboutBoxOptions (settings), window, std::move (onClosed));
}

#include "editor/AboutBox.h"

#include "appearance/ThemesMenu.h"
#include "settings/UserSettings.h"

juce::MessageBoxOptions aboutBoxOptions (UserSettings& settings)
{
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
    return [&settings,
            safeAnchor = juce::Component::SafePointer<juce::Component> (&anchor),
            onThemeChanged = std::move (onThemeChanged),
            onNewTheme = std::move (onNewTheme)] (int result)
    {
        if (result == 1 && safeAnchor != nullptr)
            showThemesMenu (settings, *safeAnchor, onNewTheme, onThemeChanged);
    };
}

AboutBox::AboutBox (const juce::MessageBoxOptions& options)
    : juce::AlertWindow (options.getTitle(), options.getMessage(), options.getIconType())
{
    // As JUCE numbers a two-button box: the first answers 1, the last 0, as Escape does.
    addButton (options.getButtonText (0), 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (options.getButtonText (1), 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

void AboutBox::followLook()
{
    const auto centre = getBounds().getCentre();
    sendLookAndFeelChange();
    setCentrePosition (centre);
}

std::unique_ptr<AboutBox>
showAboutBox (UserSettings& settings, juce::Component& window, std::function<void (int)> onClosed)
{
    auto box = std::make_unique<AboutBox> (aboutBoxOptions (settings));

    // A child of the window: it is drawn in the window's look, moves with it and stays above
    // it whichever window the host brings to the front.
    window.addAndMakeVisible (*box);
    box->setCentrePosition (window.getLocalBounds().getCentre());
    box->followLook();

    box->enterModalState (false,
                          juce::ModalCallbackFunction::create (
                              [safeWindow = juce::Component::SafePointer<juce::Component> (&window),
                               onClosed = std::move (onClosed)] (int result)
                              {
                                  if (safeWindow != nullptr && onClosed)
                                      onClosed (result);
                              }),
                          false);
    return box;
}

#include "OpenEditor.h"

#include <stdexcept>

OpenEditor::OpenEditor()
    : plugin (std::make_unique<VigilaAudioProcessor>())
{
    open();
}

OpenEditor::~OpenEditor()
{
    close();
}

void OpenEditor::open()
{
    close();
    window.reset (dynamic_cast<VigilaEditor*> (plugin->createEditorIfNeeded()));

    if (window == nullptr)
        throw std::runtime_error ("the processor did not open a VigilaEditor");
}

void OpenEditor::close()
{
    if (window != nullptr)
    {
        plugin->editorBeingDeleted (window.get());
        window.reset();
    }
}

void OpenEditor::show() const
{
    window->addToDesktop (0);
    window->setVisible (true);
#if JUCE_WINDOWS
    // In front, as the window the user works in is: Windows shows tips and keeps menus open only
    // for the process in front. (A window manager would do it; the test display has none.)
    window->toFront (true);
#endif
}

void OpenEditor::setParameter (const juce::String& id, float plainValue) const
{
    auto* parameter = plugin->parameters.getParameter (id);

    if (parameter == nullptr)
        throw std::invalid_argument ("no parameter " + id.toStdString());

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

GestureLog::GestureLog (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureLog::~GestureLog()
{
    parameter.removeListener (this);
}

void GestureLog::parameterValueChanged (int, float)
{
    ++changes;

    if (! inGesture)
        ++changesOutsideGesture;
}

void GestureLog::parameterGestureChanged (int, bool gestureIsStarting)
{
    inGesture = gestureIsStarting;
    ++(gestureIsStarting ? begins : ends);
}

#include "editor/KeyboardFocus.h"

namespace ui
{
    void neverTakeKeyboardFocus (juce::Component& control)
    {
        control.setWantsKeyboardFocus (false);
        control.setMouseClickGrabsKeyboardFocus (false);
    }

    namespace
    {
        class FieldsOnlyFocusTraverser : public juce::KeyboardFocusTraverser
        {
        public:
            juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
        };
    } // namespace

    std::unique_ptr<juce::ComponentTraverser> fieldsOnlyFocusTraverser()
    {
        return std::make_unique<FieldsOnlyFocusTraverser>();
    }
} // namespace ui

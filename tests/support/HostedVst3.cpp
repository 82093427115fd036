/*
 * Loads the VST3 bundle through JUCE's hosting, then lets a test build a second edit controller
 * for the same component straight from the bundle's factory. HostedVst3 scans the bundle, creates
 * the instance and prepares it to play. ConnectedController takes the component out of that
 * instance, asks it which controller class belongs to it, and creates, initialises and connects
 * one. A failed check in either constructor throws std::runtime_error.
 */
#include "HostedVst3.h"
#include "PathUnderTest.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <stdexcept>

namespace
{
    juce::File vst3BundleUnderTest()
    {
        return juce::File (pathUnderTest ("VIGILA_VST3_BUNDLE", VIGILA_VST3_BUNDLE).string());
    }

    // The plug-in's library: the path under test itself where that is the library (JUCE 7 on
    // Windows is given the DLL inside the bundle), else the one library in the bundle.
    juce::File bundleLibrary()
    {
        const auto path = vst3BundleUnderTest();

        if (path.existsAsFile())
            return path;

        // The search is recursive because the library sits in an architecture folder below
        // Contents. No match and several matches both give an empty juce::File: the choice is
        // never made by order.
        const auto libraries =
            path.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
        return libraries.size() == 1 ? libraries[0] : juce::File();
    }
} // namespace

HostedVst3::HostedVst3 (double sampleRate, int blockSize)
{
    const auto bundle = vst3BundleUnderTest().getFullPathName();
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle);

    // None means that the bundle was not recognised; two or more would leave it open which one the
    // tests mean.
    if (found.size() != 1)
        throw std::runtime_error ("expected one plug-in in " + bundle.toStdString());

    // A copy, because found owns the descriptions and deletes them when the constructor returns.
    pluginDescription = *found[0];

    juce::String error;
    instance = format.createInstanceFromDescription (pluginDescription, sampleRate, blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error ("the VST3 did not load: " + error.toStdString());

    // Buses come before prepareToPlay, which prepares the instance for the layout it has at that
    // moment.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
}

void HostedVst3::setNormalised (int parameterIndex, float value)
{
    // juce::Array checks the range in operator[] and gives a null pointer for a bad index,
    // negative ones included, so the check below is enough.
    auto* parameter = instance->getParameters()[parameterIndex];

    if (parameter == nullptr)
        throw std::out_of_range ("no hosted parameter at that index");

    parameter->setValueNotifyingHost (value);
}

namespace
{
    // Finds the VST3 component inside a hosted instance.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        // getExtensions calls this for a VST3 instance only; for other formats component stays
        // null. The pointer is borrowed: no reference is added.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    // Interface and interfaceId must name the same interface, since the cast from void* checks
    // nothing. The object comes with a reference that the caller has to release.
    template <typename Interface>
    Interface* query (Steinberg::FUnknown* from, const Steinberg::TUID interfaceId)
    {
        void* object = nullptr;

        if (from == nullptr || from->queryInterface (interfaceId, &object) != Steinberg::kResultOk)
            throw std::runtime_error ("an interface of the VST3 is missing");

        return static_cast<Interface*> (object);
    }
} // namespace

// Each raw pointer stands for one reference, given back in ~ConnectedController. The module closes
// later, when Parts itself is destroyed, so the library is still open while its objects are
// released.
struct ConnectedController::Parts
{
    juce::DynamicLibrary module;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};

ConnectedController::ConnectedController (HostedVst3& hosted,
                                          Steinberg::FUnknown* hostContext,
                                          Steinberg::Vst::IComponentHandler* componentHandler)
    : parts (std::make_unique<Parts>())
{
    ComponentFinder finder;
    hosted.plugin().getExtensions (finder);

    if (finder.component == nullptr)
        throw std::runtime_error ("the hosted plug-in has no VST3 component");

    // The bundle's library is already loaded by the host: opening it again shares it.
    if (! parts->module.open (bundleLibrary().getFullPathName()))
        throw std::runtime_error ("cannot open the bundle's library");

    using GetFactory = Steinberg::IPluginFactory*(PLUGIN_API*) ();
    auto* getFactory = reinterpret_cast<GetFactory> (parts->module.getFunction ("GetPluginFactory"));

    if (getFactory == nullptr || (parts->factory = getFactory()) == nullptr)
        throw std::runtime_error ("the bundle has no factory");

    Steinberg::TUID controllerClass = {};
    void* object = nullptr;

    // The component names its controller's class, and the factory makes an object of that class.
    // The && and || order matters: createInstance runs only once controllerClass has been filled.
    if (finder.component->getControllerClassId (controllerClass) != Steinberg::kResultOk
        || parts->factory->createInstance (controllerClass, Steinberg::Vst::IEditController_iid, &object)
               != Steinberg::kResultOk)
        throw std::runtime_error ("cannot make an edit controller");

    parts->controller = static_cast<Steinberg::Vst::IEditController*> (object);
    parts->controller->initialize (hostContext);

    if (componentHandler != nullptr)
        parts->controller->setComponentHandler (componentHandler);

    // Only the controller is told of its peer. The component gets no connect call for this
    // controller.
    parts->componentPoint =
        query<Steinberg::Vst::IConnectionPoint> (finder.component, Steinberg::Vst::IConnectionPoint_iid);
    parts->controllerPoint =
        query<Steinberg::Vst::IConnectionPoint> (parts->controller, Steinberg::Vst::IConnectionPoint_iid);
    parts->controllerPoint->connect (parts->componentPoint);
}

// Undoes the constructor backwards: the points are disconnected while both are still held, the
// handler is taken away before terminate, and the factory goes last.
ConnectedController::~ConnectedController()
{
    parts->controllerPoint->disconnect (parts->componentPoint);
    parts->controllerPoint->release();
    parts->componentPoint->release();
    parts->controller->setComponentHandler (nullptr);
    parts->controller->terminate();
    parts->controller->release();
    parts->factory->release();
}

// A successful query adds a reference to *object, which the caller must release.
int32_t ConnectedController::queryInterface (const char* interfaceId, void** object)
{
    return parts->controller->queryInterface (interfaceId, object);
}

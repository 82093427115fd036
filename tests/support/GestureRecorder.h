#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <mutex>
#include <string>
#include <vector>

// The SDK's interfaces have no virtual destructor: objects behind them are released, never
// deleted through them.
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// A host's component handler that writes down what a plug-in tells it, in order:
// "begin 123", "perform 123 0.5", "end 123" (VST3 parameter identifiers). Safe to call from
// any thread.
class GestureRecorder final : public Steinberg::Vst::IComponentHandler
{
public:
    GestureRecorder() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override;

    std::vector<std::string> events() const;
    // The events with every run of "perform" of one parameter folded into its last one.
    std::vector<std::string> folded() const;
    void clear();

    // References held by others (the creator's own is not counted).
    int heldReferences() const;

private:
    mutable std::mutex lock;
    std::vector<std::string> log;
    int references = 1;
};

#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif

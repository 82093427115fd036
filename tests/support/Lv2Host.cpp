/*
 * Hosts one LV2 plug-in through lilv and runs audio through it block by block. The constructor
 * finds the plug-in, offers it the host features, instantiates it, connects its ports to buffers
 * in State and activates it. After that the plug-in reads and writes those buffers directly, so
 * they must keep their addresses until the instance is freed. setFreeWheeling writes into a
 * connected control value, setParameter queues an event, and process delivers both with the next
 * block it runs.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace
{
    // Above the plug-in's declared minimum (rsz:minimumSize) for its event ports.
    constexpr size_t atomBufferBytes = 65536;

    // Hands out one number per URI, as a host's URID map does.
    class UridMap
    {
    public:
        // Numbers start at 1, because LV2 reserves 0 for "no URID". The URI is stored before the
        // size is read: the first one gets 1, the second 2, and asking for the first again gives
        // 1.
        LV2_URID map (const char* uri)
        {
            const auto found = ids.find (uri);

            if (found != ids.end())
                return found->second;

            uris.emplace_back (uri);
            return ids[uri] = static_cast<LV2_URID> (uris.size());
        }

        // The reverse of map: number n is at index n - 1. Zero and numbers not handed out give
        // null.
        const char* unmap (LV2_URID id) const
        {
            return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
        }

        // LV2 calls plain C function pointers, so the handle carries the UridMap's address and is
        // cast back here.
        static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri)
        {
            return static_cast<UridMap*> (handle)->map (uri);
        }

        static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
        {
            return static_cast<UridMap*> (handle)->unmap (id);
        }

    private:
        std::map<std::string, LV2_URID> ids;
        std::vector<std::string> uris;
    };

    // Owns a lilv node and frees it at the end of the scope, also when the constructor of Lv2Host
    // throws. Copying is off, since two owners would free the node twice.
    struct Node
    {
        explicit Node (LilvNode* n)
            : node (n)
        {
        }
        ~Node() { lilv_node_free (node); }
        Node (const Node&) = delete;
        Node& operator= (const Node&) = delete;
        LilvNode* node;
    };

    // An atom buffer aligned for LV2_Atom_Sequence.
    struct AtomBuffer
    {
        // Atoms need 8-byte alignment, which a vector of 64-bit words gives: 65536 / 8 = 8192
        // words.
        std::vector<std::uint64_t> words =
            std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
    };
} // namespace

// Holds everything the plug-in is given a pointer to. The feature structs point at sibling
// members, so a State must not be moved or copied; Lv2Host keeps it on the heap for its whole
// life.
struct Lv2Host::State
{
    UridMap uridMap;
    LV2_URID_Map mapFeatureData{ &uridMap, &UridMap::mapCallback };
    LV2_URID_Unmap unmapFeatureData{ &uridMap, &UridMap::unmapCallback };

    // The lower bound is 1 because the last block of a process call may be of any shorter length.
    std::int32_t minimumBlock = 1;
    std::int32_t maximumBlock = 0;
    float sampleRateOption = 0.0f;
    std::vector<LV2_Options_Option> options;

    LV2_Feature mapFeature{ LV2_URID__map, &mapFeatureData };
    LV2_Feature unmapFeature{ LV2_URID__unmap, &unmapFeatureData };
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;

    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> inputBuffers, outputBuffers;
    std::vector<float> controlValues;
    int freeWheelingPort = -1;
    AtomBuffer atomIn, atomOut;
    std::vector<std::pair<LV2_URID, float>> pendingParameters;
    LV2_Atom_Forge forge{};

    // Also runs when the constructor of Lv2Host throws, hence the null checks. The instance goes
    // before the world it was made from.
    ~State()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        if (world != nullptr)
            lilv_world_free (world);
    }

    // Rebuilds the input sequence from the start of the buffer for each block. With nothing
    // pending, the result is a valid empty sequence, which the plug-in still needs to find there.
    void writeInputEvents()
    {
        lv2_atom_forge_set_buffer (&forge,
                                   reinterpret_cast<std::uint8_t*> (atomIn.words.data()),
                                   atomBufferBytes);
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        for (const auto& [property, value] : pendingParameters)
        {
            LV2_Atom_Forge_Frame objectFrame;
            // Frame 0 puts the change at the first sample of the block. Each event is a patch:Set
            // object with two keys, the property's URID and the float value.
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objectFrame, 0, uridMap.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, uridMap.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, uridMap.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            // Closes the object, so that the next event is counted to the sequence and not to this
            // object.
            lv2_atom_forge_pop (&forge, &objectFrame);
        }

        lv2_atom_forge_pop (&forge, &sequenceFrame);
        // Each queued value is sent once; the following blocks carry none of it.
        pendingParameters.clear();
    }

    // By LV2 convention the host announces the room in an output atom port as a Chunk of that
    // size: 65536 - 8 header bytes = 65528. The plug-in overwrites this header when it runs, so it
    // has to be set again before every run.
    void clearOutputEvents()
    {
        auto* sequence = atomOut.sequence();
        sequence->atom.type = uridMap.map (LV2_ATOM__Chunk);
        sequence->atom.size = static_cast<std::uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    }
};

Lv2Host::Lv2Host (const std::string& lv2Path,
                  const std::string& pluginUri,
                  double sampleRate,
                  int maximumBlockSize)
    : state (std::make_unique<State>())
{
    auto& s = *state;
    s.world = lilv_world_new();
    const Node path (lilv_new_string (s.world, lv2Path.c_str()));
    // The path has to be set before lilv_world_load_all, which searches it.
    lilv_world_set_option (s.world, LILV_OPTION_LV2_PATH, path.node);
    lilv_world_load_all (s.world);

    const Node uri (lilv_new_uri (s.world, pluginUri.c_str()));
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (s.world), uri.node);

    if (plugin == nullptr)
        throw std::runtime_error ("no LV2 plug-in " + pluginUri + " in " + lv2Path);

    s.maximumBlock = maximumBlockSize;
    s.sampleRateOption = static_cast<float> (sampleRate);
    const auto intType = s.uridMap.map (LV2_ATOM__Int);
    // Each option holds a pointer to a field of State, not a value, so the fields are filled
    // first. The entry with key 0 and a null value ends the list.
    s.options = {
        { LV2_OPTIONS_INSTANCE,
          0,
          s.uridMap.map (LV2_BUF_SIZE__minBlockLength),
          sizeof (std::int32_t),
          intType,
          &s.minimumBlock },
        { LV2_OPTIONS_INSTANCE,
          0,
          s.uridMap.map (LV2_BUF_SIZE__maxBlockLength),
          sizeof (std::int32_t),
          intType,
          &s.maximumBlock },
        { LV2_OPTIONS_INSTANCE,
          0,
          s.uridMap.map (LV2_PARAMETERS__sampleRate),
          sizeof (float),
          s.uridMap.map (LV2_ATOM__Float),
          &s.sampleRateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // The address is taken only now, after the vector has its contents; adding an option later
    // could move them and leave the feature pointing at freed memory.
    s.optionsFeature.data = s.options.data();
    // A null pointer ends the feature list.
    s.features = { &s.mapFeature, &s.unmapFeature, &s.optionsFeature, &s.boundedFeature, nullptr };
    lv2_atom_forge_init (&s.forge, &s.mapFeatureData);

    s.instance = lilv_plugin_instantiate (plugin, sampleRate, s.features.data());

    if (s.instance == nullptr)
        throw std::runtime_error ("the LV2 plug-in did not instantiate");

    const Node audioClass (lilv_new_uri (s.world, LV2_CORE__AudioPort));
    const Node controlClass (lilv_new_uri (s.world, LV2_CORE__ControlPort));
    const Node atomClass (lilv_new_uri (s.world, LV2_ATOM__AtomPort));
    const Node inputClass (lilv_new_uri (s.world, LV2_CORE__InputPort));

    const auto portCount = lilv_plugin_get_num_ports (plugin);
    // One value per port of any kind, so a port's index is also its index here. The size is
    // settled before the loop, because the plug-in is given the addresses of single elements.
    s.controlValues.resize (portCount);
    std::vector<int> audioInputPorts, audioOutputPorts;

    for (std::uint32_t index = 0; index < portCount; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass.node);

        // Audio ports are only collected here. Their buffers can be made once the number of ports
        // in each direction is known.
        if (lilv_port_is_a (plugin, port, audioClass.node))
        {
            (isInput ? audioInputPorts : audioOutputPorts).push_back (static_cast<int> (index));
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            // Atom ports of one direction share one buffer.
            lilv_instance_connect_port (s.instance,
                                        index,
                                        isInput ? s.atomIn.words.data() : s.atomOut.words.data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            LilvNode* defaultValue = nullptr;
            // A control port starts at the default that the plug-in declares, or at 0 where it
            // declares none.
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            s.controlValues[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);

            const auto* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

            // Remembered for setFreeWheeling; without such a port the index stays -1.
            if (std::strcmp (symbol, "freeWheeling") == 0)
                s.freeWheelingPort = static_cast<int> (index);

            lilv_instance_connect_port (s.instance, index, &s.controlValues[index]);
        }
    }

    const auto bufferSize = static_cast<size_t> (maximumBlockSize);
    // All buffers are made at full block size before any is connected, and process never resizes
    // them.
    s.inputBuffers.assign (audioInputPorts.size(), std::vector<float> (bufferSize));
    s.outputBuffers.assign (audioOutputPorts.size(), std::vector<float> (bufferSize));

    for (size_t i = 0; i < audioInputPorts.size(); ++i)
        lilv_instance_connect_port (s.instance,
                                    static_cast<std::uint32_t> (audioInputPorts[i]),
                                    s.inputBuffers[i].data());

    for (size_t i = 0; i < audioOutputPorts.size(); ++i)
        lilv_instance_connect_port (s.instance,
                                    static_cast<std::uint32_t> (audioOutputPorts[i]),
                                    s.outputBuffers[i].data());

    // Activation comes last, when the ports sorted above have their buffers.
    lilv_instance_activate (s.instance);
}

Lv2Host::~Lv2Host() = default;

int Lv2Host::numAudioInputs() const
{
    return static_cast<int> (state->inputBuffers.size());
}

int Lv2Host::numAudioOutputs() const
{
    return static_cast<int> (state->outputBuffers.size());
}

// Takes effect at the next run, when the plug-in reads the connected value.
void Lv2Host::setFreeWheeling (bool on)
{
    if (state->freeWheelingPort < 0)
        throw std::runtime_error ("the plug-in has no freeWheeling port");

    state->controlValues[static_cast<size_t> (state->freeWheelingPort)] = on ? 1.0f : 0.0f;
}

// Values for the same parameter are not merged: both are sent in the order of the calls.
void Lv2Host::setParameter (const std::string& parameterUri, float value)
{
    state->pendingParameters.emplace_back (state->uridMap.map (parameterUri.c_str()), value);
}

void Lv2Host::process (std::vector<std::vector<float>>& channels, int blockSize)
{
    auto& s = *state;

    // Processing in place needs as many outputs as inputs, and one channel for each.
    if (channels.size() != s.inputBuffers.size() || s.inputBuffers.size() != s.outputBuffers.size())
        throw std::invalid_argument ("the channel count does not match the plug-in's audio ports");

    if (blockSize < 1 || blockSize > s.maximumBlock)
        throw std::invalid_argument ("block size outside the bounds given to the plug-in");

    // The first channel sets the length for all, so the others must be at least as long. With no
    // samples no block runs, and queued parameters stay queued.
    const auto total = channels.empty() ? size_t{ 0 } : channels[0].size();

    for (size_t start = 0; start < total; start += static_cast<size_t> (blockSize))
    {
        // The last block takes what is left: 1000 samples in blocks of 512 run as 512 and 488.
        const auto length = std::min (static_cast<size_t> (blockSize), total - start);

        for (size_t c = 0; c < channels.size(); ++c)
            std::copy_n (channels[c].begin() + static_cast<std::ptrdiff_t> (start),
                         length,
                         s.inputBuffers[c].begin());

        // Both event buffers must be ready before the run. Queued parameters go out with the first
        // block only.
        s.writeInputEvents();
        s.clearOutputEvents();
        lilv_instance_run (s.instance, static_cast<std::uint32_t> (length));

        // Only the samples of this block are copied back; after a short block the rest of the
        // buffer is stale.
        for (size_t c = 0; c < channels.size(); ++c)
            std::copy_n (s.outputBuffers[c].begin(),
                         length,
                         channels[c].begin() + static_cast<std::ptrdiff_t> (start));
    }
}

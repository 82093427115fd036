/*
 * Records the parameter edits a plug-in reports through the VST3 component handler interface, as
 * lines of text in order of arrival. Each edit call appends one line under the lock that also
 * guards the reference count, and readers get copies, so they can examine the log while further
 * edits come in.
 */
#include "GestureRecorder.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace
{
    bool isInterface (const Steinberg::TUID asked, const Steinberg::TUID known)
    {
        return std::memcmp (asked, known, sizeof (Steinberg::TUID)) == 0;
    }
} // namespace

Steinberg::tresult PLUGIN_API GestureRecorder::queryInterface (const Steinberg::TUID interfaceId,
                                                               void** object)
{
    if (isInterface (interfaceId, Steinberg::FUnknown_iid)
        || isInterface (interfaceId, Steinberg::Vst::IComponentHandler_iid))
    {
        // Called without holding the lock, since addRef takes it itself. The reference belongs to
        // the caller, who must release it.
        addRef();
        *object = static_cast<Steinberg::Vst::IComponentHandler*> (this);
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API GestureRecorder::addRef()
{
    const std::scoped_lock hold (lock);
    return static_cast<Steinberg::uint32> (++references);
}

Steinberg::uint32 PLUGIN_API GestureRecorder::release()
{
    const std::scoped_lock hold (lock);
    // Only counts: the object is not deleted at 0, so its creator decides how long it lives.
    return static_cast<Steinberg::uint32> (--references);
}

Steinberg::tresult PLUGIN_API GestureRecorder::beginEdit (Steinberg::Vst::ParamID id)
{
    const std::scoped_lock hold (lock);
    log.push_back ("begin " + std::to_string (id));
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API GestureRecorder::performEdit (Steinberg::Vst::ParamID id,
                                                            Steinberg::Vst::ParamValue value)
{
    std::ostringstream text;
    // Four significant digits, not decimals: 0.123456 is logged as 0.1235.
    text << "perform " << id << ' ' << std::setprecision (4) << value;
    const std::scoped_lock hold (lock);
    log.push_back (text.str());
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API GestureRecorder::endEdit (Steinberg::Vst::ParamID id)
{
    const std::scoped_lock hold (lock);
    log.push_back ("end " + std::to_string (id));
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API GestureRecorder::restartComponent (Steinberg::int32)
{
    return Steinberg::kResultOk;
}

std::vector<std::string> GestureRecorder::events() const
{
    const std::scoped_lock hold (lock);
    return log;
}

// Shortens a run of consecutive performs on one parameter to its last. "begin 3", "perform 3 0.1",
// "perform 3 0.2", "end 3" keeps only the second perform.
std::vector<std::string> GestureRecorder::folded() const
{
    std::vector<std::string> result;
    const auto samePerform = [] (const std::string& a, const std::string& b)
    {
        // Cutting at the last space drops the value, leaving "perform 3" to compare, so performs
        // on different parameters stay apart.
        return a.rfind ("perform", 0) == 0 && b.rfind ("perform", 0) == 0
               && a.substr (0, a.rfind (' ')) == b.substr (0, b.rfind (' '));
    };

    for (const auto& event : events())
    {
        if (! result.empty() && samePerform (result.back(), event))
            result.back() = event;
        else
            result.push_back (event);
    }

    return result;
}

void GestureRecorder::clear()
{
    // Empties the log only; the reference count carries on.
    const std::scoped_lock hold (lock);
    log.clear();
}

int GestureRecorder::heldReferences() const
{
    const std::scoped_lock hold (lock);
    return references - 1;
}

/*
 * Gives each band of a curve a focusable child component that a screen reader can announce and the
 * keyboard can edit. No curve is kept here: a key edit reads a copy through readCurve, changes it
 * and passes it to edit, which hands it to the owner, reports the selection and calls refresh.
 * Since refresh reads the curve again, the items show what the owner kept, not what was sent.
 * Items and bands are matched by index alone, so focus moves to a band only after refresh has run.
 */
#include "curves/BandList.h"

#include "curves/BandEdits.h"
#include "editor/KeyboardFocus.h"
#include "editor/TextHelpers.h"
#include "settings/UserSettings.h"

#include <cmath>

namespace
{
    juce::String text (const char* spanish, const char* english)
    {
        return UserSettings::shared().pick (spanish, english);
    }

    // Any type other than bell and lowShelf reads as a high shelf, the same fallback designBand
    // and writeCurveText use.
    juce::String typeName (std::int32_t type)
    {
        switch (type)
        {
            case vigila::bell:
                return text ("Campana", "Bell");
            case vigila::lowShelf:
                return text ("Shelf graves", "Low shelf");
            default:
                return text ("Shelf agudos", "High shelf");
        }
    }

    bool isQUp (const juce::KeyPress& key)
    {
        // The typed character is tested, not the key, so '+' works wherever the keyboard layout
        // puts it.
        return key.getTextCharacter() == '+' || key.isKeyCode (juce::KeyPress::numberPadAdd);
    }

    bool isQDown (const juce::KeyPress& key)
    {
        return key.getTextCharacter() == '-' || key.getTextCharacter() == 0x2212
               || key.isKeyCode (juce::KeyPress::numberPadSubtract);
    }
} // namespace

// One band of the list: its text for screen readers, its place for the focus outline.
class BandList::Item : public juce::Component
{
public:
    Item (BandList& ownerList, int bandIndex)
        : list (ownerList)
        , band (bandIndex)
    {
        setInterceptsMouseClicks (false, false);
        ui::takeFocusFromKeysOnly (*this);
    }

    void setBand (const vigila::CurveBand& value)
    {
        const auto described = describeBand (band, value);

        // refresh calls this for every item after each edit; without the comparison a screen
        // reader would be notified of bands that did not change.
        if (described != getTitle())
        {
            setTitle (described);

            // The handler is null while the component is in no window.
            if (auto* handler = getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
        }
    }

    int getBand() const noexcept { return band; }

    void focusGained (FocusChangeType) override
    {
        if (list.onBandSelected)
            list.onBandSelected (band);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<juce::AccessibilityHandler> (
            *this,
            juce::AccessibilityRole::listItem,
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::focus,
                                                    [this] { grabKeyboardFocus(); }));
    }

private:
    BandList& list;
    // Fixed for the item's life: after a deletion the item stays and takes the text of the band
    // that moved into its index.
    const int band;
};

BandList::BandList()
{
    setInterceptsMouseClicks (false, false);
    ui::takeFocusFromKeysOnly (*this);
    // Its items are its own children for screen readers, not the window's.
    setFocusContainerType (FocusContainerType::focusContainer);
}

BandList::~BandList() = default;

vigila::Curve BandList::currentCurve() const
{
    return readCurve ? readCurve() : vigila::Curve{};
}

juce::String BandList::listTitle()
{
    return text ("Bandas de la curva", "Curve bands");
}

juce::String BandList::describeBand (int index, const vigila::CurveBand& band)
{
    auto described = text ("Banda ", "Band ") + juce::String (index + 1) + ": " + typeName (band.type) + ", "
                     + juce::String (juce::roundToInt (band.frequency)) + " Hz, "
                     + formatDecimal (band.gain, 1) + " dB, Q " + formatQ (band.q);

    if (! band.active)
        described << text (", apagada", ", off");

    return described;
}

void BandList::refresh()
{
    const auto curve = currentCurve();
    const auto count = curve.bands.size();

    setTitle (listTitle());

    // Items leave and join at the end only, so item i always stands for band i. Deleting band 1 of
    // 4 destroys item 3 and rewrites items 1 and 2, and item 1 keeps the focus.
    while (items.size() > count)
        items.pop_back();

    while (items.size() < count)
    {
        items.push_back (std::make_unique<Item> (*this, static_cast<int> (items.size())));
        addAndMakeVisible (*items.back());
    }

    for (size_t i = 0; i < count; ++i)
    {
        const auto& band = curve.bands[i];
        const auto point = pointOf ? pointOf (band) : juce::Point<float>();
        items[i]->setBand (band);
        items[i]->setBounds (juce::Rectangle<int> (itemSide, itemSide).withCentre (point.roundToInt()));
    }
}

std::vector<juce::Component*> BandList::focusOrder()
{
    std::vector<juce::Component*> order{ this };

    for (auto& item : items)
        order.push_back (item.get());

    return order;
}

int BandList::focusedBand() const
{
    for (const auto& item : items)
        if (item->hasKeyboardFocus (false))
            return item->getBand();

    return -1;
}

void BandList::edit (const vigila::Curve& curve, int bandToSelect)
{
    if (onCurveEdited)
        onCurveEdited (curve);

    // Comes after onCurveEdited because the index of an inserted band means nothing to the owner
    // until it has the new curve.
    if (onBandSelected)
        onBandSelected (bandToSelect);

    refresh();
}

void BandList::focusItem (int band)
{
    if (band >= 0 && band < static_cast<int> (items.size()))
        items[static_cast<size_t> (band)]->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// JUCE offers a key the focused item leaves unhandled to its parent, so the items' keys arrive
// here. Returning false passes the key further up.
bool BandList::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::insertKey))
        return insertBand();

    const int band = focusedBand();

    if (band < 0)
        return false;

    if (key.isKeyCode (juce::KeyPress::deleteKey))
        return deleteBand (band);

    return editBand (band, key);
}

bool BandList::editBand (int band, const juce::KeyPress& key)
{
    const bool left = key.isKeyCode (juce::KeyPress::leftKey),
               right = key.isKeyCode (juce::KeyPress::rightKey);
    const bool up = key.isKeyCode (juce::KeyPress::upKey), down = key.isKeyCode (juce::KeyPress::downKey);
    const bool qUp = isQUp (key), qDown = isQDown (key);

    // Leaves before onEditStarting, so an unrelated key never announces an edit.
    if (! (left || right || up || down || qUp || qDown))
        return false;

    if (onEditStarting)
        onEditStarting();

    auto curve = currentCurve();

    // The index dates from the last refresh and the curve was read just now, so it may have fewer
    // bands. The key is still consumed.
    if (band >= static_cast<int> (curve.bands.size()))
        return true;

    auto& edited = curve.bands[static_cast<size_t> (band)];

    if (left || right)
    {
        const double steps = right ? semitonesPerStep : -semitonesPerStep;
        // A ratio, so a step is the same musical interval at any pitch: 1000 Hz goes to about
        // 1059.5 Hz, and twelve steps double it.
        edited.frequency = vigila::bandEdits::keptFrequency (edited.frequency * std::exp2 (steps / 12.0));
    }
    else if (up || down)
        edited.gain = vigila::bandEdits::keptGain (edited.gain + (up ? gainStepDb : -gainStepDb));
    else
        edited.q = vigila::bandEdits::steppedQ (edited.q, qUp);

    edit (curve, band);
    return true;
}

bool BandList::insertBand()
{
    if (onEditStarting)
        onEditStarting();

    auto curve = currentCurve();

    // Taken even when full: Insert does nothing else here.
    if (curve.bands.size() >= static_cast<size_t> (vigila::maximumBands))
        return true;

    curve.bands.push_back (vigila::bandEdits::newBand (insertedFrequency, 0.0));
    const int added = static_cast<int> (curve.bands.size()) - 1;
    edit (curve, added);
    focusItem (added);
    return true;
}

bool BandList::deleteBand (int band)
{
    if (onEditStarting)
        onEditStarting();

    auto curve = currentCurve();

    if (band >= static_cast<int> (curve.bands.size()))
        return true;

    curve.bands.erase (curve.bands.begin() + band);
    // Signed, so that an emptied curve gives -1 below instead of wrapping round.
    const int remaining = static_cast<int> (curve.bands.size());
    // The focus stays where the band was: on the next band, else the last, else the list.
    const int next = std::min (band, remaining - 1);
    // With four bands, deleting index 3 gives min (3, 2) = 2 and deleting index 1 gives 1.
    // Deleting an only band gives min (0, -1) = -1, which tells the owner none is selected and
    // sends focusItem to the list itself.
    edit (curve, next);
    focusItem (next);
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> BandList::createAccessibilityHandler()
{
    // The spoken name is the title refresh last set, so a change of language is heard only after
    // another refresh.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::list);
}

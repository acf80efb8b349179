// The renderer state entry points as scripts call them on a started library:
// flag fields and their compare / notify / mirror rules, index slots,
// vectors, layers and references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "library/change_count_test_support.h"
#include "library/layer_table_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/entities/renderer_component.h"
#include "objects/entities/renderer_record_table.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Given to both the allocation and the constructor of the objects made here, so the two agree.
constexpr uint16_t kLabel = 58;

// A renderer that records what its sorting hook was told.
class SortingProbe : public RendererComponent {
public:
    explicit SortingProbe(uint16_t label) : RendererComponent(label) {}
    // The reason is noted first and then passed to the base class, so the renderer still does its
    // ordinary work and the tests can check notifications alongside the hook.
    void OnSortingChanged(int32_t reason) override {
        sortingCalls.push_back(reason);
        RendererComponent::OnSortingChanged(reason);
    }
    // These overrides only add a letter and do not call the base, so the string shows which
    // operations were reached, how often and in what order.
    void VirtualA() override { forwarded += "A"; }
    void VirtualB() override { forwarded += "B"; }
    void VirtualC() override { forwarded += "C"; }
    void VirtualD() override { forwarded += "D"; }
    void VirtualE() override { forwarded += "E"; }
    void VirtualF(bool flag) override { forwarded += flag ? "F1" : "F0"; }
    std::vector<int32_t> sortingCalls;
    std::string forwarded;  // the forwarded operations, in call order
};

// The record's flag byte and state word when the change notification ran.
struct Seen {
    uint8_t recordFlags = 0;
    uint32_t recordState = 0;
};
Seen g_seen;
// The callback ignores its argument, so it finds the renderer to look at through this pointer.
const RendererComponent* g_watched = nullptr;

// Runs while the notification is being sent, which lets a test see whether the record was written
// before or after it. For a renderer without a record g_seen keeps its previous contents.
void RecordAtNotification(void*) {
    if (const RendererRecord* record = RendererRecordTable_Get(g_watched->recordIndex)) {
        g_seen.recordFlags = record->flags;
        g_seen.recordState = record->stateWord;
    }
}

class RendererStateCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        renderer = new (MemoryLabel_Allocate(sizeof(SortingProbe), alignof(SortingProbe), kLabel, __FILE__,
                                             __LINE__)) SortingProbe(kLabel);
        Object_RegisterNewInstance(renderer);
        changes.emplace(Object_ClassIndex(renderer), &RecordAtNotification);
        // Must be set before anything notifies, because the callback follows the pointer without
        // checking it.
        g_watched = renderer;
        g_seen = {};
    }
    void TearDown() override {
        changes.reset();  // before the renderer the notification reads goes
        // Runs for every test, including those that never registered the renderer, and comes
        // before the destruction so that no record outlives it.
        RendererComponent_Unregister(renderer);
        Object_Destroy(renderer);
        // The helper objects go after the renderer, whose references may still name them.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    EngineObject* NewObject() { return NewEngineObject<RendererComponent>(made, kLabel); }
    // Returns the notifications since the last call and starts again from zero. Some tests call it
    // just to discard what their preparation caused.
    int Notified() { return changes->Take(); }
    std::u16string LayerName() {
        // A null pointer with length -1 is no valid text, so a call that fills in nothing cannot
        // be mistaken for one that answers an empty name.
        ScriptStringView out{nullptr, -1};
        Call<void>("Renderer_GetLayerName", static_cast<RendererComponent*>(renderer), &out);
        std::u16string text(out.data, static_cast<size_t>(out.length));
        // An empty name is the shared constant and must not be released. Any other text was
        // allocated for the caller and is freed here, after its characters have been copied.
        if (out.data != EmptyUtf16Text) MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);
        return text;
    }

    SortingProbe* renderer = nullptr;
    std::vector<EngineObject*> made;
    std::optional<ScopedChangeCounter> changes;
};

TEST_F(RendererStateCallsTest, FlagFieldsReplaceTheirBitsByTheirOwnCompareAndNotifyRules) {
    RendererComponent* r = renderer;
    const struct {
        const char* setter;
        const char* getter;
        uint32_t before;
        uint32_t argument;
        uint32_t after;
        uint32_t readBack;
        int notifications;
    } kCases[] = {
        // No compare: notified even when the bits already hold the value.
        {"Renderer_SetFieldP", "Renderer_GetFieldP", 0xFFFFFFFFu, 6, 0xFFFFFBFFu, 2, 1},
        {"Renderer_SetFieldQ", "Renderer_GetFieldQ", 0x00008000u, 9, 0x00008000u, 1, 1},
        {"Renderer_SetProbeMode", "Renderer_GetProbeMode", 0, 3, 0x6000u, 3, 1},
        {"Renderer_SetFlagH", "Renderer_GetFlagH", 0x100u, 1, 0x100u, 1, 1},
        // Compare on the whole argument: 9 differs from a stored 1, and the
        // low three bits (1) are stored.
        {"Renderer_SetFieldS", "Renderer_GetFieldS", 0x00400000u, 9, 0x00400000u, 1, 1},
        {"Renderer_SetFieldS", "Renderer_GetFieldS", 0x00400000u, 1, 0x00400000u, 1, 0},
        {"Renderer_SetFlagU", "Renderer_GetFlagU", 0, 1, 0x200000u, 1, 1},
        {"Renderer_SetFlagU", "Renderer_GetFlagU", 0x200000u, 7, 0x200000u, 1, 0},
        {"Renderer_SetFlagX", "Renderer_GetFlagX", 0xFFFFFFFFu, 0, 0xBFFFFFFFu, 0, 1},
        {"Renderer_SetFlagW", "Renderer_GetFlagW", 0, 0x80, 0x80000000u, 1, 1},
        // Stored only.
        {"Renderer_SetFlagY", "Renderer_GetFlagY", 0, 1, 0x8000000u, 1, 0},
        {"Renderer_SetFlagY", "Renderer_GetFlagY", 0x8000000u, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.argument));
        // Written directly, so each case starts from its own word whatever the previous one left.
        r->rendererFlags = c.before;
        Notified();
        // The name picks the argument type: entry points with Flag in it take a byte and answer a
        // bool, the others, the probe mode included, take and answer 32 bits.
        if (std::string(c.getter).find("Flag") != std::string::npos)
            Call<void>(c.setter, r, static_cast<uint8_t>(c.argument));
        else
            Call<void>(c.setter, r, c.argument);
        EXPECT_EQ(r->rendererFlags, c.after);
        EXPECT_EQ(Notified(), c.notifications);
        if (std::string(c.getter).find("Flag") != std::string::npos)
            EXPECT_EQ(Call<bool>(c.getter, r), c.readBack != 0);
        else
            EXPECT_EQ(Call<uint32_t>(c.getter, r), c.readBack);
    }
    // With a single bit set in the whole word, the A query answers true and the B query false, so
    // the two overrides do not share a bit.
    r->rendererFlags = kRendererBoundsAOverride;
    EXPECT_TRUE(Call<bool>("Renderer_HasBoundsAOverride", r));
    EXPECT_FALSE(Call<bool>("Renderer_HasBoundsBOverride", r));
}

TEST_F(RendererStateCallsTest, RegisteredRenderersMirrorFieldsIntoTheirRecordInTheirOwnOrder) {
    RendererComponent* r = renderer;
    // Unregistered: the fields change, no record does.
    Call<void>("Renderer_SetFlagZ", r, uint8_t{0});
    Call<void>("Renderer_SetSwitchC", r, uint8_t{1});
    EXPECT_TRUE(Call<bool>("Renderer_GetSwitchC", r));
    EXPECT_FALSE(Call<bool>("Renderer_GetFlagZ", r));

    // From here on the renderer has a record, and recordIndex leads to it. The pointer is kept for
    // the rest of the test to look at the mirrored bits.
    RendererComponent_Register(r);
    RendererRecord* record = RendererRecordTable_Get(r->recordIndex);
    ASSERT_NE(record, nullptr);
    record->stateWord = 0x5555AAAAu;  // bits 30..31 hold 1
    // The bits that switch C and flag Z write start clear and the upper four start set, so both a
    // missing write and a write that is too wide can be seen.
    record->flags = 0xF0;
    Notified();
    Call<void>("Renderer_SetRecordStateField", r, 2u);
    // The field fills the top two bits: 01 becomes 10, which turns the leading 5 into 9, and then
    // 11, which turns it into D. The lower 30 bits stay as planted.
    EXPECT_EQ(record->stateWord, 0x9555AAAAu);
    EXPECT_EQ(Call<uint32_t>("Renderer_GetRecordStateField", r), 2u);
    Call<void>("Renderer_SetRecordStateField", r, 3u);
    EXPECT_EQ(record->stateWord, 0xD555AAAAu);
    EXPECT_EQ(Notified(), 2);

    // The switch writes the record before notifying, flag Z after.
    Call<void>("Renderer_SetSwitchC", r, uint8_t{0});
    // The switch was turned on before registration, so 0 is a real change. Its record bit was
    // already clear, and the flags read 0xF0 during the notification.
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(g_seen.recordFlags, 0xF0);
    Call<void>("Renderer_SetSwitchC", r, uint8_t{0x20});
    // Argument 0x20 counts as on and sets bit 2. The callback already sees 0xF4, so the record was
    // written before the notification went out.
    EXPECT_EQ(g_seen.recordFlags, 0xF4);
    EXPECT_EQ(Notified(), 1);
    Call<void>("Renderer_SetSwitchC", r, uint8_t{1});  // unchanged: nothing
    EXPECT_EQ(Notified(), 0);
    Call<void>("Renderer_SetFlagZ", r, uint8_t{1});
    // During the notification the record still reads 0xF4; bit 0 of flag Z appears only
    // afterwards, making 0xF5.
    EXPECT_EQ(g_seen.recordFlags, 0xF4);
    EXPECT_EQ(record->flags, 0xF5);
    Call<void>("Renderer_SetFlagZ", r, uint8_t{1});
    // Flag Z does not compare: setting it to the value it already has notifies a second time.
    EXPECT_EQ(Notified(), 2);

    EXPECT_TRUE(Call<bool>("Renderer_IsActiveInScene", r) == ((r->rendererFlags & kRendererFlagL) != 0));
    // With flag L cleared the answer depends on rendererFlags2 alone, where the bit of value 4
    // makes the renderer active and the bit of value 1 does not.
    r->rendererFlags &= ~kRendererFlagL;
    r->rendererFlags2 = 4;
    EXPECT_TRUE(Call<bool>("Renderer_IsActiveInScene", r));
    r->rendererFlags2 = 1;
    EXPECT_FALSE(Call<bool>("Renderer_IsActiveInScene", r));
}

TEST_F(RendererStateCallsTest, IndexSlotsClampToNoneAndLogOnlyRealOverflow) {
    RendererComponent* r = renderer;
    const struct {
        int32_t value;
        int32_t readBack;
        size_t logs;
    } kCases[] = {{5, 5, 0}, {-1, -1, 0}, {70000, -1, 1}, {-5, -1, 1}, {65535, -1, 0}, {0, 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        LogCapture log;
        Call<void>("Renderer_SetIndex", r, 1, c.value);
        EXPECT_EQ(Call<int32_t>("Renderer_GetIndex", r, 1), c.readBack);
        ASSERT_EQ(log.Count(), c.logs);
        if (c.logs != 0) {
            EXPECT_EQ(log.Entries()[0].line, 107);
        }
    }
    // Storing what is there already does not notify; an index past the pair
    // names nothing.
    Call<void>("Renderer_SetIndex", r, 0, 9);
    Notified();
    Call<void>("Renderer_SetIndex", r, 0, 9);
    EXPECT_EQ(Notified(), 0);
    // Index 2 is dropped without disturbing the pair: slot 0 still reads 9, and reading index 2
    // answers none.
    Call<void>("Renderer_SetIndex", r, 2, 3);
    EXPECT_EQ(Call<int32_t>("Renderer_GetIndex", r, 2), -1);
    EXPECT_EQ(Call<int32_t>("Renderer_GetIndex", r, 0), 9);
}

TEST_F(RendererStateCallsTest, VectorZeroWarnsWhileASubrangeIsSetEvenWhenUnchanged) {
    RendererComponent* r = renderer;
    const float values[4] = {1, 2, 3, 4};
    Call<void>("Renderer_SetVector0", r, values);
    EXPECT_EQ(Notified(), 1);
    Call<void>("Renderer_SetSubrange", r, uint16_t{2}, uint16_t{3});
    EXPECT_TRUE(Call<bool>("Renderer_HasSubrange", r));
    EXPECT_EQ(Notified(), 0);
    {
        LogCapture log;
        // The values equal the stored ones, so nothing is notified, yet the warning appears. It
        // therefore does not depend on the comparison.
        Call<void>("Renderer_SetVector0", r, values);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 1040);
        EXPECT_EQ(log.Entries()[0].instanceId, r->instanceId);
        EXPECT_EQ(Notified(), 0);
    }
    // NaN never equals itself, so storing the same vector twice counts as two changes. This holds
    // as long as the elements are compared as floats and not as bytes.
    const float withNan[4] = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
    Call<void>("Renderer_SetVectorAt", r, withNan, 1);
    Call<void>("Renderer_SetVectorAt", r, withNan, 1);
    EXPECT_EQ(Notified(), 2);
    Call<void>("Renderer_SetVectorAt", r, values, 2);  // no such element
    EXPECT_EQ(Notified(), 0);
    float out[4] = {};
    Call<void>("Renderer_GetVector", r, 0, out);
    EXPECT_EQ(out[3], 4.0f);
}

TEST_F(RendererStateCallsTest, LayersAreSetByNameOrIdRelativeToTheDefaultEntry) {
    // The last argument is the position of the Default entry. Stored values are distances from it:
    // Water at position 6 becomes 4, and Sky at position 0 becomes -2.
    ScopedLayerTable table({{"Sky", 31}, {"Far", 32}, {"Default", 0}, {"A", 33}, {"B", 34}, {"C", 35},
                            {"Water", 36}},
                           2);
    RendererComponent* r = renderer;
    const std::u16string water = u"Water";
    ScriptStringView view = View(water);
    Call<void>("Renderer_SetLayerByName", r, &view);
    EXPECT_EQ(r->sortValueHigh, 4);
    EXPECT_EQ(renderer->sortingCalls, std::vector<int32_t>{0});
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Call<int32_t>("Renderer_GetLayerId", r), 36);
    EXPECT_EQ(LayerName(), u"Water");

    Call<void>("Renderer_SetLayerIdEntry", r, 31);
    EXPECT_EQ(r->sortValueHigh, -2);
    EXPECT_EQ(LayerName(), u"Sky");
    {
        LogCapture log;
        // No entry has this id. Unlike an unknown name, which selects the default layer, it is
        // reported and leaves the stored value alone.
        Call<void>("Renderer_SetLayerIdEntry", r, 99);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 984);
        EXPECT_EQ(r->sortValueHigh, -2);
    }
    // An unknown name is the default layer.
    const std::u16string lower = u"water";
    view = View(lower);
    Call<void>("Renderer_SetLayerByName", r, &view);
    EXPECT_EQ(r->sortValueHigh, 0);
    EXPECT_EQ(Call<int32_t>("Renderer_GetLayerId", r), 0);
    // Distance 40 means position 42, past the seven entries. The id falls back to 0, but the name
    // says that no such layer exists.
    r->sortValueHigh = 40;
    EXPECT_EQ(Call<int32_t>("Renderer_GetLayerId", r), 0);
    EXPECT_EQ(LayerName(), u"<unknown layer>");

    // The order within the layer compares and stores its low 16 bits only.
    renderer->sortingCalls.clear();
    Notified();
    Call<void>("Renderer_SetLayerOrder", r, -3);
    EXPECT_EQ(Call<int32_t>("Renderer_GetLayerOrder", r), -3);
    // The low half is 0xFFFD, which is -3 as a signed 16-bit number, so this equals the stored
    // order. Neither the hook nor the notification runs a second time.
    Call<void>("Renderer_SetLayerOrder", r, static_cast<int32_t>(0x7FFDFFFD));  // same low half
    EXPECT_EQ(Call<int32_t>("Renderer_GetLayerOrder", r), -3);
    EXPECT_EQ(renderer->sortingCalls, std::vector<int32_t>{0});
    EXPECT_EQ(Notified(), 1);
}

TEST_F(RendererStateCallsTest, ReferencesStoreIdsAndTheAnchorIsWatchedAgainEvenWhenTheSame) {
    // Static because the hooks are captureless lambdas and can reach only such a variable. It is
    // cleared at once, since it would keep its entries if the test ran again in the same process.
    static std::vector<std::string> watch;
    watch.clear();
    ScopedHooks<RendererWatchHooks> watchSwap(
        g_rendererWatchHooks, {[](const uint32_t* id) { watch.push_back("+" + std::to_string(*id)); },
                               [](const uint32_t* id) { watch.push_back("-" + std::to_string(*id)); }});
    RendererComponent* r = renderer;
    EngineObject* a = NewObject();
    EngineObject* b = NewObject();

    Call<void>("Renderer_SetAnchor", r, a);  // not registered: not watched
    EXPECT_TRUE(watch.empty());
    RendererComponent_Register(r);
    Call<void>("Renderer_SetAnchor", r, a);
    Call<void>("Renderer_SetAnchor", r, b);
    // Converted to unsigned first because the hooks receive the ids as uint32_t and print them so;
    // a negative id would otherwise give a different text.
    const std::string ia = std::to_string(static_cast<uint32_t>(a->instanceId));
    const std::string ib = std::to_string(static_cast<uint32_t>(b->instanceId));
    // Setting the same anchor still removes its watch and adds it again, and changing it removes
    // the old id before adding the new one. Registering on its own leaves no entry.
    EXPECT_EQ(watch, (std::vector<std::string>{"-" + ia, "+" + ia, "-" + ia, "+" + ib}));
    // One for each of the three anchor calls, including the one before registration and the one
    // that repeated the same object.
    EXPECT_EQ(Notified(), 3);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetAnchor", r)), b);

    Call<void>("Renderer_SetTransformOverride", r, a);
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetTransformOverride", r)), a);
    Call<void>("Renderer_SetReferenceC", r, b);
    Call<void>("Renderer_SetReferenceC", r, b);
    // Reference C does not compare either, so storing the same object twice notifies twice, while
    // the transform override above stays silent.
    EXPECT_EQ(Notified(), 2);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetReferenceC", r)), b);
    Call<void>("Renderer_SetReferenceC", r, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("Renderer_GetReferenceC", r), nullptr);
    Call<void>("Renderer_SetAnchor", r, static_cast<EngineObject*>(nullptr));
    // Clearing the anchor goes through the same steps, so the empty reference is watched under id
    // 0.
    EXPECT_EQ(watch.back(), "+0");
}

TEST_F(RendererStateCallsTest, FirstGroupEntryMembership) {
    RendererComponent* r = renderer;
    // A renderer without a group counts as belonging to the first entry, whereas one with an empty
    // group does not.
    EXPECT_TRUE(Call<bool>("Renderer_IsInFirstGroupEntry", r));
    RendererMemberGroup group;
    r->rendererGroup = &group;
    EXPECT_FALSE(Call<bool>("Renderer_IsInFirstGroupEntry", r));
    // The renderer's id is only in the second list and its neighbour's in the first, so a search
    // through all lists would wrongly answer true here.
    group.idLists = {{r->instanceId + 1}, {r->instanceId}};
    EXPECT_FALSE(Call<bool>("Renderer_IsInFirstGroupEntry", r));
    group.idLists[0].push_back(r->instanceId);
    EXPECT_TRUE(Call<bool>("Renderer_IsInFirstGroupEntry", r));

    // The group's object is the one that keeps it, when one does.
    EXPECT_EQ(Call<ScriptObject*>("Renderer_GetGroupObject", r), nullptr);
    // Lives on the stack, so it is registered and unregistered by hand; Object_Destroy is for the
    // objects made in labelled memory.
    EngineObject keeper(kLabel);
    Object_RegisterNewInstance(&keeper);
    group.owner = &keeper;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetGroupObject", r)), &keeper);
    // The group is a local too, so the renderer must let go of it before the test ends and
    // teardown works on the renderer.
    r->rendererGroup = nullptr;
    EXPECT_EQ(Call<ScriptObject*>("Renderer_GetGroupObject", r), nullptr);
    Object_UnregisterInstance(&keeper);
}

// Each forwarder reaches its own operation of the concrete renderer; the
// flag arrives normalised. The slot-list operations have no work in the
// engine and leave the slots as they are.
TEST_F(RendererStateCallsTest, ForwardersReachTheConcreteRenderersOwnOperations) {
    auto* probe = static_cast<SortingProbe*>(renderer);
    for (const char* name : {"Renderer_ForwardA", "Renderer_ForwardB", "Renderer_ForwardC", "Renderer_ForwardD",
                             "Renderer_ForwardE"})
        Call<void>(name, renderer);
    Call<void>("Renderer_ForwardF", renderer, uint8_t{2});
    Call<void>("Renderer_ForwardF", renderer, uint8_t{0});
    // Passed as 32 bits whose low byte is 0. It arrives as false, so only that byte is looked at,
    // while the 2 above arrives as true.
    Call<void>("Renderer_ForwardF", renderer, uint32_t{0x100});
    EXPECT_EQ(probe->forwarded, "ABCDEF1F0F0");

    RendererComponent_SetMaterialCount(renderer, 2);
    // A marker in the last slot: 77 must still be there after all the slot operations, just as the
    // count must still be 2.
    RendererComponent_SetMaterialId(renderer, 1, 77);
    for (const char* name : {"Renderer_SlotOperationA", "Renderer_SlotOperationC", "Renderer_SlotOperationE"})
        EXPECT_EQ(Call<int32_t>(name, renderer, 1), 0) << name;
    for (const char* name : {"Renderer_SlotOperationB", "Renderer_SlotOperationD"})
        EXPECT_EQ(Call<int32_t>(name, renderer, 5, 1), 0) << name;
    EXPECT_EQ(Call<int32_t>("Renderer_GetSlotCount", renderer), 2);
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 1), 77);
}

TEST_F(RendererStateCallsTest, PlainFieldsNotifyExceptIntegerB) {
    RendererComponent* r = renderer;
    Call<void>("Renderer_SetShortValue", r, uint16_t{0xFFFE});
    Call<void>("Renderer_SetFloatValue", r, 2.5f);
    Call<void>("Renderer_SetIntegerA", r, -7);
    // Three setters with one notification each; integer B is then set separately so that its
    // silence can be seen on its own.
    EXPECT_EQ(Notified(), 3);
    Call<void>("Renderer_SetIntegerB", r, 11);
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(Call<uint16_t>("Renderer_GetShortValue", r), 0xFFFE);
    EXPECT_EQ(Call<float>("Renderer_GetFloatValue", r), 2.5f);
    EXPECT_EQ(Call<int32_t>("Renderer_GetIntegerA", r), -7);
    EXPECT_EQ(Call<int32_t>("Renderer_GetIntegerB", r), 11);
    // E and F have no setter call here. They are compared with the renderer's packedSortKey and
    // layerWord, converted to signed as the calls answer them.
    EXPECT_EQ(Call<int32_t>("Renderer_GetIntegerE", r), static_cast<int32_t>(r->packedSortKey));
    EXPECT_EQ(Call<int32_t>("Renderer_GetIntegerF", r), static_cast<int32_t>(r->layerWord));
}

}  // namespace
}  // namespace orrery

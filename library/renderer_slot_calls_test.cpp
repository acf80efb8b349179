// The renderer's bounds and matrices as scripts read them on a started
// library: from its owner's transform, or the default answers without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/property_block.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "math/vector_types.h"
#include "objects/entities/game_entity.h"
#include "components/weighted_renderer.h"
#include "objects/entities/renderer_component.h"
#include "render/probes/box_probe_component.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The same label goes to the allocation and to the constructor, so each renderer made here is told
// the label its own memory was taken under.
constexpr uint16_t kLabel = 58;

// Each test starts with one registered renderer that has no owner, which is the case where the
// default answers apply. A test that needs a transform sets the owner itself through PlacedEntity.
class RendererSlotCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Placement new into labelled memory instead of a plain new, because the renderer is given
        // back through Object_Destroy and not through delete.
        renderer = new (MemoryLabel_Allocate(sizeof(RendererComponent), alignof(RendererComponent), kLabel,
                                             __FILE__, __LINE__)) RendererComponent(kLabel);
        Object_RegisterNewInstance(renderer);
    }
    void TearDown() override {
        // The counter is a member, so without this reset it would live on past the renderer and
        // past the base teardown. It has to go first.
        counter.reset();
        // Done here as well as at the end of a test, because a failed ASSERT leaves the test body
        // early while teardown still runs.
        renderer->owner = nullptr;  // hung on one side only
        Object_Destroy(renderer);
        ScriptCallTest::TearDown();
    }
    // An entity made as scripts make one, placed at the position.
    GameEntity* PlacedEntity(Vector3f position) {
        // The script object comes first and GameEntity_CreateWithName then ties a native entity to
        // it, so ManagedToNativeObject can be asked only after that call. The member is
        // overwritten by a second call, so it names the entity placed last.
        entity = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GameEntity")));
        const std::u16string name = u"holder";
        const ScriptStringView view = View(name);
        Call<void>("GameEntity_CreateWithName", entity, &view);
        ScriptObject* transform = runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", entity));
        Call<void>("Transform_SetLocalPosition", transform, &position);
        return static_cast<GameEntity*>(ManagedToNativeObject(entity));
    }
    // Reads one of the matrix calls into sixteen floats prefilled with -7. No expectation in these
    // tests uses that value, so an element the call left unwritten shows up in the comparison.
    std::vector<float> Matrix(const char* call) {
        std::vector<float> m(16, -7.0f);
        Call<void>(call, renderer, m.data());
        return m;
    }

    // Notifications of the renderer's class from here on.
    ScopedChangeCounter& CountChanges() {
        // emplace drops the counter of an earlier call before it makes the new one, so counting
        // starts afresh. The returned reference is good until the next call or until teardown.
        counter.emplace(Object_ClassIndex(renderer));
        return *counter;
    }

    // Optional because the counter needs the renderer's class index, which can be asked only once
    // SetUp has made the renderer.
    std::optional<ScopedChangeCounter> counter;
    RendererComponent* renderer = nullptr;
    ScriptObject* entity = nullptr;
};

// Both calls run twice: on the ownerless renderer, where the log entry and the answer are checked,
// and on a null renderer, where only the answer is.
TEST_F(RendererSlotCallsTest, BoundsWithoutATransformAreLoggedAndAnswerTheDefaultRecord) {
    const struct {
        const char* call;
        // The expected line differs between the two calls, so an entry reported by the wrong one
        // of them fails even though the count is right.
        int32_t line;
    } kCases[] = {{"Renderer_GetBoundsA", 1142}, {"Renderer_GetBoundsB", 1134}};
    const float defaults[6] = {0, 0, 0, 0, 0, 0};
    for (const auto& c : kCases) {
        float out[6];
        // Four 0xFF bytes make a NaN, so a record that was never written cannot pass for the
        // zeros. The comparison is bytewise and would also tell -0 from 0.
        std::memset(out, 0xFF, sizeof out);
        // Captured anew for each case, so the count of one belongs to this call alone.
        LogCapture log;
        Call<void>(c.call, renderer, out);
        ASSERT_EQ(log.Count(), 1u) << c.call;
        EXPECT_EQ(log.Entries()[0].line, c.line);
        EXPECT_EQ(log.Entries()[0].instanceId, renderer->instanceId);
        EXPECT_EQ(std::memcmp(out, defaults, sizeof out), 0) << c.call;
        // Filled again because out holds the zeros of the first call and would match the defaults
        // even if the second call wrote nothing.
        std::memset(out, 0xFF, sizeof out);
        // The cast gives the argument its pointer type; a bare nullptr would be deduced as
        // std::nullptr_t.
        Call<void>(c.call, static_cast<RendererComponent*>(nullptr), out);
        EXPECT_EQ(std::memcmp(out, defaults, sizeof out), 0) << c.call;
    }
}

TEST_F(RendererSlotCallsTest, BoundsAndMatricesComeFromTheOwnersTransform) {
    renderer->owner = PlacedEntity({1, 2, 3});
    // All twelve values go into the renderer in one copy: the first six land in bounds[0], which
    // call A answers, and the last six in bounds[1], which call B answers. The rows differ, so
    // swapped blocks would be noticed.
    const float stored[2][6] = {{1, 2, 3, 0.5f, 0.5f, 0.5f}, {4, 5, 6, 1, 1, 1}};
    std::memcpy(renderer->bounds, stored, sizeof stored);
    {
        // The capture covers only the two bounds calls. No entry may appear, since the owner's
        // transform keeps them off the logged default path.
        LogCapture log;
        float a[6] = {}, b[6] = {};
        Call<void>("Renderer_GetBoundsA", renderer, a);
        Call<void>("Renderer_GetBoundsB", renderer, b);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(std::memcmp(a, renderer->bounds[0], sizeof a), 0);
        EXPECT_EQ(std::memcmp(b, renderer->bounds[1], sizeof b), 0);
    }
    const std::vector<float> toWorld = Matrix("Renderer_GetLocalToWorldMatrix");
    const std::vector<float> toLocal = Matrix("Renderer_GetWorldToLocalMatrix");
    // Elements 3, 7, 11 and 15 close the four groups of four. They must read 0, 0, 0, 1 in both
    // directions, as in any affine matrix whose translation sits at 12 to 14.
    for (const std::vector<float>* m : {&toWorld, &toLocal}) {
        EXPECT_EQ((*m)[3], 0.0f);
        EXPECT_EQ((*m)[7], 0.0f);
        EXPECT_EQ((*m)[11], 0.0f);
        EXPECT_EQ((*m)[15], 1.0f);
    }
    // The entity stands at (1, 2, 3) without rotation or scale, so the world matrix carries 1 and
    // 3 at elements 12 and 14, and the inverse carries the negated position, -1 and -2 at 12 and
    // 13.
    EXPECT_FLOAT_EQ(toWorld[12], 1.0f);
    EXPECT_FLOAT_EQ(toWorld[14], 3.0f);
    EXPECT_FLOAT_EQ(toLocal[12], -1.0f);
    EXPECT_FLOAT_EQ(toLocal[13], -2.0f);

    // Taking the owner away is enough to change the answer: nothing of the earlier translation may
    // linger. The comparison is exact, as the identity involves no rounding.
    renderer->owner = nullptr;
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Matrix("Renderer_GetLocalToWorldMatrix"), identity);
}

// The first float of the sheet's property, or -1 when it has none.
float FloatOf(const PropertySheet* sheet, int32_t id) {
    // The count is asked first so that a missing property can be told from a stored 0. The answer
    // -1 is free for that purpose because the tests store positive values only.
    if (PropertySheet_CountFloats(sheet, id) == 0) return -1.0f;
    float value = 0;
    PropertySheet_CopyFloats(&value, sheet, id);
    return value;
}

// In the copy tests the given sheet uses one of these ids and the out sheet starts with the other,
// so a copied value and a leftover one can be told apart.
constexpr int32_t kTint = 71, kScale = 72;

// The renderer keeps a private copy of the script's sheet and hands copies
// back; a null sheet drops its own without notifying, and reading a
// renderer without one empties the script's sheet.
TEST_F(RendererSlotCallsTest, TheRenderersOwnSheetIsCopiedInAndOut) {
    // Sheets as a script holds them: made for it, so they cross the call.
    PropertySheet given(kPropertyBlockLabel), out(kPropertyBlockLabel);
    PropertySheet_HandToScripts(&given);
    PropertySheet_HandToScripts(&out);
    PropertySheet_SetFloat(&given, kScale, 2.0f, 0);
    PropertySheet_SetFloat(&out, kTint, 5.0f, 0);
    // Started after the sheets are filled, so only the renderer calls below are counted. Take also
    // starts the count again: the 1 taken after the first call is not part of the 0 taken later.
    ScopedChangeCounter& changes = CountChanges();

    Call<void>("Renderer_SetPropertySheet", renderer, &given);
    EXPECT_EQ(changes.Take(), 1);
    ASSERT_NE(renderer->propertyBlock, nullptr);
    EXPECT_NE(renderer->propertyBlock, &given);
    PropertySheet_SetFloat(&given, kScale, 3.0f, 0);  // the renderer's copy stays
    // The out sheet held kTint 5 beforehand. The copy replaces the contents instead of merging
    // them, so kScale arrives as 2, not the later 3, and kTint is gone.
    Call<void>("Renderer_GetPropertySheet", renderer, &out);
    EXPECT_EQ(FloatOf(&out, kScale), 2.0f);
    EXPECT_EQ(FloatOf(&out, kTint), -1.0f);
    EXPECT_TRUE(Call<bool>("Renderer_HasPropertySheet", renderer));

    Call<void>("Renderer_SetPropertySheet", renderer, static_cast<PropertySheet*>(nullptr));
    EXPECT_EQ(changes.Take(), 0);
    EXPECT_EQ(renderer->propertyBlock, nullptr);
    EXPECT_FALSE(Call<bool>("Renderer_HasPropertySheet", renderer));
    // At this point out still holds the kScale 2 copied above, so the -1 read afterwards shows
    // that the call emptied it and did not simply skip it.
    const void* storage = out.data.data;
    Call<void>("Renderer_GetPropertySheet", renderer, &out);
    EXPECT_EQ(FloatOf(&out, kScale), -1.0f);
    EXPECT_EQ(out.data.data, storage) << "emptied in place, storage kept";
}

// A null sheet to copy into is the null-reference error, for the renderer's
// own sheet and a slot's alike.
TEST_F(RendererSlotCallsTest, ANullSheetToCopyIntoIsTheNullReferenceError) {
    // One slot makes index 0 valid, so the null sheet is the only reason the slot call can raise.
    RendererComponent_SetMaterialCount(renderer, 1);
    EXPECT_EQ(RaisedClass("Renderer_GetPropertySheet", renderer, static_cast<PropertySheet*>(nullptr)),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Renderer_GetSlotPropertySheet", renderer, static_cast<PropertySheet*>(nullptr), 0),
              "System.NullReferenceException");
}

// A sheet the script has released, or a record no sheet was made in, is
// the null-reference error whichever way it would be copied; the
// renderer's own sheet stays as it was.
TEST_F(RendererSlotCallsTest, AReleasedSheetIsRefusedAndTheRenderersOwnStays) {
    PropertySheet given(kPropertyBlockLabel);
    PropertySheet_HandToScripts(&given);
    PropertySheet_SetFloat(&given, kScale, 2.0f, 0);
    Call<void>("Renderer_SetPropertySheet", renderer, &given);
    // Kept to compare the pointer afterwards: a refused sheet must not lead to the renderer's
    // block being replaced or dropped.
    const RefCountedObject* own = renderer->propertyBlock;
    PropertySheet* released = Call<PropertySheet*>("PropertySheet_Create");
    // The value differs from the 2 in the renderer's own sheet, so a copy taken from the released
    // sheet would read as 7 at the end.
    PropertySheet_SetFloat(released, kScale, 7.0f, 0);
    Call<void>("PropertySheet_Release", released);
    // Raw zero bytes in which no PropertySheet was ever constructed. The alignas is needed because
    // the address is passed on as a PropertySheet pointer.
    alignas(PropertySheet) unsigned char zeroed[sizeof(PropertySheet)] = {};
    // Counting begins after the one accepted set above, so the refused calls in the loop must
    // leave it at 0.
    ScopedChangeCounter& changes = CountChanges();
    for (void* refused : {static_cast<void*>(released), static_cast<void*>(zeroed)}) {
        auto* sheet = static_cast<PropertySheet*>(refused);
        EXPECT_EQ(RaisedClass("Renderer_SetPropertySheet", renderer, static_cast<const PropertySheet*>(sheet)),
                  "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("Renderer_GetPropertySheet", renderer, sheet), "System.NullReferenceException");
    }
    EXPECT_EQ(changes.Take(), 0);
    EXPECT_EQ(renderer->propertyBlock, own);
    PropertySheet out(kPropertyBlockLabel);
    PropertySheet_HandToScripts(&out);
    Call<void>("Renderer_GetPropertySheet", renderer, &out);
    EXPECT_EQ(FloatOf(&out, kScale), 2.0f);
}

// Per-slot sheets: indices outside the slots are logged on their lines and
// change nothing; the list is sized on first use and emptied when its last
// sheet is cleared.
TEST_F(RendererSlotCallsTest, SlotSheetsByIndex) {
    RendererComponent_SetMaterialCount(renderer, 3);
    // Brings the list to length 0 while the renderer keeps its three slots, so that the first
    // accepted set can be seen to size it.
    LabeledArray_Resize(renderer->materialRefs, 0);  // no per-slot sheet yet
    PropertySheet given(kPropertyBlockLabel), out(kPropertyBlockLabel);
    PropertySheet_HandToScripts(&given);
    PropertySheet_HandToScripts(&out);
    PropertySheet_SetFloat(&given, kTint, 4.0f, 0);
    PropertySheet_SetFloat(&out, kScale, 9.0f, 0);
    ScopedChangeCounter& changes = CountChanges();

    struct Case {
        const char* entry;
        int32_t index;
        int32_t line;
    };
    // With three slots the valid indices are 0 to 2, so -1 and 3 are the nearest values outside on
    // either side.
    for (const Case& c : {Case{"Renderer_SetSlotPropertySheet", -1, 1106},
                          Case{"Renderer_SetSlotPropertySheet", 3, 1106},
                          Case{"Renderer_GetSlotPropertySheet", 3, 1122}}) {
        SCOPED_TRACE(c.index);
        LogCapture log;
        // The expected line also tells the setter from the getter: the setter is handed the filled
        // sheet, the getter the out sheet whose kScale 9 must survive.
        if (c.line == 1106)
            Call<void>(c.entry, renderer, &given, c.index);
        else
            Call<void>(c.entry, renderer, &out, c.index);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, c.line);
    }
    EXPECT_EQ(changes.Take(), 0);
    // Still empty, so the index is checked before the list is sized.
    EXPECT_EQ(renderer->materialRefs.count, 0u);
    EXPECT_EQ(FloatOf(&out, kScale), 9.0f) << "an index outside the slots leaves the out sheet";

    // The first sheet, for slot 1 of 3, sizes the list to all three slots at once and leaves slot
    // 0 null.
    Call<void>("Renderer_SetSlotPropertySheet", renderer, &given, 1);
    EXPECT_EQ(changes.Take(), 1);
    ASSERT_EQ(renderer->materialRefs.count, 3u);
    EXPECT_EQ(renderer->materialRefs[0], nullptr);
    // The renderer's own sheet was never set in this test, so a sheet in one slot is enough for a
    // true answer.
    EXPECT_TRUE(Call<bool>("Renderer_HasPropertySheet", renderer));
    Call<void>("Renderer_GetSlotPropertySheet", renderer, &out, 1);
    EXPECT_EQ(FloatOf(&out, kTint), 4.0f);
    Call<void>("Renderer_GetSlotPropertySheet", renderer, &out, 0);
    EXPECT_EQ(FloatOf(&out, kTint), -1.0f) << "a slot without a sheet empties the out sheet";

    // Slot 1 held the only sheet, so clearing it takes the whole list down to length 0 instead of
    // leaving three nulls.
    Call<void>("Renderer_SetSlotPropertySheet", renderer, static_cast<PropertySheet*>(nullptr), 1);
    EXPECT_EQ(renderer->materialRefs.count, 0u);
    EXPECT_FALSE(Call<bool>("Renderer_HasPropertySheet", renderer));
    Call<void>("Renderer_SetSlotPropertySheet", renderer, static_cast<PropertySheet*>(nullptr), 2);
    // Two clears since the last Take, two notifications. This differs from the renderer's own
    // sheet, where passing null notifies nobody.
    EXPECT_EQ(changes.Take(), 2) << "clearing notifies, also with the list empty";
}

// The weighted renderer answers bounds B from bounds of its own: a pending
// change of them reaches block B first, and B is answered once; then its
// own record is.
TEST_F(RendererSlotCallsTest, BoundsBOfTheWeightedRendererComeFromItsOwnRecord) {
    // A second renderer that the fixture does not know, so the test destroys it itself. The checks
    // are all EXPECTs, which lets the body reach that last statement even when one fails.
    auto* weighted = new (MemoryLabel_Allocate(sizeof(WeightedRenderer), alignof(WeightedRenderer), kLabel, __FILE__,
                                               __LINE__)) WeightedRenderer(kLabel);
    Object_RegisterNewInstance(weighted);
    const float own[6] = {1, 2, 3, 4, 5, 6}, stale[6] = {9, 9, 9, 9, 9, 9};
    // Block B and the renderer's own record start with different values, so the answer reveals
    // which of the two was read.
    std::memcpy(weighted->bounds[1], stale, sizeof stale);
    std::memcpy(weighted->ownBounds, own, sizeof own);
    float out[6] = {};
    LogCapture log;
    Call<void>("Renderer_GetBoundsB", static_cast<RendererComponent*>(weighted), out);
    EXPECT_EQ(std::memcmp(out, own, sizeof out), 0) << "no transform needed";
    // No change was pending in the first call, so block B keeps its 9s although the answer came
    // from the other record.
    EXPECT_EQ(std::memcmp(weighted->bounds[1], stale, sizeof stale), 0);

    const float moved[6] = {0, 0, 0, 1, 1, 1};
    std::memcpy(weighted->ownBounds, moved, sizeof moved);
    // Writing ownBounds alone marks nothing. This call raises the pending flag, after which the
    // next read copies 0, 0, 0, 1, 1, 1 into block B, answers it and clears the flag.
    WeightedRenderer_OnBoundsSourceChanged(weighted);
    Call<void>("Renderer_GetBoundsB", static_cast<RendererComponent*>(weighted), out);
    EXPECT_EQ(std::memcmp(out, moved, sizeof out), 0);
    EXPECT_EQ(std::memcmp(weighted->bounds[1], moved, sizeof moved), 0);
    EXPECT_EQ(weighted->boundsUpdatePending, 0);
    EXPECT_EQ(log.Count(), 0u);
    Object_Destroy(weighted);
}

// The probes that light bounds A go into the script's list as {probe,
// weight}; probe mode 0 selects none and empties the list; a null list
// raises before anything.
TEST_F(RendererSlotCallsTest, ProbeWeightsFillTheScriptsListByTheProbeMode) {
    ScriptClass* weightClass = runtime->FindClass("Orrery", "Orrery", "ProbeWeight");
    if (weightClass == nullptr) {
        // Size 16 and alignment 8 must agree with the Element struct below: an 8-byte reference, a
        // 4-byte weight and 4 bytes of padding. The class is defined only if the runtime does not
        // have it yet.
        weightClass = runtime->DefineValueType("Orrery", "Orrery", "ProbeWeight", 16, 8);
        runtime->AddFieldAt(weightClass, "probe", runtime->engineObjectClass(), 0);
    }
    auto* probe = AddComponent<BoxProbeComponent>(NewEntity(u"probe"), "EnvironmentProbe");
    ASSERT_NE(probe, nullptr);
    renderer->owner = PlacedEntity({0, 0, 0});
    const float bounds[6] = {0, 0, 0, 0.5f, 0.5f, 0.5f};
    std::memcpy(renderer->bounds[0], bounds, sizeof bounds);

    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
    // The mode has to be set before the list is asked for, since it decides whether probes are
    // selected at all.
    Call<void>("Renderer_SetProbeMode", renderer, uint32_t{1});
    Call<void>("Renderer_GetProbeWeights", renderer, list);
    ManagedListItems* items = ManagedList_Items(list);
    ASSERT_EQ(items->size, 1);
    struct Element {
        ScriptObject* probe;
        float weight;
        uint32_t padding;
    };
    // Points into the list's own array. It is read again after the list has been emptied, to look
    // at the element behind the new size of 0.
    const auto* first = reinterpret_cast<const Element*>(ScriptArray_Data(items->items));
    EXPECT_EQ(ManagedToNativeObject(first->probe), static_cast<EngineObject*>(probe));
    EXPECT_FLOAT_EQ(first->weight, 1.0f);

    Call<void>("Renderer_SetProbeMode", renderer, uint32_t{0});
    Call<void>("Renderer_GetProbeWeights", renderer, list);
    EXPECT_EQ(items->size, 0);
    EXPECT_EQ(first->probe, nullptr) << "the stale element is cleared";
    EXPECT_EQ(RaisedClass("Renderer_GetProbeWeights", renderer, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
    renderer->owner = nullptr;
}

}  // namespace
}  // namespace orrery

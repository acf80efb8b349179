// The renderer component base: constructor values, setters and their
// notifications, the material arrays kept in step, sort keys and records.
#include "objects/entities/renderer_component.h"
#include "objects/entities/tag_layer_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"
#include "objects/entities/renderer_record_table.h"

namespace orrery {
namespace {

// The one memory label this file uses: the renderers, the entity, the registry and the counted
// blocks are all created under it.
constexpr uint16_t kLabel = 301;

// A bare counted object whose only use is its reference count, so a test can see when the renderer
// lets go of a slot.
class CountedBlock : public RefCountedObject {
public:
    CountedBlock() : RefCountedObject(kLabel) {}
};

// The object is built in memory taken under kLabel, the same label its constructor hands to the
// base. The caller owns the first reference and may pass it on to a material slot.
CountedBlock* NewBlock() {
    return new (MemoryLabel_Allocate(sizeof(CountedBlock), 8, kLabel, __FILE__, __LINE__)) CountedBlock();
}

TEST(RendererComponent, ConstructorValues) {
    RendererComponent r(kLabel, 5);
    EXPECT_EQ(r.rendererFlags, 5u | 0xC440A540u);
    EXPECT_EQ(RendererComponent_Type(&r), 5u);
    EXPECT_EQ(r.enabled, 1);
    EXPECT_EQ(r.visibleFlag, 1);
    EXPECT_EQ(r.recordIndex, -1);
    EXPECT_EQ(r.packedSortKey, 0x80008000u);
    EXPECT_EQ(r.layerWord, 0xFFFFF000u);
    EXPECT_EQ(r.sortingValue, 0xFFFF);
    EXPECT_EQ(r.lightmapIndex, -1);
    EXPECT_EQ(r.probeAnchorId, -1);
    // settings[1] is the one entry of the three that starts at 1 instead of 0.
    EXPECT_EQ(r.settings[1], 1);
    EXPECT_EQ(r.sceneListIndex, -1);
    // Type indices wider than 6 bits keep only their low bits.
    EXPECT_EQ(RendererComponent(kLabel, 0x47).rendererFlags & 0x3F, 7u);
}

// The key is high * 0x10000 + low - 0x7FFF8000 in 32 bits, which biases both halves so that an
// unsigned compare orders signed values. For 2 and -3: 0x80008000 + 0x20000 - 3 = 0x80027FFD, so a
// negative low borrows from the high half. The largest pair, 32767 twice, just reaches 0xFFFFFFFF
// without wrapping.
TEST(RendererComponent, SortKeyPacksBothBiasedHalves) {
    struct Case {
        int16_t high, low;
        uint32_t key;
    };
    for (const Case& c : {Case{0, 0, 0x80008000u}, Case{2, -3, 0x80027FFDu}, Case{-1, 1, 0x7FFF8001u},
                          Case{32767, 32767, 0xFFFFFFFFu}}) {
        RendererComponent r(kLabel);
        RendererComponent_SetSortValues(&r, c.high, c.low);
        EXPECT_EQ(r.packedSortKey, c.key) << c.high << " " << c.low;
    }
}

TEST(RendererComponent, MaterialArraysStayInStepAndSlotsOutsideAreIgnored) {
    RendererComponent r(kLabel);
    RendererComponent_SetMaterialCount(&r, 3);
    ASSERT_EQ(r.materialIds.size(), 3u);
    ASSERT_EQ(r.materialRefs.size(), 3u);
    // Equal to the slot count for now, so shrinking to one slot has to pull it down.
    r.subMeshLimit = 3;
    // Every block ends at count 2: the first reference, which its slot takes over, and the one
    // retained for the test. That keeps the blocks alive for reading their counts after the
    // renderer has dropped its own.
    CountedBlock* blocks[3] = {NewBlock(), NewBlock(), NewBlock()};
    for (int i = 0; i < 3; ++i) {
        RefCounted_Retain(&blocks[i]->refHeader);  // the test's own reference
        r.materialRefs[uint64_t(i)] = blocks[i];
    }
    RendererComponent_SetMaterialCount(&r, 1);
    EXPECT_EQ(r.materialIds.size(), 1u);
    EXPECT_EQ(r.materialRefs.size(), 1u);
    EXPECT_LE(r.subMeshLimit, 1);
    EXPECT_EQ(blocks[1]->refHeader.count, 1u);  // the renderer's reference was dropped
    EXPECT_EQ(blocks[2]->refHeader.count, 1u);

    // After the shrink only slot 0 exists, so 1 is the first index past the end. 1 << 40 cut to 32
    // bits would be 0, a valid slot, so the check must be made on the full 64-bit value.
    for (int64_t slot : {int64_t(-1), int64_t(1), int64_t(1) << 40}) {
        RendererComponent_SetMaterialId(&r, slot, 99);
        EXPECT_EQ(RendererComponent_GetMaterial(&r, slot), nullptr);
        RendererComponent_ReleaseMaterialRef(&r, slot);
    }
    EXPECT_EQ(r.materialIds[0], 0);
    RendererComponent_SetMaterialId(&r, 0, 99);
    EXPECT_EQ(r.materialIds[0], 99);

    // Releasing the last reference empties the reference array.
    RendererComponent_ReleaseMaterialRef(&r, 0);
    EXPECT_EQ(r.materialRefs.size(), 0u);
    EXPECT_EQ(r.materialIds.size(), 1u);
    // Hands back the test's references. The renderer's are gone by now: two went with the shrink,
    // the last with the explicit release.
    for (CountedBlock* b : blocks) RefCounted_Release(&b->refHeader);
}

TEST(RendererComponent, SettersStoreOnlyChangesAndBlocksTreatNanAsChange) {
    RendererComponent r(kLabel);
    // Compared at the end: none of the calls in between may log, not even the one with a block
    // index that does not exist.
    const uint64_t before = LogReport_Count();
    RendererComponent_SetEnabled(&r, 1);
    EXPECT_EQ(r.enabled, 1);
    RendererComponent_SetEnabled(&r, 0);
    EXPECT_EQ(r.enabled, 0);

    const float zeros[4] = {0, 0, 0, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float withNan[4] = {nan, 0, 0, 0};
    RendererComponent_SetBlock(&r, 1, zeros);
    // NaN compares unequal to everything, itself included, so a plain comparison counts it as a
    // change and the value is stored.
    RendererComponent_SetBlock(&r, 1, withNan);
    EXPECT_TRUE(std::isnan(r.blocks[1][0]));
    RendererComponent_SetBlock(&r, 2, withNan);  // not a block: ignored

    // The high part fills the upper 20 bits and the low part the lower 12. Each setter has to keep
    // the other's bits, or the combined 0x12345ABC would not come out.
    RendererComponent_SetLayerHigh(&r, 0x12345);
    RendererComponent_SetLayerLow(&r, 0xABC);
    EXPECT_EQ(r.layerWord, 0x12345ABCu);
    Renderer_SetFieldR(&r, 5);
    EXPECT_EQ((r.rendererFlags >> 18) & 7, 5u);
    EXPECT_EQ(LogReport_Count(), before);
}

TEST(RendererComponent, SortingLayerByIdOrAnError) {
    // The registry is global, so the current one is kept here and put back before the test's own
    // is destroyed. Otherwise the global would point at a destroyed registry.
    TagLayerRegistry* previous = TagLayerRegistry_Get();
    TagLayerRegistry* registry = TagLayerRegistry_Create(kLabel);
    // The ids differ from the table positions on purpose: 40 lands at index 1 and 17 at index 2,
    // behind the entry the new registry starts with.
    for (int32_t id : {40, 17}) {
        OrderLayer* layer = LabeledArray_EmplaceBack(registry->orderLayers);
        ShortString_InitWithLabel(layer->name, 75);
        ShortString_AssignCString(layer->name, "layer");
        layer->id = id;
        layer->flag = false;
    }
    TagLayerRegistry_SetGlobal(registry);
    RendererComponent r(kLabel);
    Renderer_SetLayerId(&r, 17);
    // The renderer stores the table index, not the id: id 17 gives 2, and the key becomes
    // 0x80008000 + 2 * 0x10000.
    EXPECT_EQ(r.sortValueHigh, 2);
    EXPECT_EQ(r.packedSortKey, 0x80028000u);
    EXPECT_EQ(Renderer_GetLayerId(&r), 17);
    LogCapture log;
    Renderer_SetLayerId(&r, 5);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(r.sortValueHigh, 2);
    Renderer_SetLayerId(&r, 0);
    EXPECT_EQ(r.sortValueHigh, 0);
    TagLayerRegistry_SetGlobal(previous);
    TagLayerRegistry_Destroy(registry, 1);
}

TEST(RendererComponent, RecordCarriesTheModeAndFlagBits) {
    RendererComponent r(kLabel);
    // The settings are made before registering, so the record has to pick them up when it is
    // created.
    Renderer_SetRecordStateField(&r, 2);
    r.rendererFlags2 = 1u << 1;  // second mode 1
    r.perRendererByte = 1;
    RendererComponent_Register(&r);
    ASSERT_NE(r.recordIndex, -1);
    const RendererRecord* record = RendererRecordTable_Get(r.recordIndex);
    ASSERT_NE(record, nullptr);
    // The 2-bit field in bits 6..7 of the flags word shows up as the top two bits of the state
    // word.
    EXPECT_EQ(record->stateWord >> 30, 2u);
    EXPECT_EQ(record->flags & 7, 1 | 2 | 4);  // bit 26 is set by the constructor
    // Unregistering resets recordIndex to -1, so the old index is saved to check that the table
    // entry was vacated.
    const int32_t index = r.recordIndex;
    RendererComponent_Unregister(&r);
    EXPECT_EQ(r.recordIndex, -1);
    EXPECT_EQ(RendererRecordTable_Get(index), nullptr);
}

// The cases share one registered record, and each starts from the opposite bit, so both setting
// and clearing are seen to happen. The ownerless case uses camera layer 0 so that a missing owner
// cannot pass for layer 0. In the last case both layers are 40 and match, yet a layer out of range
// must not give the bit.
TEST(RendererComponent, CameraLayerBitFollowsTheOwnersLayer) {
    struct Case {
        const char* name;
        bool enabled;
        int32_t cameraLayer;
        int32_t ownerLayer;
        bool hasOwner;
        bool bit;
    };
    GameEntity owner(kLabel);
    RendererComponent r(kLabel);
    RendererComponent_Register(&r);
    RendererRecord* record = RendererRecordTable_Get(r.recordIndex);
    ASSERT_NE(record, nullptr);
    for (const Case& c :
         {Case{"owner on the camera layer", true, 5, 5, true, true},
          Case{"owner on another layer", true, 5, 4, true, false},
          Case{"camera layer disabled", false, 5, 5, true, false}, Case{"no owner", true, 0, 0, false, false},
          Case{"camera layer out of range", true, 40, 40, true, false}}) {
        record->stateWord = c.bit ? 0 : kRendererRecordCameraLayerBit;  // the opposite first
        record->stateWord |= 0xC0000000u;                               // the mode bits stay
        owner.layer = c.ownerLayer;
        r.owner = c.hasOwner ? &owner : nullptr;
        RendererCameraLayer_Set(c.enabled, c.cameraLayer);
        RendererComponent_UpdateLayerBit(&r);
        EXPECT_EQ((record->stateWord & kRendererRecordCameraLayerBit) != 0, c.bit) << c.name;
        EXPECT_EQ(record->stateWord >> 30, 3u) << c.name;
    }
    // The camera layer is shared state outside the renderer, so it is switched off again for later
    // tests.
    RendererCameraLayer_Set(false, 0);
    r.owner = nullptr;
    RendererComponent_Unregister(&r);
    RendererComponent_UpdateLayerBit(&r);  // unregistered: no record to touch
}

TEST(RendererComponent, OnlyRegisteredRenderersMoveTheirWatchedTransform) {
    // Static because the hooks are plain function pointers, and only a lambda without captures
    // converts to one. It outlives the test, hence the clear before use.
    static std::vector<std::string> calls;
    calls.clear();
    ScopedHooks<RendererWatchHooks> watch(
        g_rendererWatchHooks, {[](const uint32_t* index) { calls.push_back("+" + std::to_string(*index)); },
                               [](const uint32_t* index) { calls.push_back("-" + std::to_string(*index)); }});
    RendererComponent r(kLabel);
    RendererComponent_SetTransformIndex(&r, 3);  // not registered: stored only
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(r.watchedTransformIndex, 3u);

    RendererComponent_Register(&r);
    RendererComponent_SetTransformIndex(&r, 4);
    // The old index is dropped before the new one is added. The list was not cleared after
    // registering, so this also shows that registering itself made no watch call.
    EXPECT_EQ(calls, (std::vector<std::string>{"-3", "+4"}));
    calls.clear();
    RendererComponent_OnTransformChanged(&r, 8);  // the index did not move
    EXPECT_TRUE(calls.empty());
    // Written directly, past the setter, so watchedTransformIndex stays at 4. That difference is
    // what OnTransformChanged detects, moving the watch from 4 to 9.
    r.transformIndex = 9;
    RendererComponent_OnTransformChanged(&r, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"-4", "+9"}));
    EXPECT_EQ(r.watchedTransformIndex, 9u);
    RendererComponent_Unregister(&r);
}

TEST(RendererComponent, ChangingTheMaterialCountMarksARegisteredRenderersTransformDirty) {
    static int marked;
    marked = 0;
    marked = 0;
    ScopedHooks<RendererTransformDirtyHooks> dirty(g_rendererComponentMarkTransformDirtyHook,
                                                   {[](RendererComponent*) { ++marked; }});
    RendererComponent r(kLabel);
    RendererComponent_SetMaterialCount(&r, 2);  // not registered
    EXPECT_EQ(marked, 0);
    RendererComponent_Register(&r);
    // Registered this time, but the count is already 2, so nothing is marked.
    RendererComponent_SetMaterialCount(&r, 2);  // no change
    EXPECT_EQ(marked, 0);
    RendererComponent_SetMaterialCount(&r, 1);
    EXPECT_EQ(marked, 1);
    RendererComponent_Unregister(&r);
}

// Removing b from index 1 leaves two members, with c in its place. Only b points at the group. The
// group is declared after the renderers and so destroyed before them, which is why b's pointer
// must be null by then.
TEST(RendererComponent, DetachMovesTheLastMemberIntoThePlace) {
    RendererComponent a(kLabel), b(kLabel), c(kLabel);
    RendererMemberGroup group;
    group.members = {&a, &b, &c};
    b.rendererGroup = &group;
    RendererComponent_DetachFromGroup(&b);
    EXPECT_EQ(group.members, (std::vector<RendererComponent*>{&a, &c}));
    EXPECT_EQ(b.rendererGroup, nullptr);
}

}  // namespace
}  // namespace orrery

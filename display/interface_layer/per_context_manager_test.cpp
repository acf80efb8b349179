/*
 * Exercises the per-context managers, the control state records they point at, the panel list, the
 * scratch ring and the control name map through their public functions. Each test starts the
 * interface layer, fetches the manager that the current index selects, writes its fields directly
 * and then checks what one call changed. Begin and End are checked as a pair around a shared depth
 * and current record. Flush is checked through the snapshot it leaves in the manager. The managers
 * and tables are process-wide, so the layer is started and stopped around each test.
 */
#include "display/interface_layer/per_context_manager.h"

#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// Tests take their manager from PerContextManager_Get only after SetUp has started the layer, and
// no test may keep that pointer past TearDown.
class PerContextManagerTest : public ::testing::Test {
protected:
    void SetUp() override { InterfaceLayer_Start(); }
    void TearDown() override { InterfaceLayer_Stop(); }
};

TEST_F(PerContextManagerTest, CurrentIndexPicksTheManagerThroughTheSlotTable) {
    // Slot 0 points at manager 5 rather than 0, so that index -1 and index 0 must give different
    // managers. With 0 here a lookup that treated -1 as an ordinary slot 0 would pass too.
    ContextSlotTable[0] = 5;
    ContextSlotTable[3] = 6;
    CurrentContextIndex = -1;  // a negative index is slot 0, whatever the table says
    EXPECT_EQ(PerContextManager_Get(), ContextManagerTable[0]);
    CurrentContextIndex = 0;
    EXPECT_EQ(PerContextManager_Get(), ContextManagerTable[5]);
    CurrentContextIndex = 3;
    EXPECT_EQ(PerContextManager_Get(), ContextManagerTable[6]);
}

TEST_F(PerContextManagerTest, BeginResetsThePassAndNestedEndsLeaveNoRecord) {
    PerContextManager* manager = PerContextManager_Get();
    // Every field gets a value unlike the one Begin writes, so a field that Begin forgets to reset
    // shows up below.
    manager->color2 = {0.1f, 0.2f, 0.3f, 0.4f};
    manager->enabled = 0;
    manager->secondFlag = 1;
    manager->value = 9;
    manager->byteFlag = 1;

    PerContextManager_Begin(nullptr);  // nothing at all, not even the depth
    EXPECT_EQ(manager->depth, 0);
    EXPECT_EQ(manager->value, 9);

    EngineObject object(1);
    object.instanceId = 77;
    // The record is fetched before Begin, which shows that Begin picks up the object's existing
    // record instead of making a second one.
    ControlStateRecord* record = ObjectControlState_Get(&object);
    record->primaryId = 4;
    LabeledArray_PushBack(record->entries, ControlStateEntry{0, 12});
    record->last = 3;
    PerContextManager_Begin(&object);
    EXPECT_EQ(manager->currentState, record);
    EXPECT_EQ(manager->color2.r, kContextDefaultColor.r);
    EXPECT_EQ(manager->enabled, 1);
    EXPECT_EQ(manager->secondFlag, 0);
    EXPECT_EQ(manager->value, 1);
    EXPECT_EQ(manager->byteFlag, 0);
    EXPECT_EQ(record->value0, 1);
    for (int32_t v : record->values) EXPECT_EQ(v, -1);
    EXPECT_EQ(record->last, 0);
    EXPECT_EQ(record->primaryId, 4);  // ids and entries are kept
    EXPECT_EQ(record->entries.count, 1u);

    // A second Begin without an End takes the depth from 1 to 2, so the single End below leaves 1.
    // The null Begin above added nothing to that sum.
    PerContextManager_Begin(&object);
    EXPECT_EQ(ObjectControlState_Get(&object), record);  // one record per object
    manager->ownedText.text = nullptr;
    PerContextManager_End();
    EXPECT_EQ(manager->depth, 1);
    EXPECT_EQ(manager->currentState, nullptr);  // begin keeps no previous record
}

// One record per live object: a destroyed object's record goes with the
// next walk of the table, unless a manager still draws with it.
TEST_F(PerContextManagerTest, DestroyedObjectsLoseTheirRecords) {
    // The identity tables must exist before the first Registered is constructed, since its
    // constructor registers the object, and they are shut down only after the last one is
    // unregistered.
    IdentityTables_Init();
    struct Registered : EngineObject {
        Registered() : EngineObject(1) { Object_RegisterNewInstance(this); }
    };
    auto* drawn = new Registered();
    auto* gone = new Registered();
    auto* current = new Registered();
    Registered kept;
    for (EngineObject* object : {static_cast<EngineObject*>(drawn), static_cast<EngineObject*>(gone),
                                 static_cast<EngineObject*>(current)})
        ObjectControlState_Get(object);
    // Begin makes this object's record the manager's current one, which is what keeps the record
    // alive after the object is deleted below.
    PerContextManager_Begin(current);
    ASSERT_EQ(ObjectControlState_Count(), 3u);
    for (EngineObject* object : {static_cast<EngineObject*>(gone), static_cast<EngineObject*>(current)}) {
        Object_UnregisterInstance(object);
        delete object;
    }
    // Creating a record for kept also walks the table: three records, less the one of gone, plus
    // the new one, make three again.
    ObjectControlState_Get(&kept);
    EXPECT_EQ(ObjectControlState_Count(), 3u);  // drawn, the current one, kept
    PerContextManager_End();
    // End has cleared the manager's pointer, so nothing holds the deleted object's record any
    // longer. After this lookup only the records of drawn and kept remain.
    ObjectControlState_Get(drawn);
    EXPECT_EQ(ObjectControlState_Count(), 2u);
    Object_UnregisterInstance(drawn);
    delete drawn;
    Object_UnregisterInstance(&kept);
    IdentityTables_Shutdown();
}

TEST_F(PerContextManagerTest, ActiveStatePrefersTheFocusedPanelsRecord) {
    PerContextManager* manager = PerContextManager_Get();
    EXPECT_EQ(PerContextManager_ActiveState(manager), nullptr);
    ControlStateRecord* own = ControlStateRecord_Create();
    EXPECT_EQ(own->primaryId, -1);
    EXPECT_EQ(own->entries.label, kControlStateEntriesLabel);
    EXPECT_EQ(own->entries.capacityWord, 1u);
    manager->currentState = own;
    EXPECT_EQ(PerContextManager_ActiveState(manager), own);  // no panel list

    manager->panels = PanelList_Create();
    PanelRecord* panel = PanelRecord_Create(4, {0, 0, 1, 1}, 0);
    PanelList_Add(manager->panels, panel);
    // This panel is never added to the list, so id 9 can be found only through heldApart.
    manager->panels->heldApart = PanelRecord_Create(9, {0, 0, 1, 1}, 0);
    manager->panels->focusedId = 3;  // names no panel
    EXPECT_EQ(PerContextManager_ActiveState(manager), own);
    manager->panels->focusedId = 4;
    EXPECT_EQ(PerContextManager_ActiveState(manager), &panel->state);
    manager->panels->focusedId = 9;  // the held-apart panel counts too
    EXPECT_EQ(PerContextManager_ActiveState(manager), &manager->panels->heldApart->state);
    // The manager must let go of the record before it is destroyed, or it would enter TearDown
    // with a dangling pointer.
    manager->currentState = nullptr;
    ControlStateRecord_Destroy(own);
    // Destroying null has to be accepted as a call without effect.
    ControlStateRecord_Destroy(nullptr);
}

TEST_F(PerContextManagerTest, FlushSubmitsOnlyWithAPanelListAndSortsFirst) {
    PerContextManager* manager = PerContextManager_Get();
    PerContextManager_Flush();
    EXPECT_EQ(manager->submitCount, 0);

    manager->panels = PanelList_Create();
    // The panel with order 5 is added before the one with order -3, so the list starts out in the
    // wrong order and only an ascending sort brings front to index 0.
    PanelRecord* back = PanelRecord_Create(1, {0, 0, 1, 1}, 5);
    PanelRecord* front = PanelRecord_Create(2, {0, 0, 1, 1}, -3);
    PanelList_Add(manager->panels, back);
    PanelList_Add(manager->panels, front);
    manager->panels->sortNeeded = 1;
    manager->panels->focusedId = 1;
    int attached = 0;
    back->attached = &attached;
    back->changed = 1;
    // Each colour has a different channel set, so two colours swapped on the way to the submitted
    // state would fail the checks.
    manager->color1 = {1, 0, 0, 1};
    manager->color2 = {0, 1, 0, 1};
    manager->color3 = {0, 0, 1, 1};
    // Any non-zero value counts as enabled: 5 here arrives as 1 in the submitted state.
    manager->enabled = 5;
    manager->clipStack.localToOuter[12] = 7.0f;
    PerContextManager_Flush();
    EXPECT_EQ(manager->submitCount, 1);
    EXPECT_EQ(manager->panels->panels.data[0], front);
    EXPECT_EQ(manager->panels->sortNeeded, 0);
    EXPECT_EQ(back->changed, 0);  // the picked panel was processed
    const ContextDrawState& state = manager->submitted;
    EXPECT_EQ(state.matrix[12], 7.0f);
    EXPECT_EQ(state.color1.r, 1.0f);
    EXPECT_EQ(state.color3.b, 1.0f);  // colour 3 before colour 2
    EXPECT_EQ(state.color2.g, 1.0f);
    EXPECT_EQ(state.enabled, 1);
}

// The ring has four slots, so a converted record stays valid only for the next three conversions.
// Five calls leave the next slot at 5 mod 4 = 1.
TEST_F(PerContextManagerTest, ScratchConversionsReuseTheFirstSlotOnTheFifth) {
    ContentRecord* first = ContentScratchRing_Convert(nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(ContentScratchRing_Convert(nullptr), first);
    EXPECT_EQ(ContentScratchRing_Convert(nullptr), first);
    EXPECT_EQ(g_contentScratchRing.next, 1u);
}

TEST_F(PerContextManagerTest, ControlNamesFindByNameAndByIdInKeyOrder) {
    PerContextManager* manager = PerContextManager_Get();
    ControlNameMap_Set(manager, "zeta", 3, 1);
    ControlNameMap_Set(manager, "alpha", 3, 2);
    ControlNameMap_Set(manager, "mid", 4, 2);
    ControlNameMap_Set(manager, "mid", 5, 6);  // replaced, not added
    EXPECT_EQ(manager->names.tree.count, 3u);
    ShortString name;
    ShortString_ConstructFromBuffer(name, "mid", 3, 1);
    const ControlNameEntry* entry = ControlNameMap_Find(manager, name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->controlId, 5);
    EXPECT_EQ(entry->panelId, 6);
    // A prefix of a stored name must not match: "mi" finds nothing although "mid" is there.
    ShortString_Assign(name, "mi", 2);
    EXPECT_EQ(ControlNameMap_Find(manager, name), nullptr);
    ShortString_Destroy(name);
    // Both "zeta" and "alpha" carry control id 3. The search by id goes in key order and not in
    // insertion order, so "alpha" wins although it was set second.
    const ShortString* first = ControlNameMap_NameOf(manager, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(ShortString_CStr(*first), "alpha");
    EXPECT_EQ(ControlNameMap_NameOf(manager, 99), nullptr);
}

}  // namespace
}  // namespace orrery

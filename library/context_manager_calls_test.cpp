// The 2D interface layer's current-context entry points as scripts call
// them on a started library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bindings/display/context_manager_bindings.h"
#include "display/interface_layer/per_context_manager.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Calls the current-context entry points by name, as a script would, and checks each result
// against the native structures behind it. A test usually takes the current manager, sets its
// fields or panel list directly, makes the call, then reads the manager, slot settings, panels or
// stacks back. The calls find their target through the global CurrentContextIndex, so a test that
// changes it redirects the calls that follow. PerContextManager_BeginWithState and
// PerContextManager_End must bracket the control-state checks, and a record handed to the first is
// destroyed by the test only after the second.
class ContextManagerCallsTest : public ScriptCallTest {
protected:
    // The current index is a global that tests leave at 2, 3 or -7. It goes back to -1 before the
    // library's own teardown, so no later test starts on another context.
    void TearDown() override {
        CurrentContextIndex = -1;
        ScriptCallTest::TearDown();
    }
    // A panel list on the current manager with panels of these ids and depths.
    PanelList* Panels(std::initializer_list<std::pair<int32_t, int32_t>> panels) {
        PerContextManager* manager = PerContextManager_Get();
        // The new list replaces the manager's pointer, so direct edits through the returned
        // pointer are what the entry points see. Each panel's rectangle starts at x equal to its
        // id, which lets a returned rectangle tell which panel it came from.
        manager->panels = PanelList_Create();
        for (auto [id, depth] : panels)
            PanelList_Add(manager->panels, PanelRecord_Create(id, {float(id), 0, 1, 1}, depth));
        return manager->panels;
    }
    // The entry point returns its text through an out parameter, which starts out null and empty,
    // and TakeText turns the filled view into a std::string.
    std::string Text(const char* name) {
        ScriptStringView out{nullptr, 0};
        Call<void>(name, &out);
        return TakeText(&out);
    }
    void SetText(const char* name, const std::u16string& text) {
        // The view is a named local because the entry point takes its address; both it and the
        // text must live until the call returns.
        const ScriptStringView view = View(text);
        Call<void>(name, &view);
    }
};

// Compares the address found by name with the one in the binding table, so a missing or crossed
// registration fails with the entry's name.
TEST_F(ContextManagerCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : ContextManagerBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ContextManagerCallsTest, PropertiesReadAndWriteTheCurrentManager) {
    // The expected manager is taken straight from the table before the index changes, so the
    // assert below checks the lookup against an independent pointer.
    PerContextManager* other = ContextManagerTable[2];
    CurrentContextIndex = 2;  // context 2 is slot 2 after start-up
    ASSERT_EQ(PerContextManager_Get(), other);

    const ColorRGBAf colour{0.25f, 0.5f, 0.75f, 1.0f};
    for (const char* name : {"PerContextManager_SetColor1", "PerContextManager_SetColor2", "PerContextManager_SetColor3"})
        Call<void>(name, &colour);
    ColorRGBAf out{};
    Call<void>("PerContextManager_GetColor3", &out);
    EXPECT_EQ(out.b, 0.75f);
    EXPECT_EQ(other->color1.g, 0.5f);
    // Slot 0 must still hold the default colour: the three writes went to context 2 alone.
    EXPECT_EQ(ContextManagerTable[0]->color1.g, kContextDefaultColor.g);

    // A nonzero byte is stored as 1 here, so 7 reads back as 1, unlike the bool word below.
    Call<void>("PerContextManager_SetEnabled", uint8_t{7});
    EXPECT_EQ(other->enabled, 1);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_GetEnabled"), 1);
    // The bool word keeps the raw byte.
    Call<void>("PerContextManager_SetBoolWord", uint8_t{2});
    EXPECT_EQ(other->boolWord, 2);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_GetBoolWord"), 2);
    Call<void>("PerContextManager_SetByteFlag", uint8_t{9});
    EXPECT_EQ(other->byteFlag, 1);
    // The second flag's setter answers what the service answers (a change).
    EXPECT_EQ(Call<uint8_t>("PerContextManager_SetSecondFlag", uint8_t{1}), 1);
    // Setting 1 over 1 changes nothing, so the answer is 0 although the flag stays set.
    EXPECT_EQ(Call<uint8_t>("PerContextManager_SetSecondFlag", uint8_t{1}), 0);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_GetSecondFlag"), 1);
    // The field is written directly with 3 to show that the getter itself reduces a nonzero value
    // to 1.
    other->filterFlag = 3;
    EXPECT_EQ(Call<uint8_t>("PerContextManager_GetFilterFlag"), 1);

    Call<void>("PerContextManager_SetCurrentControlId", 5);
    EXPECT_EQ(Call<int32_t>("PerContextManager_GetCurrentControlId"), 5);
    // A negative control id is stored as 0.
    Call<void>("PerContextManager_SetCurrentControlId", -1);
    EXPECT_EQ(other->currentControlId, 0);

    const Vector2f offset{3.0f, -4.0f};
    Call<void>("PerContextManager_SetOffset", &offset);
    Vector2f moved{};
    const Vector2f point{10.0f, 10.0f};
    Call<void>("PerContextManager_AddOffset", &point, &moved);
    EXPECT_EQ(moved.x, 13.0f);
    EXPECT_EQ(moved.y, 6.0f);
    // Removing takes the offset away from the point: 10 - 3 = 7 and 10 - (-4) = 14.
    Call<void>("PerContextManager_RemoveOffset", &point, &moved);
    EXPECT_EQ(moved.x, 7.0f);
    EXPECT_EQ(moved.y, 14.0f);

    // The slot settings follow the current slot; a negative index is slot 0.
    ContextSlotSettings* slots = ContextSlotSettings_Get();
    slots->values[2] = 1.5f;
    EXPECT_EQ(Call<float>("PerContextManager_GetSlotFloat"), 1.5f);
    Call<void>("PerContextManager_SetSlotFlag", uint8_t{4});
    EXPECT_EQ(slots->flags[2], 1);
    CurrentContextIndex = -7;
    // Slot 0's table entry is pointed at 6 to prove that a negative index goes to slot 0 without
    // reading the table: flag 0 is set and flag 6 is untouched.
    ContextSlotTable[0] = 6;
    Call<void>("PerContextManager_SetSlotFlag", uint8_t{1});
    EXPECT_EQ(slots->flags[0], 1);
    EXPECT_EQ(slots->flags[6], 0);
}

TEST_F(ContextManagerCallsTest, TextsFallBackFromAToBAndTheOwnedTextGoesAtEnd) {
    PerContextManager* manager = PerContextManager_Get();
    EXPECT_EQ(Text("PerContextManager_GetText"), "");
    ShortString_AssignCString(manager->textB, "second");
    EXPECT_EQ(Text("PerContextManager_GetText"), "second");
    // Text A wins once it has content, while text B keeps "second" underneath.
    SetText("PerContextManager_SetTextA", u"first");
    EXPECT_EQ(Text("PerContextManager_GetText"), "first");
    EXPECT_STREQ(ShortString_CStr(manager->textB), "second");
    // This setter writes both texts, converting UTF-16 to UTF-8: the single unit e9 becomes the
    // two bytes c3 a9.
    SetText("PerContextManager_SetText", u"b\u00e9th");
    EXPECT_STREQ(ShortString_CStr(manager->textA), "b\xc3\xa9th");
    EXPECT_STREQ(ShortString_CStr(manager->textB), "b\xc3\xa9th");
    EXPECT_EQ(Text("PerContextManager_GetTextA"), "b\xc3\xa9th");
    // A null view clears both texts; were only A cleared, the getter would fall back to B and
    // still return the old text.
    Call<void>("PerContextManager_SetText", static_cast<const ScriptStringView*>(nullptr));
    EXPECT_EQ(Text("PerContextManager_GetText"), "");

    // Block counts are compared with this starting value, because the label may already have
    // blocks from start-up.
    const int64_t before = AllocatorHub_LabelStats(kInterfaceLayerLabel).blocks;
    SetText("PerContextManager_SetOwnedText", u"a label longer than the inline thirty-one bytes");
    ASSERT_NE(manager->ownedText.text, nullptr);
    EXPECT_EQ(manager->ownedText.label, kInterfaceLayerLabel);
    SetText("PerContextManager_SetOwnedText", u"replaced");
    EXPECT_STREQ(ShortString_CStr(*manager->ownedText.text), "replaced");
    // Two sets leave one block more than at the start, so replacing the long text leaves nothing
    // extra behind under this label.
    EXPECT_EQ(AllocatorHub_LabelStats(kInterfaceLayerLabel).blocks, before + 1);
    PerContextManager_BeginWithState(ControlStateRecord_Create());
    // The record is fetched while it is current, because the test still has to destroy it after
    // the end call, which releases the owned text but not this record.
    ControlStateRecord* record = manager->currentState;
    PerContextManager_End();
    ControlStateRecord_Destroy(record);
    EXPECT_EQ(manager->ownedText.text, nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kInterfaceLayerLabel).blocks, before);
}

TEST_F(ContextManagerCallsTest, ControlsResolveByNameAndIdsComeFromSlotZero) {
    PerContextManager* manager = PerContextManager_Get();
    // Each name carries a control id and a panel id. Two names share control 4 with different
    // panels, so a lookup by id has to choose between them while a lookup by name does not.
    ControlNameMap_Set(manager, "ok", 4, 7);
    ControlNameMap_Set(manager, "cancel", 4, 8);
    ControlNameMap_Set(manager, "none", -1, 3);
    manager->currentControlId = 4;
    EXPECT_EQ(Text("PerContextManager_GetCurrentControlName"), "cancel");  // first in key order
    manager->currentControlId = 9;
    EXPECT_EQ(Text("PerContextManager_GetCurrentControlName"), "");

    PanelList* list = Panels({{3, 0}, {7, 0}});
    // Focusing by name sets both halves of the entry: control 4 becomes current and panel 7 gets
    // the focus.
    SetText("PerContextManager_FocusControlByName", u"ok");
    EXPECT_EQ(manager->currentControlId, 4);
    EXPECT_EQ(list->focusedId, 7);
    SetText("PerContextManager_FocusControlByName", u"none");  // id -1 is stored as 0
    EXPECT_EQ(manager->currentControlId, 0);
    EXPECT_EQ(list->focusedId, 3);
    // While a held-apart panel exists, focus moves only to it.
    list->heldApart = PanelRecord_Create(8, {0, 0, 1, 1}, 0);
    // The name's panel is 7 but the held-apart one is 8, so the control changes while the focus
    // stays on 3. The next name leads to panel 8 and is let through.
    SetText("PerContextManager_FocusControlByName", u"ok");
    EXPECT_EQ(manager->currentControlId, 4);
    EXPECT_EQ(list->focusedId, 3);
    SetText("PerContextManager_FocusControlByName", u"cancel");
    EXPECT_EQ(list->focusedId, 8);
    // An unknown name clears the control; the focus stays (held-apart id is not -1).
    SetText("PerContextManager_FocusControlByName", u"missing");
    EXPECT_EQ(manager->currentControlId, 0);
    EXPECT_EQ(list->focusedId, 8);

    CurrentContextIndex = 3;
    // The current context's own counter is set to 100, so ids of 0, 1 and 2 can only come from
    // slot 0's counter, and the 100 must survive.
    ContextManagerTable[3]->idCounter->nextId = 100;
    for (int32_t expected : {0, 1, 2}) EXPECT_EQ(Call<int32_t>("PerContextManager_NextId"), expected);
    EXPECT_EQ(ContextManagerTable[0]->idCounter->nextId, 3);
    EXPECT_EQ(ContextManagerTable[3]->idCounter->nextId, 100);

    Call<void>("PerContextManager_SetActive", 12);
    EXPECT_EQ(Call<int32_t>("PerContextManager_GetActiveId"), 12);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_IsActive", 12), 1);
    Call<void>("PerContextManager_ClearActive");
    // Clearing leaves 0 as the active id, so asking about id 0 answers yes.
    EXPECT_EQ(Call<uint8_t>("PerContextManager_IsActive", 0), 1);
}

TEST_F(ContextManagerCallsTest, ControlStateQueriesNeedARecordAndPreferTheFocusedPanel) {
    PerContextManager* manager = PerContextManager_Get();
    // With no state record current, the queries answer 0 rather than fail.
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasPrimary"), 0);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasEntry", 5), 0);
    EXPECT_EQ(Call<int32_t>("PerContextManager_QueryControl", 5), 0);
    manager->currentControlId = 6;
    Call<void>("PerContextManager_SyncPrimary");
    EXPECT_EQ(manager->currentControlId, 6);  // no record: nothing

    ControlStateRecord* own = ControlStateRecord_Create();
    PerContextManager_BeginWithState(own);
    LabeledArray_PushBack(own->entries, ControlStateEntry{0, 5});
    LabeledArray_PushBack(own->entries, ControlStateEntry{1, 5});
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasPrimary"), 0);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasEntry", 5), 1);
    EXPECT_EQ(Call<int32_t>("PerContextManager_QueryControl", 5), 2);
    Call<void>("PerContextManager_SyncPrimary");  // primary -1 reads as 0
    EXPECT_EQ(manager->currentControlId, 0);

    PanelList* list = Panels({{2, 0}});
    PanelRecord* panel = list->panels.data[0];
    panel->state.primaryId = 11;
    panel->state.secondaryId = 13;
    // Focusing panel 2 makes its state take the place of the manager's own record. The entry for 5
    // is therefore no longer found, and the primary check turns true through the panel's 11.
    list->focusedId = 2;
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasPrimary"), 1);
    EXPECT_EQ(Call<uint8_t>("PerContextManager_HasEntry", 5), 0);
    // Primary and secondary hold different ids, 11 and 13, so reading the wrong one would show.
    Call<void>("PerContextManager_SyncSecondary");
    EXPECT_EQ(manager->currentControlId, 13);
    EXPECT_EQ(Call<int32_t>("PerContextManager_GetDepth"), 1);
    // The begin call is closed before the record is destroyed, so the manager is not left inside a
    // state whose record is gone.
    PerContextManager_End();
    ControlStateRecord_Destroy(own);
}

TEST_F(ContextManagerCallsTest, PanelsMovePastEveryDepthAndFocusRespectsTheHeldApartPanel) {
    // Without a panel list nothing happens and the rectangles are zeros.
    Call<void>("PanelList_Focus", 1);
    Call<void>("PanelList_SendToBack", 1);
    // The nines make sure the zeros checked below were written by the call and not there
    // beforehand.
    RectF rect{9, 9, 9, 9};
    Call<void>("PanelList_GetRect", 1, &rect);
    EXPECT_EQ(rect.width, 0.0f);
    const RectF next{1, 2, 3, 4};
    Call<void>("PanelList_SetRect", 1, &next);
    Call<void>("PanelList_GetBounds", &rect);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(Call<uint8_t>("PanelList_HasHeldApart"), 0);

    PanelList* list = Panels({{1, 2}, {2, 5}, {3, -3}});
    // Reordering only changes depths and raises sortNeeded. The array keeps its order during these
    // calls, so index 0 stays panel 1, index 1 panel 2 and index 2 panel 3.
    PanelRecord** panels = list->panels.data;
    // The lowest depth is -3, so panel 2 goes one below it, to -4.
    Call<void>("PanelList_SendToBack", 2);
    EXPECT_EQ(panels[1]->depth, -4);
    EXPECT_EQ(list->sortNeeded, 1);
    // The panel's own depth counts too: the highest is its own 2, so it moves to 3.
    Call<void>("PanelList_BringToFront", 1);
    EXPECT_EQ(panels[0]->depth, 3);
    Call<void>("PanelList_BringToFront", 99);  // no such panel
    EXPECT_EQ(panels[0]->depth, 3);
    for (PanelRecord* panel : list->panels) panel->depth = -5;
    Call<void>("PanelList_BringToFront", 3);  // 0 counts among the depths
    EXPECT_EQ(panels[2]->depth, 1);
    // The same holds downwards: with all depths at 4 the lowest is taken as 0, giving -1 and not
    // 3.
    for (PanelRecord* panel : list->panels) panel->depth = 4;
    Call<void>("PanelList_SendToBack", 3);
    EXPECT_EQ(panels[2]->depth, -1);

    list->heldApart = PanelRecord_Create(7, {-10, -10, 5, 5}, 100);
    EXPECT_EQ(Call<uint8_t>("PanelList_HasHeldApart"), 1);
    // Panel 3 exists but is not the held-apart one, so the focus stays at -1.
    Call<void>("PanelList_Focus", 3);
    EXPECT_EQ(list->focusedId, -1);
    Call<void>("PanelList_Focus", 7);
    EXPECT_EQ(list->focusedId, 7);
    // Clearing is a request to focus id -1, refused while the held-apart id is 7. Once that id is
    // itself -1, below, the same call goes through.
    Call<void>("PanelList_ClearFocus");
    EXPECT_EQ(list->focusedId, 7);
    Call<void>("PanelList_BringToFront", 7);  // the held-apart panel does not move
    EXPECT_EQ(list->heldApart->depth, 100);
    list->heldApart->id = -1;
    Call<void>("PanelList_ClearFocus");
    EXPECT_EQ(list->focusedId, -1);

    // An equal rectangle keeps the changed byte; any difference, NaN included, sets it.
    Call<void>("PanelList_GetRect", 2, &rect);
    EXPECT_EQ(rect.x, 2.0f);
    Call<void>("PanelList_SetRect", 2, &rect);
    EXPECT_EQ(panels[1]->changed, 0);
    Call<void>("PanelList_SetRect", 2, &next);
    EXPECT_EQ(panels[1]->changed, 1);
    EXPECT_EQ(panels[1]->rect.height, 4.0f);
    panels[1]->changed = 0;
    const RectF nan{1, 2, 3, std::nanf("")};
    Call<void>("PanelList_SetRect", 2, &nan);
    EXPECT_EQ(panels[1]->changed, 1);
    panels[1]->changed = 0;
    // NaN is unequal to itself, so storing the very same rectangle again still counts as a change.
    Call<void>("PanelList_SetRect", 2, &nan);
    EXPECT_EQ(panels[1]->changed, 1);
    // Puts finite numbers back before the bounds are folded; the expected sizes below rely on this
    // rectangle.
    Call<void>("PanelList_SetRect", 2, &next);

    // Bounds fold every panel of the array, then the held-apart one.
    Call<void>("PanelList_GetBounds", &rect);
    // The held-apart panel supplies the top-left corner even though its id is now -1. The size
    // runs from there: 4 + 10 = 14 wide and 6 + 10 = 16 high.
    EXPECT_EQ(rect.x, -10.0f);
    EXPECT_EQ(rect.y, -10.0f);
    EXPECT_EQ(rect.width, 14.0f);   // up to panel 2's right edge at 4
    EXPECT_EQ(rect.height, 16.0f);  // up to panel 2's bottom edge at 6
}

TEST_F(ContextManagerCallsTest, ClipStackConvertsThroughTheMatrixThenTheTopEntry) {
    RectF rect{};
    Call<void>("ClipStack_GetTopRect", &rect);
    // The rectangle an empty stack answers with is kept, to be compared again after the last pop.
    const RectF fallback = rect;
    EXPECT_GT(fallback.width, 0.0f);
    float matrix[16] = {};
    Call<void>("ClipStack_GetTopMatrix", matrix);
    EXPECT_EQ(matrix[0], 1.0f);
    EXPECT_EQ(matrix[15], 1.0f);

    const Vector2f point{3.0f, 4.0f};
    Vector2f out{};
    Call<void>("ClipStack_ToOuterPoint", &point, &out);  // empty stack: the matrix alone
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 4.0f);

    const RectF clip{10.0f, 20.0f, 100.0f, 50.0f};
    const RectF second{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector2f offset{1.0f, 2.0f};
    Call<void>("ClipStack_Push", &clip, &offset, &second, uint8_t{1});
    EXPECT_EQ(Call<int32_t>("ClipStack_GetDepth"), 1);
    Call<void>("ClipStack_GetTopSecondRect", &rect);
    EXPECT_EQ(rect.x, 1.0f);
    // Going outward adds the entry's offset and the clip's origin: 3 + 1 + 10 = 14 and 4 + 2 + 20
    // = 26.
    Call<void>("ClipStack_ToOuterPoint", &point, &out);
    EXPECT_EQ(out.x, 14.0f);
    EXPECT_EQ(out.y, 26.0f);
    const Vector2f outer{14.0f, 26.0f};
    Call<void>("ClipStack_FromOuterPoint", &outer, &out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 4.0f);
    const RectF local{3.0f, 4.0f, 5.0f, 6.0f};
    Call<void>("ClipStack_ToOuterRect", &local, &rect);
    EXPECT_EQ(rect.x, 14.0f);
    EXPECT_EQ(rect.width, 5.0f);
    // Input and output are the same rectangle, so the entry point must cope with aliasing. Only
    // the position moves back, 26 - 2 - 20 = 4; the size is unchanged.
    Call<void>("ClipStack_FromOuterRect", &rect, &rect);
    EXPECT_EQ(rect.y, 4.0f);
    EXPECT_EQ(rect.height, 6.0f);

    // A scaling matrix entry: the matrix applies before the offsets (not after).
    float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Call<void>("ClipStack_PushMatrixEntry", scale, uint8_t{0}, 0);
    Call<void>("ClipStack_GetMatrix", matrix);
    EXPECT_EQ(matrix[0], 2.0f);
    Call<void>("ClipStack_ToOuterPoint", &point, &out);
    EXPECT_EQ(out.x, 17.0f);  // 3·2 + 1 + 10
    Call<void>("ClipStack_FromOuterPoint", &out, &out);
    EXPECT_EQ(out.x, -2.5f);  // 17 / 2 − 1 − 10: the inverse matrix first, then the offsets
    // This conversion uses the matrix alone, 4 * 2 = 8, although a clip entry with offsets is
    // still on the stack.
    Call<void>("ClipStack_ConvertPointA", &point, &out);
    EXPECT_EQ(out.y, 8.0f);
    // The opposite direction uses the inverse matrix alone and scales the size too: 3 / 2 = 1.5
    // and 5 / 2 = 2.5.
    Call<void>("ClipStack_ConvertRectB", &local, &rect);
    EXPECT_EQ(rect.x, 1.5f);
    EXPECT_EQ(rect.width, 2.5f);

    LogCapture log;
    Call<void>("PerContextManager_PopMatrixEntry");
    Call<void>("ClipStack_GetMatrix", matrix);
    EXPECT_EQ(matrix[0], 1.0f);  // reapplied from the (now empty) stack
    EXPECT_EQ(log.Count(), 0u);
    // The one pushed entry is already gone, so this pop finds an empty stack and reports a single
    // log entry instead of failing.
    Call<void>("PerContextManager_PopMatrixEntry");
    ASSERT_EQ(log.Count(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.line, 363);
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.instanceId, -1);

    Call<void>("ClipStack_Pop");
    Call<void>("ClipStack_Pop");  // an empty pop is harmless
    EXPECT_EQ(Call<int32_t>("ClipStack_GetDepth"), 0);
    Call<void>("ClipStack_GetTopRect", &rect);
    EXPECT_EQ(rect.width, fallback.width);
}

TEST_F(ContextManagerCallsTest, PassCallsHandTheirWorkToTheEngine) {
    PerContextManager* manager = PerContextManager_Get();
    Panels({{4, 0}});
    ScriptObject* content = runtime->NewString(u"content");
    runtime->NewHandle(content);
    ScriptObject* reference = runtime->NewString(u"d");
    runtime->NewHandle(reference);
    // The ring's position is saved because earlier work may have advanced it. Each of the two run
    // calls takes one slot and the index wraps at four, so a start at 3 would end at 1.
    const uint64_t slotBefore = g_contentScratchRing.next;
    RectF out{};
    const RectF given{5, 6, 7, 8};
    Call<void>("PerContextManager_RunPanel", &out, 4, 0, &given, reference, content, reference,
               static_cast<ScriptObject*>(nullptr));
    // Panel 4 exists, so its own rectangle comes back, with x 4 and not the given 5. Id 9 below
    // has no panel yet and comes back with the given width of 7.
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(g_contentScratchRing.slots[slotBefore].source, content);
    Call<void>("PerContextManager_RunPanelWithFlag", &out, 9, 0, &given, reference, content, reference, reference,
               uint8_t{1});
    EXPECT_EQ(out.width, 7.0f);
    EXPECT_EQ(g_contentScratchRing.next, (slotBefore + 2) & 3);

    Call<void>("PerContextManager_PanelCommand", 42);
    EXPECT_EQ(manager->lastPanelCommand, 42);
    Call<void>("PerContextManager_Update");
    EXPECT_EQ(manager->updateCount, 1);
    Call<void>("PerContextManager_Flush");
    EXPECT_EQ(manager->submitCount, 1);
    EXPECT_EQ(Call<int32_t>("PerContextManager_ResolveControlId", 0, 8, &given), 8);
}

}  // namespace
}  // namespace orrery

/*
 * Gives scripts the state and operations of the interface layer's manager for the current context:
 * settings, texts, control ids, panel focus and depth, the clip stack and the running of panels.
 * Most entries fetch that manager afresh through Manager(), so what a call affects depends on
 * which context is current at that moment. Plain fields are served by templates over member
 * pointers, while clip and matrix changes pass the manager's current event along with its stack.
 * Focus changes go through one guard that respects a held-apart panel. Rectangles are converted by
 * mapping two opposite corners, and the table at the end binds the script names.
 */
#include "bindings/display/context_manager_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "display/interface_layer/per_context_manager.h"
#include "math/projective_point.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// Callers use the result without a null check, so a current manager must exist whenever one of
// them runs.
PerContextManager* Manager() { return PerContextManager_Get(); }

void SetText(ScriptStringView* out, const ShortString& text) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}

// Stores 0 in place of -1, and only a changed id.
void StoreControlId(PerContextManager* manager, int32_t id) {
    // 0 is therefore the stored form of "no control", the same value FocusControlByName stores for
    // an unknown name.
    if (id == -1) id = 0;
    if (manager->currentControlId != id) manager->currentControlId = id;
}

// Focus may move only to the held-apart panel while one exists.
bool FocusAllowed(const PanelList* list, int32_t id) {
    // Clearing the focus passes -1 and is held to the same rule: while panel 5 is held apart, only
    // id 5 gets through.
    return list->heldApart == nullptr || list->heldApart->id == id;
}

// Colours, flags and values of the current manager.
template <ColorRGBAf PerContextManager::*Field>
void GetColor(ColorRGBAf* out) {
    *out = Manager()->*Field;
}
template <ColorRGBAf PerContextManager::*Field>
void SetColor(const ColorRGBAf* value) {
    Manager()->*Field = *value;
}
template <int32_t PerContextManager::*Field>
uint8_t GetFlag() {
    // The field is a whole integer, so a non-zero value such as 4 is folded to 1.
    return Manager()->*Field != 0 ? 1 : 0;
}
template <int32_t PerContextManager::*Field>
int32_t GetInt() {
    return Manager()->*Field;
}
template <Vector2f PerContextManager::*Field>
void GetPoint(Vector2f* out) {
    *out = Manager()->*Field;
}

void PerContextManager_SetEnabled(uint8_t value) { Manager()->enabled = value != 0 ? 1 : 0; }
// Unlike SetEnabled, this goes through the manager's own function instead of writing the field,
// and returns that function's result as 0 or 1.
uint8_t PerContextManager_SetSecondFlag(uint8_t value) {
    return orrery::PerContextManager_SetSecondFlag(Manager(), value != 0) ? 1 : 0;
}
void PerContextManager_SetValue(int32_t value) { Manager()->value = value; }
uint8_t PerContextManager_GetByteFlag() { return Manager()->byteFlag; }
void PerContextManager_SetByteFlag(uint8_t value) { Manager()->byteFlag = value != 0 ? 1 : 0; }
// The bool word keeps the raw byte a script passes.
uint8_t PerContextManager_GetBoolWord() { return static_cast<uint8_t>(Manager()->boolWord & 0xFF); }
// A 5 is stored as 5 and reads back as 5, where SetByteFlag would store 1.
void PerContextManager_SetBoolWord(uint8_t value) { Manager()->boolWord = static_cast<int32_t>(value); }
// The caller's buffer must have room for 16 bytes, which is four floats.
void PerContextManager_GetValue16(float* out) { std::memcpy(out, Manager()->value16, 16); }
float PerContextManager_GetFloat() { return Manager()->floatValue; }
void PerContextManager_SetFloat(float value) { Manager()->floatValue = value; }
void PerContextManager_SetOffset(const Vector2f* value) { Manager()->offset = *value; }
void PerContextManager_SetCurrentControlId(int32_t id) { StoreControlId(Manager(), id); }
int32_t PerContextManager_GetActiveId() { return Manager()->idCounter->activeId; }
// The slot settings follow the current slot without touching its manager.
float PerContextManager_GetSlotFloat() {
    // The current slot is the index into the settings, so it must lie within the array.
    return ContextSlotSettings_Get()->values[PerContextManager_CurrentSlot()];
}
void PerContextManager_SetSlotFlag(uint8_t value) {
    ContextSlotSettings_Get()->flags[PerContextManager_CurrentSlot()] = value != 0 ? 1 : 0;
}

// Texts.
void PerContextManager_SetOwnedText(const ScriptStringView* value) {
    // The manager gets its own heap copy, built before the old text is released. The label is
    // stored beside the pointer, so the two have to be replaced together.
    ScriptTextArg text(value);
    PerContextManager* manager = Manager();
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(ShortString), alignof(ShortString),
                               kInterfaceLayerLabel, 0, __FILE__, __LINE__);
    // Stays null if the allocation fails. The old text is still released then, and the manager
    // ends up with a null text.
    ShortString* copy = nullptr;
    if (block != nullptr) {
        copy = static_cast<ShortString*>(block);
        ShortString_ConstructFromBuffer(*copy, text.c_str(), text.size(), kInterfaceLayerLabel);
    }
    // This has to come before the assignment below, which overwrites the only pointer to the old
    // text held here.
    OwnedText_Release(&manager->ownedText);
    manager->ownedText = {copy, kInterfaceLayerLabel};
}
void PerContextManager_GetText(ScriptStringView* out) {
    const PerContextManager* manager = Manager();
    // textA wins whenever it has content; textB is the fallback.
    if (!ShortString_IsEmpty(manager->textA))
        SetText(out, manager->textA);
    else
        SetText(out, manager->textB);
}
void PerContextManager_SetText(const ScriptStringView* value) {
    ScriptTextArg text(value);
    PerContextManager* manager = Manager();
    // Both texts are written so that GetText returns the new value even when it is empty. If only
    // textA were cleared, GetText would fall back to the old textB.
    ShortString_Assign(manager->textA, text.c_str(), text.size());
    ShortString_Assign(manager->textB, text.c_str(), text.size());
}
void PerContextManager_GetTextA(ScriptStringView* out) { SetText(out, Manager()->textA); }
// Leaves textB alone, so setting an empty text here makes GetText return textB.
void PerContextManager_SetTextA(const ScriptStringView* value) {
    ScriptTextArg text(value);
    ShortString_Assign(Manager()->textA, text.c_str(), text.size());
}

// Controls.
void PerContextManager_GetCurrentControlName(ScriptStringView* out) {
    const PerContextManager* manager = Manager();
    // The lookup gives null when it has no name for the current control id; the script then
    // receives an empty text.
    const ShortString* name = ControlNameMap_NameOf(manager, manager->currentControlId);
    Utf16Buffer_FromUtf8(out, name != nullptr ? ShortString_CStr(*name) : "", name != nullptr ? ShortString_Size(*name) : 0);
}
// Looks the name up among the manager's controls. A match makes that control current and moves the
// focus to its panel; an unknown name clears both.
void PerContextManager_FocusControlByName(const ScriptStringView* value) {
    ScriptTextArg name(value);
    PerContextManager* manager = Manager();
    PanelList* list = manager->panels;
    if (const ControlNameEntry* entry = ControlNameMap_Find(manager, name.text())) {
        // The control id changes even when the guard on the next line refuses to move the panel
        // focus.
        StoreControlId(manager, entry->controlId);
        if (list != nullptr && FocusAllowed(list, entry->panelId)) list->focusedId = entry->panelId;
        return;
    }
    // No control has this name: the current id becomes 0 and the panel focus -1, the latter only
    // if no held-apart panel prevents it.
    StoreControlId(manager, 0);
    if (list != nullptr && FocusAllowed(list, -1)) list->focusedId = -1;
}
uint8_t PerContextManager_IsActive(int32_t id) { return Manager()->idCounter->activeId == id ? 1 : 0; }
void PerContextManager_SetActive(int32_t id) { PerContextManager_SetActiveId(Manager(), id); }
void PerContextManager_ClearActive() { PerContextManager_ClearActiveId(Manager()); }
// Ids are unique across contexts: they all come from slot 0's counter.
int32_t PerContextManager_NextId() { return ContextManagerTable[0]->idCounter->nextId++; }
int32_t PerContextManager_ResolveControlId(int32_t a, int32_t b, const RectF* rect) {
    return orrery::PerContextManager_ResolveControlId(Manager(), a, b, rect, true);
}
int32_t PerContextManager_QueryControl(int32_t argument) {
    PerContextManager* manager = Manager();
    if (manager->currentState == nullptr) return 0;
    // Starts at 0, so the script receives 0 if the query writes no result.
    int32_t result = 0;
    orrery::PerContextManager_QueryControl(manager, manager->currentState, argument, nullptr, &result);
    return result;
}
// Copies one id of the active control state into the current control id. The field is chosen at
// compile time, which lets the primary and secondary entries share this body. Without a current
// state nothing changes.
template <int32_t ControlStateRecord::*Field>
void SyncControl() {
    PerContextManager* manager = Manager();
    if (manager->currentState == nullptr) return;
    // Goes through StoreControlId, so an id of -1 in the state becomes 0 in the manager.
    StoreControlId(manager, PerContextManager_ActiveState(manager)->*Field);
}
uint8_t PerContextManager_HasPrimary() {
    const PerContextManager* manager = Manager();
    if (manager->currentState == nullptr) return 0;
    // -1 marks the absence of a primary control; 0 would count as one.
    return PerContextManager_ActiveState(manager)->primaryId != -1 ? 1 : 0;
}
uint8_t PerContextManager_HasEntry(int32_t id) {
    const PerContextManager* manager = Manager();
    if (manager->currentState == nullptr) return 0;
    const ControlStateRecord* state = PerContextManager_ActiveState(manager);
    // Searches the entries one by one and stops at the first match; an empty list gives 0.
    return std::any_of(state->entries.begin(), state->entries.end(),
                       [id](const ControlStateEntry& entry) { return entry.controlId == id; })
               ? 1
               : 0;
}

// Panels.
void PanelList_Focus(int32_t id) {
    PanelList* list = Manager()->panels;
    // An id that belongs to no panel is stored as well, since only the held-apart rule is tested.
    if (list != nullptr && FocusAllowed(list, id)) list->focusedId = id;
}
void PanelList_ClearFocus() {
    PanelList* list = Manager()->panels;
    if (list != nullptr && FocusAllowed(list, -1)) list->focusedId = -1;
}
// The panel of the array (never the held-apart one) moved past every depth,
// 0 included.
template <bool ToFront>
void MovePanel(int32_t id) {
    PanelList* list = Manager()->panels;
    // The held-apart panel is refused here, before the loop, so its id changes no depth at all.
    if (list == nullptr || (list->heldApart != nullptr && list->heldApart->id == id)) return;
    PanelRecord* target = nullptr;
    // Starting at 0 puts a raised panel at 1 or higher and a lowered one at -1 or lower. With
    // depths 3 and 7, bringing to front gives 8 and sending to back gives -1.
    int32_t depth = 0;
    for (PanelRecord* panel : list->panels) {
        // The first panel with the id is the target. The loop still runs on, because the extreme
        // depth has to cover the whole array.
        if (target == nullptr && panel->id == id) target = panel;
        depth = ToFront ? std::max(depth, panel->depth) : std::min(depth, panel->depth);
    }
    // An unknown id changes nothing and asks for no sort.
    if (target == nullptr) return;
    // The target's own depth was counted too, so a panel already in front at 7 moves on to 8 with
    // another call.
    target->depth = ToFront ? depth + 1 : depth - 1;
    // The array is not reordered here; this marks it as needing a sort after the depth change.
    list->sortNeeded = 1;
}
// Without a panel list there is no panel: zeros, and nothing to set.
void PanelList_GetRect(int32_t id, RectF* out) {
    const PanelList* list = Manager()->panels;
    const PanelRecord* panel = list != nullptr ? PanelList_FindById(list, id) : nullptr;
    *out = panel != nullptr ? panel->rect : RectF{0, 0, 0, 0};
}
void PanelList_SetRect(int32_t id, const RectF* rect) {
    const PanelList* list = Manager()->panels;
    PanelRecord* panel = list != nullptr ? PanelList_FindById(list, id) : nullptr;
    // Covers both a missing list and an id that was not found.
    if (panel == nullptr) return;
    const RectF& r = panel->rect;
    // Written as inequalities so that a NaN always differs.
    if (r.x != rect->x || r.y != rect->y || r.width != rect->width || r.height != rect->height) {
        // The panel is marked as changed only when a component differs, so setting the same
        // rectangle again leaves the mark as it was.
        panel->rect = *rect;
        panel->changed = 1;
    }
}
// Where the fold of every panel's rectangle starts.
constexpr float kBoundsStart = 0.0f;
constexpr float kBoundsStartExtent = 0.0f;
// Grows b to enclose p as well: the smaller corner is kept, and the size runs from it to the
// farther right and bottom edges. With b = (0, 0, 10, 10) and p = (-5, 2, 10, 20), the corner is
// (-5, 0), the right edge 10 and the bottom edge 22, so b becomes (-5, 0, 15, 22).
void FoldRect(RectF& b, const RectF& p) {
    const float nx = std::min(p.x, b.x);
    const float ny = std::min(p.y, b.y);
    const float w = std::max(p.x + p.width, nx + ((b.x + b.width) - nx)) - nx;
    const float h = std::max(p.y + p.height, ny + ((b.y + b.height) - ny)) - ny;
    b = {nx, ny, w, h};
}
void PanelList_GetBounds(RectF* out) {
    const PanelList* list = Manager()->panels;
    if (list == nullptr) {
        *out = {0, 0, 0, 0};
        return;
    }
    // The fold starts from an empty rectangle at the origin, so the result includes the origin.
    // One panel at (100, 50) sized 200 by 100 gives (0, 0, 300, 150).
    RectF bounds{kBoundsStart, kBoundsStart, kBoundsStartExtent, kBoundsStartExtent};
    for (const PanelRecord* panel : list->panels) FoldRect(bounds, panel->rect);
    // The held-apart panel is kept outside the array, so it has to be folded in separately.
    if (list->heldApart != nullptr) FoldRect(bounds, list->heldApart->rect);
    *out = bounds;
}
uint8_t PanelList_HasHeldApart() {
    const PanelList* list = Manager()->panels;
    return list != nullptr && list->heldApart != nullptr ? 1 : 0;
}

// The clip stack.
constexpr RectF kDefaultClipRect = {-10000.0f, -10000.0f, 40000.0f, 40000.0f};
// The identity matrix, reported when the matrix stack has no entry.
constexpr float kDefaultMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Returns a reference, so changes made through it reach the manager's own stack.
ClipStack& Clips() { return Manager()->clipStack; }
// The top is the last element, or null for an empty stack. The pointer leads into the stack's own
// storage, so use it before anything is pushed or popped.
const ClipEntry* TopClip(const ClipStack& stack) {
    return stack.clips.count > 0 ? &stack.clips.data[stack.clips.count - 1] : nullptr;
}
// With no clip pushed, the script receives the default rectangle, which spans -10000 to 30000 on
// both axes.
void ClipStack_GetTopRect(RectF* out) {
    const ClipEntry* top = TopClip(Clips());
    *out = top != nullptr ? top->rect : kDefaultClipRect;
}
void ClipStack_GetTopSecondRect(RectF* out) {
    const ClipEntry* top = TopClip(Clips());
    *out = top != nullptr ? top->second : kDefaultClipRect;
}
int32_t ClipStack_GetDepth() { return static_cast<int32_t>(Clips().clips.count); }
void ClipStack_Push(const RectF* p, const Vector2f* point, const RectF* q, uint8_t keep) {
    PerContextManager* manager = Manager();
    // The display layer is given this local copy and not the address of the script's own point.
    const Vector2f copy = *point;
    orrery::ClipStack_Push(&manager->clipStack, manager->currentEvent, p, &copy, q, keep != 0);
}
void ClipStack_Pop() {
    PerContextManager* manager = Manager();
    orrery::ClipStack_Pop(&manager->clipStack, manager->currentEvent);
}
// Copies 64 bytes, sixteen floats, so the buffer must hold that many. This is the matrix ToOuter
// applies, while GetTopMatrix reports the last entry on the matrix stack.
void ClipStack_GetMatrix(float* out) { std::memcpy(out, Clips().localToOuter, 64); }
void ClipStack_GetTopMatrix(float* out) {
    const ClipStack& stack = Clips();
    std::memcpy(out, stack.matrices.count > 0 ? stack.matrices.data[stack.matrices.count - 1].matrix : kDefaultMatrix,
                64);
}
void ClipStack_PushMatrixEntry(const float* matrix, uint8_t combine, int32_t tag) {
    PerContextManager* manager = Manager();
    orrery::ClipStack_PushMatrixEntry(&manager->clipStack, manager->currentEvent, matrix, combine, tag);
}
void ClipStack_ApplyMatrix(const float* matrix) {
    PerContextManager* manager = Manager();
    orrery::ClipStack_ApplyMatrix(&manager->clipStack, manager->currentEvent, matrix);
}
void ClipStack_Reapply() {
    PerContextManager* manager = Manager();
    orrery::ClipStack_Reapply(&manager->clipStack, manager->currentEvent);
}
void PerContextManager_PopMatrixEntry() {
    PerContextManager* manager = Manager();
    ClipStack& stack = manager->clipStack;
    // An empty stack is reported and left as it is; the decrement below would otherwise take the
    // count past zero.
    if (stack.matrices.count == 0) {
        LogRecord record;
        record.message = "The interface layer's matrix stack is empty: a matrix entry was popped without a push";
        record.file = __FILE__;
        record.line = 363;
        record.kind = kLogKindError;
        record.instanceId = -1;
        LogReport(record);
        return;
    }
    stack.matrices.count -= 1;
    // Runs after the count has dropped, so the stack is reapplied without the popped entry.
    orrery::ClipStack_Reapply(&stack, manager->currentEvent);
}
// The conversion is a template argument, so one body serves both the A and the B entries.
template <const Vector2f* (*Convert)(const ClipStack*, Vector2f*, const Vector2f&)>
void ConvertPoint(const Vector2f* point, Vector2f* out) {
    // Working space for Convert, which returns a pointer. The result is copied to the output
    // before this buffer goes out of scope.
    Vector2f buffer;
    *out = *Convert(&Clips(), &buffer, *point);
}
template <const Vector2f* (*Convert)(const ClipStack*, Vector2f*, const Vector2f&)>
void ConvertRect(const RectF* rect, RectF* out) {
    // Each corner gets its own buffer and is copied at once, so the second call cannot disturb the
    // first result.
    Vector2f a, b;
    const Vector2f c1 = *Convert(&Clips(), &a, {rect->x, rect->y});
    // The far corner is converted as a point, and the size is the difference between the corners.
    // A conversion that flips an axis therefore gives a negative width or height.
    const Vector2f c2 = *Convert(&Clips(), &b, {rect->x + rect->width, rect->y + rect->height});
    *out = {c1.x, c1.y, c2.x - c1.x, c2.y - c1.y};
}
// The matrix first, then the top entry's offset and rectangle origin.
Vector2f ToOuter(const Vector2f& p) {
    const ClipStack& stack = Clips();
    Vector3f v;
    // The point is taken at depth 0, and the depth of the result is dropped.
    Matrix4x4_MultiplyPointProjective(stack.localToOuter, {p.x, p.y, 0.0f}, &v);
    // Only the top clip entry counts, not the ones below it; with no entry the matrix result is
    // returned as it is.
    if (const ClipEntry* e = TopClip(stack)) return {(v.x + e->offset.x) + e->rect.x, (v.y + e->offset.y) + e->rect.y};
    return {v.x, v.y};
}
Vector2f FromOuter(const Vector2f& p) {
    const ClipStack& stack = Clips();
    Vector3f v;
    Matrix4x4_MultiplyPointProjective(stack.outerToLocal, {p.x, p.y, 0.0f}, &v);
    if (const ClipEntry* e = TopClip(stack)) return {(v.x - e->offset.x) - e->rect.x, (v.y - e->offset.y) - e->rect.y};
    return {v.x, v.y};
}
template <Vector2f (*Map)(const Vector2f&)>
void MapPoint(const Vector2f* point, Vector2f* out) {
    *out = Map(*point);
}
template <Vector2f (*Map)(const Vector2f&)>
void MapRect(const RectF* rect, RectF* out) {
    // Maps two opposite corners and takes the size from their difference. For ToOuter with an
    // identity matrix, offset (5, 5) and clip origin (10, 20), the rectangle (1, 2, 30, 40) has
    // corners mapped to (16, 27) and (46, 67), which gives (16, 27, 30, 40).
    const Vector2f c1 = Map({rect->x, rect->y});
    const Vector2f c2 = Map({rect->width + rect->x, rect->height + rect->y});
    *out = {c1.x, c1.y, c2.x - c1.x, c2.y - c1.y};
}
// Both sums are formed before the output is written, so the two pointers may name the same vector.
void PerContextManager_AddOffset(const Vector2f* point, Vector2f* out) {
    const Vector2f offset = Manager()->offset;
    *out = {point->x + offset.x, point->y + offset.y};
}
// Undoes AddOffset as long as the offset has not changed in between: with offset (3, 4), (10, 10)
// becomes (13, 14) there and (10, 10) again here.
void PerContextManager_RemoveOffset(const Vector2f* point, Vector2f* out) {
    const Vector2f offset = Manager()->offset;
    *out = {point->x - offset.x, point->y - offset.y};
}

// Pass calls. The managed references are held in barriered locals for the call.
void RunPanel(RectF* out, int32_t a, int32_t b, const RectF* r, ScriptObject* d, ScriptObject* content,
              ScriptObject* f, ScriptObject* g, bool first, bool second) {
    // Holds d, f and g, in that order. The content object has no place here, because it is passed
    // on as a converted record.
    ScriptObject* locals[3];
    ScriptText_HoldReference(&locals[0], d);
    ScriptText_HoldReference(&locals[1], f);
    ScriptText_HoldReference(&locals[2], g);
    ContentRecord* slot = ContentScratchRing_Convert(content);
    // The call fills this local and the output is written only afterwards, so r stays readable
    // during the call even if both point to the same rectangle.
    RectF result{};
    orrery::PerContextManager_RunPanel(&result, Manager(), a, b, r, locals[0], slot, locals[1], locals[2], first,
                                       second);
    *out = result;
}
void PerContextManager_RunPanel(RectF* out, int32_t a, int32_t b, const RectF* r, ScriptObject* d,
                                ScriptObject* content, ScriptObject* f, ScriptObject* g) {
    // The plain form switches on both flags of the shared helper.
    RunPanel(out, a, b, r, d, content, f, g, true, true);
}
void PerContextManager_RunPanelWithFlag(RectF* out, int32_t a, int32_t b, const RectF* r, ScriptObject* d,
                                        ScriptObject* content, ScriptObject* f, ScriptObject* g, uint8_t h) {
    // Here the script chooses the first flag, and the second is off, so passing 1 for h is not the
    // same as calling the plain form.
    RunPanel(out, a, b, r, d, content, f, g, h != 0, false);
}
void PerContextManager_PanelCommand(int32_t argument) { orrery::PerContextManager_PanelCommand(Manager(), argument); }
// Takes no manager, unlike the calls around it, so this wrapper does not look up the current one.
void PerContextManager_Flush() { orrery::PerContextManager_Flush(); }
void PerContextManager_Update() { orrery::PerContextManager_Update(Manager(), true); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Template instances need Binding because their script name differs from the function's:
// SendToBack and BringToFront are both MovePanel, and the two Sync entries are both SyncControl.
// Some fields, such as depth and filterFlag, can be read through this table but not set.
const BindingEntry kBindings[] = {
    Binding("PerContextManager_GetColor1", &GetColor<&PerContextManager::color1>),
    Binding("PerContextManager_SetColor1", &SetColor<&PerContextManager::color1>),
    Binding("PerContextManager_GetColor2", &GetColor<&PerContextManager::color2>),
    Binding("PerContextManager_SetColor2", &SetColor<&PerContextManager::color2>),
    Binding("PerContextManager_GetColor3", &GetColor<&PerContextManager::color3>),
    Binding("PerContextManager_SetColor3", &SetColor<&PerContextManager::color3>),
    Binding("PerContextManager_GetEnabled", &GetFlag<&PerContextManager::enabled>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetEnabled),
    Binding("PerContextManager_GetSecondFlag", &GetFlag<&PerContextManager::secondFlag>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetSecondFlag),
    Binding("PerContextManager_GetValue", &GetInt<&PerContextManager::value>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetValue),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetByteFlag),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetByteFlag),
    Binding("PerContextManager_GetFilterFlag", &GetFlag<&PerContextManager::filterFlag>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetBoolWord),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetBoolWord),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetValue16),
    Binding("PerContextManager_GetFloatPair", &GetPoint<&PerContextManager::floatPair>),
    Binding("PerContextManager_GetDepth", &GetInt<&PerContextManager::depth>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetFloat),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetFloat),
    Binding("PerContextManager_GetOffset", &GetPoint<&PerContextManager::offset>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetOffset),
    Binding("PerContextManager_GetCurrentControlId", &GetInt<&PerContextManager::currentControlId>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetCurrentControlId),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetActiveId),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetSlotFloat),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetSlotFlag),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetOwnedText),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetText),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PerContextManager_SetText, 0),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetTextA),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetTextA),
    ORRERY_SCRIPT_ENTRY(PerContextManager_GetCurrentControlName),
    ORRERY_SCRIPT_ENTRY(PerContextManager_FocusControlByName),
    ORRERY_SCRIPT_ENTRY(PerContextManager_IsActive),
    ORRERY_SCRIPT_ENTRY(PerContextManager_SetActive),
    ORRERY_SCRIPT_ENTRY(PerContextManager_ClearActive),
    ORRERY_SCRIPT_ENTRY(PerContextManager_NextId),
    ORRERY_SCRIPT_ENTRY(PerContextManager_ResolveControlId),
    ORRERY_SCRIPT_ENTRY(PerContextManager_QueryControl),
    Binding("PerContextManager_SyncPrimary", &SyncControl<&ControlStateRecord::primaryId>),
    Binding("PerContextManager_SyncSecondary", &SyncControl<&ControlStateRecord::secondaryId>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_HasPrimary),
    ORRERY_SCRIPT_ENTRY(PerContextManager_HasEntry),
    ORRERY_SCRIPT_ENTRY(PanelList_Focus),
    ORRERY_SCRIPT_ENTRY(PanelList_ClearFocus),
    Binding("PanelList_SendToBack", &MovePanel<false>),
    Binding("PanelList_BringToFront", &MovePanel<true>),
    ORRERY_SCRIPT_ENTRY(PanelList_GetRect),
    ORRERY_SCRIPT_ENTRY(PanelList_SetRect),
    ORRERY_SCRIPT_ENTRY(PanelList_GetBounds),
    ORRERY_SCRIPT_ENTRY(PanelList_HasHeldApart),
    ORRERY_SCRIPT_ENTRY(ClipStack_GetTopRect),
    ORRERY_SCRIPT_ENTRY(ClipStack_GetTopSecondRect),
    ORRERY_SCRIPT_ENTRY(ClipStack_GetDepth),
    ORRERY_SCRIPT_ENTRY(ClipStack_Push),
    ORRERY_SCRIPT_ENTRY(ClipStack_Pop),
    ORRERY_SCRIPT_ENTRY(ClipStack_GetMatrix),
    ORRERY_SCRIPT_ENTRY(ClipStack_GetTopMatrix),
    ORRERY_SCRIPT_ENTRY(ClipStack_PushMatrixEntry),
    ORRERY_SCRIPT_ENTRY(ClipStack_ApplyMatrix),
    ORRERY_SCRIPT_ENTRY(ClipStack_Reapply),
    ORRERY_SCRIPT_ENTRY(PerContextManager_PopMatrixEntry),
    Binding("ClipStack_ConvertPointA", &ConvertPoint<&orrery::ClipStack_ConvertPointA>),
    Binding("ClipStack_ConvertPointB", &ConvertPoint<&orrery::ClipStack_ConvertPointB>),
    Binding("ClipStack_ConvertRectA", &ConvertRect<&orrery::ClipStack_ConvertPointA>),
    Binding("ClipStack_ConvertRectB", &ConvertRect<&orrery::ClipStack_ConvertPointB>),
    Binding("ClipStack_ToOuterPoint", &MapPoint<&ToOuter>),
    Binding("ClipStack_ToOuterRect", &MapRect<&ToOuter>),
    Binding("ClipStack_FromOuterPoint", &MapPoint<&FromOuter>),
    Binding("ClipStack_FromOuterRect", &MapRect<&FromOuter>),
    ORRERY_SCRIPT_ENTRY(PerContextManager_AddOffset),
    ORRERY_SCRIPT_ENTRY(PerContextManager_RemoveOffset),
    ORRERY_SCRIPT_ENTRY(PerContextManager_RunPanel),
    ORRERY_SCRIPT_ENTRY(PerContextManager_RunPanelWithFlag),
    ORRERY_SCRIPT_ENTRY(PerContextManager_PanelCommand),
    ORRERY_SCRIPT_ENTRY(PerContextManager_Flush),
    ORRERY_SCRIPT_ENTRY(PerContextManager_Update),
};

}  // namespace

// Hands out the same table that the function below registers, so both cover the same entries.
BindingTable ContextManagerBindings_Table() { return kBindings; }

void ContextManagerBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery

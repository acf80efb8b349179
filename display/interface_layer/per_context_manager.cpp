/*
 * Keeps eight managers, one per slot, and selects one through the current context index and the
 * slot table. A pass runs Begin, which points the manager at a control-state record, then Flush,
 * which processes the focused panel and submits a draw state, then End, which lets the record go.
 * Records made for engine objects live in a separate table that the managers only borrow from,
 * while each manager owns its panels, names, texts and clip stack. InterfaceLayer_Start must run
 * before a manager is fetched. Storage comes from labelled allocations, so types are set up and
 * torn down by explicit functions, not constructors.
 */
#include "display/interface_layer/per_context_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "display/interface_layer/context_event.h"
#include "math/matrix_services.h"
#include "math/projective_point.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

// A negative index means no context was chosen, and PerContextManager_CurrentSlot then answers
// slot 0.
int32_t CurrentContextIndex = -1;
int32_t ContextSlotTable[kContextSlotTableCapacity] = {};
// The pointers are null before InterfaceLayer_Start and again after InterfaceLayer_Stop.
PerContextManager* ContextManagerTable[kContextManagerCount] = {};
ContentScratchRing g_contentScratchRing = {};

namespace {

ContextSlotSettings g_contextSlotSettings = {};

struct ControlNameNodeValue {
    ShortString name;
    ControlNameEntry entry;
};
using ControlNameNode = OrderedTreeNode<ControlNameNodeValue>;

// Only for real nodes: the tree's head is allocated as bare links, with no name or entry behind
// it. The cast relies on the links lying at the start of the node.
ControlNameNode* NameNode(OrderedTreeLinks* links) { return reinterpret_cast<ControlNameNode*>(links); }

// The control-state records engine objects keep, by instance id.
struct ObjectStateEntry {
    int32_t instanceId;
    ControlStateRecord* record;
};
// The table owns its records. They go either during the walk in ObjectControlState_Get or at
// InterfaceLayer_Stop.
LabeledArray<ObjectStateEntry> g_objectStates = {nullptr, kInterfaceLayerLabel, 0, 1};

void SetIdentity(float* m) {
    // The multiples of 5 (0, 5, 10, 15) are the diagonal of a 4x4 matrix.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Writes a times b, column-major, so the element at row 1 of column 2 is r[9]. The product is
// built in a local array because callers pass an input as the output too: ClipStack_ApplyMatrix
// passes a, ClipStack_PushMatrixEntry passes b.
void Multiply(const float* a, const float* b, float* out) {
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

// The identity matrices make point conversion leave points as they are until a matrix is pushed or
// applied.
void ClipStack_Init(ClipStack& stack) {
    LabeledArray_Init(stack.clips, kInterfaceLayerLabel);
    LabeledArray_Init(stack.matrices, kInterfaceLayerLabel);
    SetIdentity(stack.localToOuter);
    SetIdentity(stack.outerToLocal);
}

void ClipStack_Free(ClipStack& stack) {
    LabeledArray_FreeAndReset(stack.clips);
    LabeledArray_FreeAndReset(stack.matrices);
}

// Sets every field, since ControlStateRecord_Create hands over memory that is not zeroed. It also
// serves the state embedded in a panel.
void ControlStateRecord_InitFields(ControlStateRecord* record) {
    record->value0 = 0;
    for (int32_t& v : record->values) v = 0;
    record->primaryId = -1;
    record->secondaryId = -1;
    record->flag = 0;
    LabeledArray_Init(record->entries, kControlStateEntriesLabel);
    record->last = 0;
}

void ControlNameMap_Clear(PerContextManager* manager) {
    OrderedTree& tree = manager->names.tree;
    // Post-order visits both children before their parent, so a node is released only once the
    // walk no longer needs its links.
    OrderedTree_ForEachPostOrder(tree.head->parent, [](OrderedTreeLinks* links) {
        ShortString_Destroy(NameNode(links)->value.name);
        MemoryLabel_Release(links, kInterfaceLayerLabel, __FILE__, __LINE__);
    });
    MemoryLabel_Release(tree.head, kInterfaceLayerLabel, __FILE__, __LINE__);
    // With the head gone the map cannot be searched or added to, so this belongs to the manager's
    // teardown only.
    tree.head = nullptr;
    tree.count = 0;
}

}  // namespace

ORRERY_HOOK_SLOT(ContextCallbackHooks, g_contextCallbackHooks, ContextCallbacks,
                 ORRERY_HOOK_FIELD(ContextCallbackHooks, invoke))

void PerContextManager_SetActiveId(PerContextManager* manager, int32_t id) {
    // The callback runs before the store, so while it runs activeId still holds the old id. Id 7
    // invokes it with true, and 0 with false.
    g_contextCallbackHooks->invoke(id != 0);
    manager->idCounter->activeId = id;
}

void PerContextManager_ClearActiveId(PerContextManager* manager) {
    g_contextCallbackHooks->invoke(false);
    manager->idCounter->activeId = 0;
}

ContextSlotSettings* ContextSlotSettings_Get() { return &g_contextSlotSettings; }

// After start-up, index 9 gives slot 1. A non-negative index must be below
// kContextSlotTableCapacity.
int32_t PerContextManager_CurrentSlot() {
    const int32_t index = CurrentContextIndex;
    return index < 0 ? 0 : ContextSlotTable[index];
}

PerContextManager* PerContextManager_Get() { return ContextManagerTable[PerContextManager_CurrentSlot()]; }

PerContextManager* PerContextManager_Create() {
    void* block = MemoryLabel_Allocate(sizeof(PerContextManager), alignof(PerContextManager), kInterfaceLayerLabel,
                                       __FILE__, __LINE__);
    // Zeroing gives null panels, event and current state and zero counters; the lines below set
    // only what must start otherwise.
    std::memset(block, 0, sizeof(PerContextManager));
    auto* manager = static_cast<PerContextManager*>(block);
    // The head is the tree's sentinel, allocated apart from the nodes and released by
    // ControlNameMap_Clear.
    auto* head = static_cast<OrderedTreeLinks*>(
        MemoryLabel_Allocate(sizeof(OrderedTreeLinks), alignof(OrderedTreeLinks), kInterfaceLayerLabel, __FILE__,
                             __LINE__));
    OrderedTree_Init(&manager->names.tree, head);
    manager->color1 = manager->color2 = manager->color3 = kContextDefaultColor;
    manager->enabled = 1;
    manager->value = 1;
    ShortString_InitDefault(manager->textA);
    ShortString_InitDefault(manager->textB);
    ClipStack_Init(manager->clipStack);
    auto* counter = static_cast<IdCounterRecord*>(MemoryLabel_Allocate(
        sizeof(IdCounterRecord), alignof(IdCounterRecord), kInterfaceLayerLabel, __FILE__, __LINE__));
    *counter = {0, 0};
    manager->idCounter = counter;
    return manager;
}

void PerContextManager_Destroy(PerContextManager* manager) {
    if (manager == nullptr) return;
    ControlNameMap_Clear(manager);
    // An event the manager does not own is left alone.
    if (manager->ownsEvent == 1) ContextEvent_Destroy(manager->currentEvent);
    PanelList_Destroy(manager->panels);
    OwnedText_Release(&manager->ownedText);
    ShortString_Destroy(manager->textA);
    ShortString_Destroy(manager->textB);
    ClipStack_Free(manager->clipStack);
    MemoryLabel_Release(manager->idCounter, kInterfaceLayerLabel, __FILE__, __LINE__);
    MemoryLabel_Release(manager, kInterfaceLayerLabel, __FILE__, __LINE__);
}

// Pairs with InterfaceLayer_Stop: a second start without a stop would replace the manager pointers
// without freeing what they point to.
void InterfaceLayer_Start() {
    CurrentContextIndex = -1;
    // Sixteen indices share eight slots, so contexts 0 and 8 both reach manager 0.
    for (int32_t i = 0; i < kContextSlotTableCapacity; ++i) ContextSlotTable[i] = i % kContextManagerCount;
    for (PerContextManager*& manager : ContextManagerTable) manager = PerContextManager_Create();
    g_contextSlotSettings = {};
    g_contentScratchRing = {};
}

void InterfaceLayer_Stop() {
    for (PerContextManager*& manager : ContextManagerTable) {
        PerContextManager_Destroy(manager);
        manager = nullptr;
    }
    // Destroying a manager does not free its currentState, so the object records are released
    // here, once each.
    for (ObjectStateEntry& entry : g_objectStates) ControlStateRecord_Free(entry.record);
    LabeledArray_FreeAndReset(g_objectStates);
    CurrentContextIndex = -1;
}

PanelRecord* PanelList_FindById(const PanelList* list, int32_t id) {
    for (PanelRecord* panel : list->panels)
        if (panel->id == id) return panel;
    // The panel held apart is not in the array, so it needs its own test to be found by id.
    if (list->heldApart != nullptr && list->heldApart->id == id) return list->heldApart;
    return nullptr;
}

// Outside a pass the answer is null even when a panel has focus. Within one, the focused panel's
// own state goes before the record given to begin.
ControlStateRecord* PerContextManager_ActiveState(const PerContextManager* manager) {
    if (manager->currentState == nullptr) return nullptr;
    if (manager->panels != nullptr)
        if (PanelRecord* panel = PanelList_FindById(manager->panels, manager->panels->focusedId))
            return &panel->state;
    return manager->currentState;
}

void PerContextManager_Begin(const EngineObject* object) {
    // A null object begins no pass: depth and currentState stay as they were.
    if (object == nullptr) return;
    PerContextManager_BeginWithState(ObjectControlState_Get(object));
}

// Resets the per-pass fields only. The record's primaryId, secondaryId and entries carry over from
// the pass before. The record must not be null.
void PerContextManager_BeginWithState(ControlStateRecord* record) {
    PerContextManager* manager = PerContextManager_Get();
    manager->currentState = record;
    manager->color1 = manager->color2 = manager->color3 = kContextDefaultColor;
    manager->enabled = 1;
    manager->secondFlag = 0;
    manager->value = 1;
    manager->byteFlag = 0;
    record->value0 = 1;
    for (int32_t& v : record->values) v = -1;
    record->flag = 0;
    record->last = 0;
    manager->depth += 1;
}

void PerContextManager_End() {
    PerContextManager* manager = PerContextManager_Get();
    OwnedText_Release(&manager->ownedText);
    manager->depth -= 1;
    // Once no manager points at the record, ObjectControlState_Get may free it if its object is
    // gone.
    manager->currentState = nullptr;
}

void PerContextManager_Flush() {
    PerContextManager* manager = PerContextManager_Get();
    ContextEvent* event = manager->currentEvent;
    PanelList* list = manager->panels;
    // Without a panel list nothing is submitted, and submitCount does not move.
    if (list == nullptr) return;
    ContextDrawState state;
    // The draw state is captured before the panel is processed, so changes that processing made to
    // the matrix or colours would not reach this submission.
    std::memcpy(state.matrix, manager->clipStack.localToOuter, sizeof(state.matrix));
    state.color1 = manager->color1;
    state.color3 = manager->color3;
    state.color2 = manager->color2;
    // The test matters because the target is one byte: storing 256 directly would give 0.
    state.enabled = manager->enabled != 0 ? 1 : 0;
    if (list->sortNeeded != 0) PanelList_Sort(list);
    PanelRecord* picked = PerContextManager_PickPanel(manager, true);
    // A missing panel or a null attached skips only the processing; the submission below still
    // happens.
    if (picked != nullptr && picked->attached != nullptr) PerContextManager_ProcessPanel(picked, manager);
    PerContextManager_Submit(manager, event, &state);
}

ControlStateRecord* ControlStateRecord_Create() {
    void* block = MemoryLabel_Allocate(sizeof(ControlStateRecord), 16, kControlStateLabel, __FILE__, __LINE__);
    auto* record = static_cast<ControlStateRecord*>(block);
    ControlStateRecord_InitFields(record);
    return record;
}

// Only for a non-null record with its own allocation. A panel's state lies inside the panel's
// block, so PanelRecord_Destroy frees just its entries.
void ControlStateRecord_Free(ControlStateRecord* record) {
    LabeledArray_FreeAndReset(record->entries);
    MemoryLabel_Release(record, kControlStateLabel, __FILE__, __LINE__);
}

void ControlStateRecord_Destroy(ControlStateRecord* record) {
    if (record != nullptr) ControlStateRecord_Free(record);
}

namespace {

bool IsCurrentState(const ControlStateRecord* record) {
    // Looks at every manager, not just the current one, since another context may be in the middle
    // of a pass with this record.
    for (const PerContextManager* manager : ContextManagerTable)
        if (manager != nullptr && manager->currentState == record) return true;
    return false;
}

}  // namespace

// The walk drops the records of objects no longer alive (none a manager
// still draws with), so the table holds about one record per live object
// rather than one per object the run ever drew.
ControlStateRecord* ObjectControlState_Get(const EngineObject* object) {
    ControlStateRecord* found = nullptr;
    // Survivors are packed towards the front in order. With live A, dead B and live C, C moves to
    // index 1 and the count becomes 2. As kept never passes i, no unread entry is overwritten.
    uint64_t kept = 0;
    for (uint64_t i = 0; i < g_objectStates.count; ++i) {
        const ObjectStateEntry entry = g_objectStates[i];
        if (entry.instanceId == object->instanceId) {
            // The loop goes on after a match, so each call checks the whole table for dead
            // objects.
            found = entry.record;
        } else if (InstanceIdMap_Lookup(&entry.instanceId) == nullptr && !IsCurrentState(entry.record)) {
            ControlStateRecord_Free(entry.record);
            continue;
        }
        g_objectStates[kept++] = entry;
    }
    g_objectStates.count = kept;
    if (found != nullptr) return found;
    ControlStateRecord* record = ControlStateRecord_Create();
    // The table stores pointers, so its growth or packing does not move a record that a manager
    // still uses.
    LabeledArray_PushBack(g_objectStates, ObjectStateEntry{object->instanceId, record});
    return record;
}

uint64_t ObjectControlState_Count() { return g_objectStates.count; }

PanelList* PanelList_Create() {
    auto* list = static_cast<PanelList*>(
        MemoryLabel_Allocate(sizeof(PanelList), alignof(PanelList), kInterfaceLayerLabel, __FILE__, __LINE__));
    LabeledArray_Init(list->panels, kInterfaceLayerLabel);
    list->focusedId = -1;
    list->sortNeeded = 0;
    list->heldApart = nullptr;
    return list;
}

// Frees the array's panels and the one held apart separately, so a panel must be in one place or
// the other, never both.
void PanelList_Destroy(PanelList* list) {
    if (list == nullptr) return;
    for (PanelRecord* panel : list->panels) PanelRecord_Destroy(panel);
    LabeledArray_FreeAndReset(list->panels);
    PanelRecord_Destroy(list->heldApart);
    MemoryLabel_Release(list, kInterfaceLayerLabel, __FILE__, __LINE__);
}

// The new panel belongs to no list yet, and its null attached keeps Flush from processing it.
PanelRecord* PanelRecord_Create(int32_t id, const RectF& rect, int32_t depth) {
    auto* panel = static_cast<PanelRecord*>(
        MemoryLabel_Allocate(sizeof(PanelRecord), alignof(PanelRecord), kInterfaceLayerLabel, __FILE__, __LINE__));
    std::memset(static_cast<void*>(panel), 0, sizeof(PanelRecord));
    panel->id = id;
    // The zeroed state is not enough: its two ids start at -1 and its entry array needs its label.
    ControlStateRecord_InitFields(&panel->state);
    panel->rect = rect;
    panel->depth = depth;
    return panel;
}

void PanelRecord_Destroy(PanelRecord* panel) {
    if (panel == nullptr) return;
    LabeledArray_FreeAndReset(panel->state.entries);
    MemoryLabel_Release(panel, kInterfaceLayerLabel, __FILE__, __LINE__);
}

// Appends without setting sortNeeded, so the list is in depth order again only after a sort.
void PanelList_Add(PanelList* list, PanelRecord* panel) { LabeledArray_PushBack(list->panels, panel); }

void PanelList_Sort(PanelList* list) {
    std::stable_sort(list->panels.begin(), list->panels.end(),
                     [](const PanelRecord* a, const PanelRecord* b) { return a->depth < b->depth; });
    list->sortNeeded = 0;
}

// The returned pointer leads into the node itself and lasts until the map is cleared, as a later
// ControlNameMap_Set replaces the entry in place.
ControlNameEntry* ControlNameMap_Find(PerContextManager* manager, const ShortString& name) {
    OrderedTree& tree = manager->names.tree;
    for (OrderedTreeLinks* n = tree.head->parent; !n->isNil;) {
        const ShortString& key = NameNode(n)->value.name;
        if (ShortString_Equals(name, key)) return &NameNode(n)->value.entry;
        n = ShortString_Less(name, key) ? n->left : n->right;
    }
    return nullptr;
}

void ControlNameMap_Set(PerContextManager* manager, const char* name, int32_t controlId, int32_t panelId) {
    ShortString key;
    ShortString_ConstructFromBuffer(key, name, CStr_Length(name), kInterfaceLayerLabel);
    if (ControlNameEntry* entry = ControlNameMap_Find(manager, key)) {
        *entry = {controlId, panelId};
        // The node keeps its own copy of the name, so the temporary key is released here.
        ShortString_Destroy(key);
        return;
    }
    OrderedTree& tree = manager->names.tree;
    // In an empty tree the loop does not run, and the first node goes in under the head.
    OrderedTreeLinks* parent = tree.head;
    bool asLeft = true;
    for (OrderedTreeLinks* n = tree.head->parent; !n->isNil;) {
        parent = n;
        // Find has already ruled out an equal name, so "not less" means greater. With "b" at the
        // root and "d" to its right, "c" goes right at "b" and ends as the left child of "d".
        asLeft = ShortString_Less(key, NameNode(n)->value.name);
        n = asLeft ? n->left : n->right;
    }
    auto* node = static_cast<ControlNameNode*>(MemoryLabel_Allocate(sizeof(ControlNameNode), alignof(ControlNameNode),
                                                                    kInterfaceLayerLabel, __FILE__, __LINE__));
    std::memcpy(static_cast<void*>(&node->value.name), &key, sizeof(ShortString));  // takes the key's storage
    node->value.entry = {controlId, panelId};
    // The key is not destroyed on this path, because its storage now belongs to the node.
    OrderedTree_InsertAt(&tree, parent, asLeft, &node->links);
}

// Checks the nodes one by one in name order, so if "apply" and "zoom" both carry id 5, the answer
// is "apply".
const ShortString* ControlNameMap_NameOf(const PerContextManager* manager, int32_t controlId) {
    const OrderedTree& tree = manager->names.tree;
    for (OrderedTreeLinks* n = OrderedTree_First(&tree); n != tree.head; n = OrderedTree_Next(n))
        if (NameNode(n)->value.entry.controlId == controlId) return &NameNode(n)->value.name;
    return nullptr;
}

void OwnedText_Release(OwnedText* text) {
    if (text->text == nullptr) return;
    ShortString_Destroy(*text->text);
    MemoryLabel_Release(text->text, text->label, __FILE__, __LINE__);
    // Clearing the pointer makes a repeated call do nothing; both PerContextManager_End and
    // PerContextManager_Destroy release the same text.
    text->text = nullptr;
}

// Returns whether the flag changed. Begin sets it to 0, so the first call with true in a pass
// returns true and a repeat returns false.
bool PerContextManager_SetSecondFlag(PerContextManager* manager, bool value) {
    const int32_t stored = value ? 1 : 0;
    const bool changed = manager->secondFlag != stored;
    manager->secondFlag = stored;
    return changed;
}

// An explicit id wins; 0 asks for the fallback id.
int32_t PerContextManager_ResolveControlId(PerContextManager*, int32_t a, int32_t b, const RectF*, bool) {
    return a != 0 ? a : b;
}

// How many of the record's entries name the control.
int32_t PerContextManager_QueryControl(PerContextManager*, const ControlStateRecord* record, int32_t argument,
                                       const void*, int32_t* result) {
    for (const ControlStateEntry& entry : record->entries)
        if (entry.controlId == argument) *result += 1;
    return *result;
}

PanelRecord* PerContextManager_PickPanel(PerContextManager* manager, bool) {
    return manager->panels != nullptr ? PanelList_FindById(manager->panels, manager->panels->focusedId) : nullptr;
}

void PerContextManager_ProcessPanel(PanelRecord* panel, PerContextManager*) { panel->changed = 0; }

void PerContextManager_Submit(PerContextManager* manager, ContextEvent*, const ContextDrawState* state) {
    // Copied by value, since Flush passes a local that ends with the call.
    manager->submitted = *state;
    manager->submitCount += 1;
}

// The panel's rectangle, else the given one, else zeros.
void PerContextManager_RunPanel(RectF* result, PerContextManager* manager, int32_t a, int32_t, const RectF* r,
                                ScriptObject*, ContentRecord*, ScriptObject*, ScriptObject*, bool, bool) {
    const PanelRecord* panel = manager->panels != nullptr ? PanelList_FindById(manager->panels, a) : nullptr;
    *result = panel != nullptr ? panel->rect : (r != nullptr ? *r : RectF{0, 0, 0, 0});
}

void PerContextManager_PanelCommand(PerContextManager* manager, int32_t argument) {
    manager->lastPanelCommand = argument;
}

void PerContextManager_Update(PerContextManager* manager, bool) { manager->updateCount += 1; }

void ClipStack_Push(ClipStack* stack, ContextEvent*, const RectF* rect, const Vector2f* offset, const RectF* second,
                    bool keepSecond) {
    ClipEntry entry{};
    if (rect != nullptr) entry.rect = *rect;
    // Runs after entry.rect is set, because second falls back on it unless keepSecond is true and
    // a second rectangle was given.
    entry.second = (keepSecond && second != nullptr) ? *second : entry.rect;
    if (offset != nullptr) entry.offset = *offset;
    LabeledArray_PushBack(stack->clips, entry);
}

void ClipStack_Pop(ClipStack* stack, ContextEvent*) {
    // Popping an empty stack does nothing. The matrices are a separate stack and are not touched.
    if (stack->clips.count > 0) stack->clips.count -= 1;
}

// A combined entry holds the product with the matrix below it.
void ClipStack_PushMatrixEntry(ClipStack* stack, ContextEvent* event, const float* matrix16, uint8_t combine,
                               int32_t tag) {
    MatrixEntry entry{};
    if (matrix16 != nullptr)
        std::memcpy(entry.matrix, matrix16, sizeof(entry.matrix));
    else
        SetIdentity(entry.matrix);
    // The matrix below is the left factor, so the new one acts on a point first. With a shift of
    // 10 below and a scale of 2 pushed, x = 3 becomes 6, then 16. On an empty stack the matrix is
    // stored as given.
    if (combine != 0 && stack->matrices.count > 0)
        Multiply(stack->matrices.data[stack->matrices.count - 1].matrix, entry.matrix, entry.matrix);
    entry.tag = tag;
    LabeledArray_PushBack(stack->matrices, entry);
    // Must follow the push, since it reads the new top entry.
    ClipStack_Reapply(stack, event);
}

// Changes the current matrix without recording an entry, so the next ClipStack_Reapply, and with
// it any matrix push, discards the change.
void ClipStack_ApplyMatrix(ClipStack* stack, ContextEvent*, const float* matrix16) {
    if (matrix16 == nullptr) return;
    Multiply(stack->localToOuter, matrix16, stack->localToOuter);
    // A matrix that flattens an axis, such as a scale of 0 in x, has no inverse; the identity then
    // stands in, and ClipStack_ConvertPointB returns points unchanged.
    if (!Matrix4x4_Invert(stack->localToOuter, stack->outerToLocal)) SetIdentity(stack->outerToLocal);
}

// Rebuilds both matrices from the top entry alone, which is enough because a combined entry
// already contains the product of those below.
void ClipStack_Reapply(ClipStack* stack, ContextEvent*) {
    if (stack->matrices.count == 0)
        SetIdentity(stack->localToOuter);
    else
        std::memcpy(stack->localToOuter, stack->matrices.data[stack->matrices.count - 1].matrix, 64);
    if (!Matrix4x4_Invert(stack->localToOuter, stack->outerToLocal)) SetIdentity(stack->outerToLocal);
}

// Converts from local to outer space, taking the point at z = 0; ClipStack_ConvertPointB goes the
// other way. In both, result may be the same object as point, as it is written last.
const Vector2f* ClipStack_ConvertPointA(const ClipStack* stack, Vector2f* result, const Vector2f& point) {
    Vector3f v;
    Matrix4x4_MultiplyPointProjective(stack->localToOuter, {point.x, point.y, 0.0f}, &v);
    *result = {v.x, v.y};
    return result;
}

const Vector2f* ClipStack_ConvertPointB(const ClipStack* stack, Vector2f* result, const Vector2f& point) {
    Vector3f v;
    Matrix4x4_MultiplyPointProjective(stack->outerToLocal, {point.x, point.y, 0.0f}, &v);
    *result = {v.x, v.y};
    return result;
}

void ContentRecord_FromManaged(ScriptObject* content, ContentRecord* slot) {
    std::memset(slot, 0, sizeof(ContentRecord));
    slot->source = content;
}

// The slot stays valid for three further conversions; the fourth overwrites it. The mask wraps
// next from 3 to 0.
ContentRecord* ContentScratchRing_Convert(ScriptObject* content) {
    ContentScratchRing& ring = g_contentScratchRing;
    ContentRecord* slot = &ring.slots[ring.next];
    ContentRecord_FromManaged(content, slot);
    ring.next = (ring.next + 1) & 3;
    return slot;
}

}  // namespace orrery

// The 2D interface layer's state: one PerContextManager per context, found
// through the process-wide current context index, with the records hanging
// off it (panel list, control-state records, clip stack, control names, the
// id counter) and the begin, end and flush that frame one pass.
//
// Everything here belongs to the thread that runs the scripts and takes no
// lock: the current index is a plain global, read without synchronisation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/containers/ordered_tree.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ContextEvent;
class EngineObject;
struct ScriptObject;

inline constexpr int32_t kContextManagerCount = 8;
// Context indices the switching code may hand out.
inline constexpr int32_t kContextSlotTableCapacity = 16;
inline constexpr MemoryLabel kInterfaceLayerLabel = 132;        // managers, owned texts, names
inline constexpr MemoryLabel kControlStateLabel = 12;           // control-state records
inline constexpr MemoryLabel kControlStateEntriesLabel = 77;    // their entry arrays

// A control's entry in a control-state record: the second field is its id.
struct ControlStateEntry {
    int32_t kind;
    int32_t controlId;
};

struct alignas(16) ControlStateRecord {
    int32_t value0;       // 0 at creation, 1 after begin
    int32_t values[4];    // 0 at creation, -1 after begin
    int32_t primaryId;    // -1 at creation
    int32_t secondaryId;  // -1 at creation
    uint8_t flag;
    LabeledArray<ControlStateEntry> entries;  // label 77
    int32_t last;
};

struct PanelRecord {
    int32_t id;
    ControlStateRecord state;
    RectF rect;
    int32_t depth;  // smaller lies further back
    uint8_t changed;
    void* attached;  // what the flush hands the picked panel's processing; null: nothing to process
};

struct PanelList {
    LabeledArray<PanelRecord*> panels;
    int32_t focusedId;  // -1: none
    uint8_t sortNeeded;
    PanelRecord* heldApart;  // while it exists, focus moves only to it
};

struct ControlNameEntry {
    int32_t controlId;
    int32_t panelId;
};

// Ordered by name (byte order); at most one entry per name.
struct ControlNameMap {
    OrderedTree tree;
};

struct ClipEntry {
    RectF rect;
    RectF second;
    Vector2f offset;
};

struct MatrixEntry {
    float matrix[16];
    int32_t tag;
};

struct ClipStack {
    LabeledArray<ClipEntry> clips;       // last is the top
    LabeledArray<MatrixEntry> matrices;  // last is the top
    float localToOuter[16];              // column-major
    float outerToLocal[16];
};

struct IdCounterRecord {
    int32_t nextId;
    int32_t activeId;
};

// A heap text the manager owns, with the label it was made under.
struct OwnedText {
    ShortString* text;
    MemoryLabel label;
};

struct ContextDrawState {
    float matrix[16];
    ColorRGBAf color1;
    ColorRGBAf color3;
    ColorRGBAf color2;
    uint8_t enabled;
};

struct PerContextManager {
    int32_t currentControlId;  // 0: none; -1 is stored as 0
    ControlNameMap names;
    PanelList* panels;
    ColorRGBAf color1;
    ColorRGBAf color2;
    ColorRGBAf color3;
    int32_t enabled;
    int32_t secondFlag;
    int32_t value;
    uint8_t byteFlag;
    OwnedText ownedText;
    ShortString textA;
    ShortString textB;
    ControlStateRecord* currentState;  // non-null only between begin and end
    ClipStack clipStack;
    Vector2f floatPair;
    float value16[4];
    int32_t filterFlag;
    int32_t boolWord;
    IdCounterRecord* idCounter;
    ContextEvent* currentEvent;
    uint8_t ownsEvent;
    int32_t depth;
    float floatValue;
    Vector2f offset;
    // What the engine side last received from a pass.
    ContextDrawState submitted;
    int32_t submitCount;
    int32_t lastPanelCommand;
    int32_t updateCount;
};

// Per slot, a flag and a float the rest of the engine keeps for each context.
struct ContextSlotSettings {
    uint8_t flags[kContextManagerCount];
    float values[kContextManagerCount];
};

extern int32_t CurrentContextIndex;
extern int32_t ContextSlotTable[kContextSlotTableCapacity];
extern PerContextManager* ContextManagerTable[kContextManagerCount];
ContextSlotSettings* ContextSlotSettings_Get();

// The slot of the current context: 0 for a negative index (the table is not read).
int32_t PerContextManager_CurrentSlot();
PerContextManager* PerContextManager_Get();

// The managers of every slot, made at start-up (slot i for context i) and
// freed at shutdown with everything they hold.
void InterfaceLayer_Start();
void InterfaceLayer_Stop();
PerContextManager* PerContextManager_Create();
void PerContextManager_Destroy(PerContextManager* manager);

PanelRecord* PanelList_FindById(const PanelList* list, int32_t id);
ControlStateRecord* PerContextManager_ActiveState(const PerContextManager* manager);

void PerContextManager_Begin(const EngineObject* object);
void PerContextManager_BeginWithState(ControlStateRecord* record);
void PerContextManager_End();
void PerContextManager_Flush();

ControlStateRecord* ControlStateRecord_Create();
void ControlStateRecord_Destroy(ControlStateRecord* record);
void ControlStateRecord_Free(ControlStateRecord* record);
// The record an engine object keeps for the layer, made on first use.
// The object's record, made on first use; the records of destroyed objects
// go as the table is walked.
ControlStateRecord* ObjectControlState_Get(const EngineObject* object);
// Records the table holds.
uint64_t ObjectControlState_Count();

// Panel lists of a manager (the engine code that lays out panels makes them).
PanelList* PanelList_Create();
void PanelList_Destroy(PanelList* list);
PanelRecord* PanelRecord_Create(int32_t id, const RectF& rect, int32_t depth);
void PanelRecord_Destroy(PanelRecord* panel);
// Adds a panel made by PanelRecord_Create; the list owns it.
void PanelList_Add(PanelList* list, PanelRecord* panel);
// Orders the panels by depth (equal depths keep their order); clears the sort byte.
void PanelList_Sort(PanelList* list);

// Control names: find, add or replace, and the reverse lookup in key order.
ControlNameEntry* ControlNameMap_Find(PerContextManager* manager, const ShortString& name);
void ControlNameMap_Set(PerContextManager* manager, const char* name, int32_t controlId, int32_t panelId);
const ShortString* ControlNameMap_NameOf(const PerContextManager* manager, int32_t controlId);

void OwnedText_Release(OwnedText* text);

// The engine side of a pass's work.
bool PerContextManager_SetSecondFlag(PerContextManager* manager, bool value);
int32_t PerContextManager_ResolveControlId(PerContextManager* manager, int32_t a, int32_t b, const RectF* rect,
                                           bool fromScript);
int32_t PerContextManager_QueryControl(PerContextManager* manager, const ControlStateRecord* record,
                                       int32_t argument, const void* reserved, int32_t* result);
PanelRecord* PerContextManager_PickPanel(PerContextManager* manager, bool focusedFirst);
void PerContextManager_ProcessPanel(PanelRecord* panel, PerContextManager* manager);
void PerContextManager_Submit(PerContextManager* manager, ContextEvent* event, const ContextDrawState* state);
struct ContentRecord;
void PerContextManager_RunPanel(RectF* result, PerContextManager* manager, int32_t a, int32_t b, const RectF* r,
                                ScriptObject* d, ContentRecord* content, ScriptObject* f, ScriptObject* g,
                                bool first, bool second);
void PerContextManager_PanelCommand(PerContextManager* manager, int32_t argument);
void PerContextManager_Update(PerContextManager* manager, bool fromScript);

// The clip stack's own operations; the event is passed through for the
// engine side and may be null.
void ClipStack_Push(ClipStack* stack, ContextEvent* event, const RectF* rect, const Vector2f* offset,
                    const RectF* second, bool keepSecond);
void ClipStack_Pop(ClipStack* stack, ContextEvent* event);
void ClipStack_PushMatrixEntry(ClipStack* stack, ContextEvent* event, const float* matrix16, uint8_t combine,
                               int32_t tag);
void ClipStack_ApplyMatrix(ClipStack* stack, ContextEvent* event, const float* matrix16);
void ClipStack_Reapply(ClipStack* stack, ContextEvent* event);
const Vector2f* ClipStack_ConvertPointA(const ClipStack* stack, Vector2f* result, const Vector2f& point);
const Vector2f* ClipStack_ConvertPointB(const ClipStack* stack, Vector2f* result, const Vector2f& point);

// The engine form of a managed content object, converted into one of four
// scratch slots that are reused round-robin.
struct ContentRecord {
    ScriptObject* source;  // the managed object, held only for the call
    uint8_t reserved[120];
};
static_assert(sizeof(ContentRecord) == 128);

struct ContentScratchRing {
    ContentRecord slots[4];
    uint64_t next;
};
extern ContentScratchRing g_contentScratchRing;

void ContentRecord_FromManaged(ScriptObject* content, ContentRecord* slot);
ContentRecord* ContentScratchRing_Convert(ScriptObject* content);

// What begin writes into the three colours.
inline constexpr ColorRGBAf kContextDefaultColor = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace orrery

namespace orrery {

// The managed callbacks that run before the active id changes: the
// activation callback for a non-zero id, the deactivation one otherwise.
// The script bridge installs the routine that invokes them.
struct ContextCallbackHooks {
    void (*invoke)(bool activation) = nullptr;
};
extern HookSlot<ContextCallbackHooks> g_contextCallbackHooks;
void ContextCallbacks_InstallHooks(const ContextCallbackHooks& hooks);
void ContextCallbacks_UninstallHooks();

// Run the callback, then the id counter's active id := id (or 0).
void PerContextManager_SetActiveId(PerContextManager* manager, int32_t id);
void PerContextManager_ClearActiveId(PerContextManager* manager);

}  // namespace orrery

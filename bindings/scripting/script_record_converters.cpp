/*
 * Converts records between managed and native byte layouts at fixed offsets, and lets scripts read
 * and step a selection that belongs to a host module. A struct converter wraps its two blocks in a
 * FieldCopier and names a field by its destination and source offsets, so those calls are the
 * layout. The selection functions share g_cyclingSelection and reach the module through the
 * g_selectionModule hooks. While that global is null, the setters and steps do nothing and the
 * getters return 0.
 */
#include "bindings/scripting/script_record_converters.h"

#include <cstring>

#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

// The functions below read these two pointers but do not assign them. Whoever sets them must clear
// them before the objects go away.
CyclingSelection* g_cyclingSelection = nullptr;
EntryTreeOwner* g_entryTreeOwner = nullptr;
int32_t g_globalCounter = 0;
ORRERY_HOOK_SLOT(SelectionModuleOperations, g_selectionModule, SelectionModule,
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, begin,
                                        "the selection module's begin; without the module its selection does not exist and the accessors do nothing"),
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, forward,
                                        "the selection module's forward; without the module nothing is forwarded"),
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, listEntries,
                                        "the selection module's entries in cycling order; without it a step finds no entries and changes nothing"),
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, shutdownEntry,
                                        "the selection module's release of one entry; without the module there are none to release"),
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, shutdownTree,
                                        "the selection module's release of its entry tree; without the module there is none"),
                 ORRERY_HOST_HOOK_FIELD(SelectionModuleOperations, shutdownSelection,
                                        "the selection module's release of its selection; without the module there is none"))

namespace {

// Copies fields from one byte layout to another.
class FieldCopier {
public:
    FieldCopier(void* to, const void* from)
        : to_(static_cast<uint8_t*>(to)), from_(static_cast<const uint8_t*>(from)) {}

    // The destination offset comes first, as in memcpy. Offsets are in bytes and need no
    // alignment.
    void Bytes(size_t to, size_t from, size_t count) { std::memcpy(to_ + to, from_ + from, count); }
    // Counts 4-byte units, so a count of 20 copies 80 bytes.
    void Words(size_t to, size_t from, size_t count) { Bytes(to, from, 4 * count); }
    // A nonzero byte such as 255 arrives as 1, so native code can compare the field with 1.
    void Bool(size_t to, size_t from) { to_[to] = from_[from] != 0 ? 1 : 0; }
    // Managed reference to the wrapper's native object.
    void RefToNative(size_t to, size_t from, bool direct) {
        ScriptObject* wrapper;
        // The field is a bare byte position, so the reference is copied out and not read through a
        // cast pointer.
        std::memcpy(&wrapper, from_ + from, sizeof wrapper);
        if (!direct) {
            ScriptObject* local = nullptr;
            ScriptSlot_Store(&local, wrapper);
            wrapper = local;
        }
        EngineObject* native = ManagedToNativeObject(wrapper);
        std::memcpy(to_ + to, &native, sizeof native);
    }
    // Native object pointer to its wrapper, stored through the barrier.
    void PointerToRef(size_t to, size_t from) {
        EngineObject* native;
        std::memcpy(&native, from_ + from, sizeof native);
        ScriptObject* local = nullptr;
        NativeToManagedObject(&local, native);
        // A plain memcpy would put the reference into the managed record without the barrier.
        ScriptSlot_Store(reinterpret_cast<ScriptObject**>(to_ + to), local);
    }

private:
    uint8_t* to_;
    const uint8_t* from_;
};

// Reads the four bytes at offset 8 of the object. A null object gives 0, so an entry without an
// object can still become current by its key.
uint32_t EntryId(const void* object) {
    if (object == nullptr) return 0;
    uint32_t id;
    std::memcpy(&id, static_cast<const uint8_t*>(object) + 8, sizeof id);
    return id;
}

}  // namespace

// Offsets are equal on both sides. The flag at 160 and the two pointers at 168 and 176 change
// form, the rest is copied as bytes. The padding at 161 to 163 is not written.
void ScriptStruct184_ToManaged(void* managed, const void* native) {
    FieldCopier c(managed, native);
    c.Bytes(0, 0, 32);
    c.Words(32, 32, 4);
    c.Words(48, 48, 20);  // five {u32, three floats}
    c.Bytes(128, 128, 32);
    c.Bool(160, 160);
    c.Words(164, 164, 1);
    c.PointerToRef(168, 168);
    c.PointerToRef(176, 176);
}

// Padding is skipped, so the native bytes at 77 to 79, 84 to 87 and 97 to 103 keep what the caller
// had there.
void ScriptStruct120_ToNative(void* native, const void* managed) {
    FieldCopier c(native, managed);
    c.Words(0, 0, 4);
    c.Bytes(16, 16, 16);
    c.Bytes(32, 32, 8);
    c.RefToNative(40, 40, false);
    c.Words(48, 48, 2);
    c.RefToNative(56, 56, false);
    c.RefToNative(64, 64, true);
    c.Words(72, 72, 1);
    c.Bool(76, 76);
    c.Words(80, 80, 1);
    c.RefToNative(88, 88, false);
    c.Bool(96, 96);
    c.Bytes(104, 104, 8);
    // These two words trade places: managed 112 goes to native 116 and managed 116 to native 112.
    // The values 1, 2 arrive as 2, 1.
    c.Words(116, 112, 1);
    c.Words(112, 116, 1);
}

void ScriptStruct84_ToNative(void* native, const void* managed) {
    FieldCopier c(native, managed);
    c.RefToNative(0, 0, false);
    c.Words(8, 8, 3);
    c.Bool(20, 20);
    c.RefToNative(24, 24, false);
    c.RefToNative(32, 32, true);
    c.Bool(40, 40);
    c.Bool(41, 41);
    c.Words(44, 44, 5);
    c.RefToNative(64, 64, false);
    c.Words(72, 72, 1);
    c.Bool(76, 76);
    c.Words(80, 80, 1);
}

// The native block must already hold an initialised array at offset 8, because the array is
// assigned to and not constructed here.
void ScriptStruct136_ToNative(void* native, const void* managed) {
    FieldCopier c(native, managed);
    c.RefToNative(0, 0, true);
    auto* list = reinterpret_cast<LabeledArray<Record16>*>(static_cast<uint8_t*>(native) + 8);
    LabeledArray<Record16> view;
    LabeledArray_Init(view, kBindingTempLabel);
    ManagedArray_BindNative(&view,
                            reinterpret_cast<ScriptObject* const*>(static_cast<const uint8_t*>(managed) + 8));
    // The elements are copied into the record's own array before the temporary view is released,
    // so the record does not depend on the managed array afterwards.
    LabeledArray_AssignRange(*list, view.begin(), view.end());
    LabeledArray_FreeAndReset(view);
    // The managed side spends 8 bytes on the array reference and the native side 32 on the array
    // itself. Managed 16 therefore lands at native 40, and managed 108 at 132.
    constexpr size_t s = kScriptStruct136Shift;
    c.Words(16 + s, 16, 2);
    c.RefToNative(24 + s, 24, true);
    c.Words(32 + s, 32, 4);
    c.Bool(48 + s, 48);
    c.RefToNative(56 + s, 56, false);
    c.RefToNative(64 + s, 64, true);
    c.Bool(72 + s, 72);
    c.Bool(73 + s, 73);
    c.Words(76 + s, 76, 5);
    c.RefToNative(96 + s, 96, false);
    c.Words(104 + s, 104, 1);
    c.Bool(108 + s, 108);
}

void ModuleGlobals_Shutdown() {
    if (g_entryTreeOwner != nullptr) {
        // Entries go first because the loop walks the owner's map, which shutdownTree then
        // releases.
        for (auto& [key, value] : g_entryTreeOwner->entries) {
            g_selectionModule.Call(&SelectionModuleOperations::shutdownEntry, value);
        }
        g_selectionModule.Call(&SelectionModuleOperations::shutdownTree, g_entryTreeOwner);
    }
    // An installed set may leave this hook null, so it is tested before the direct call.
    if (g_cyclingSelection != nullptr && g_selectionModule->shutdownSelection != nullptr) {
        g_selectionModule->shutdownSelection(g_cyclingSelection);
    }
}

static void Begin(bool option) {
    if (g_cyclingSelection == nullptr) return;
    g_selectionModule.Call(&SelectionModuleOperations::begin, g_cyclingSelection, option);
    // Cleared after the hook, so the flag ends at 0 whatever the hook left in it, and also when no
    // begin hook is set.
    g_cyclingSelection->flagB = 0;
}

void CyclingSelection_BeginTrue() { Begin(true); }
void CyclingSelection_BeginFalse() { Begin(false); }

void CyclingSelection_SetFlagB() {
    if (g_cyclingSelection != nullptr) g_cyclingSelection->flagB = 1;
}

// The sign of a gives the direction and its size the number of key changes; entries sharing the
// current key are passed over uncounted. With keys 1, 2, 2, 3 and index 0, a step of 2 stops at
// index 1, skips index 2 and ends at index 3.
void CyclingSelection_Step(int32_t a) {
    CyclingSelection* selection = g_cyclingSelection;
    if (selection == nullptr) return;
    LabeledArray<SelectionEntry> entries;
    LabeledArray_Init(entries, kBindingTempLabel);
    g_selectionModule.Call(&SelectionModuleOperations::listEntries, &entries);
    // Signed, so that the index can fall to -1 before it wraps.
    const auto n = static_cast<int64_t>(entries.count);
    if (n >= 1 && a != 0) {
        const int32_t d = a > 0 ? 1 : -1;
        int64_t i = selection->currentIndex;
        // A current index outside the list (it may have shrunk) never comes round
        // again; n probes without a differing key end the step either way.
        int64_t probes = 0;
        while (a != 0) {
            i += d;
            // A stale index is caught here too: 5 in a list of three becomes 0 in either
            // direction.
            if (i >= n) i = 0;
            if (i < 0) i = n - 1;
            const SelectionEntry& entry = entries[static_cast<size_t>(i)];
            if (entry.key != selection->currentKey) {
                selection->currentIndex = static_cast<int32_t>(i);
                selection->currentEntryId = EntryId(entry.object);
                // The next pass compares with this new key, so a further move needs a key that
                // differs from the entry just reached.
                selection->currentKey = entry.key;
                a -= d;
                probes = 0;
            } else if (i == selection->currentIndex || ++probes >= n) {
                // No other key was found in a full cycle. What is left of a is dropped, and moves
                // already made stay.
                break;
            }
        }
    }
    LabeledArray_FreeAndReset(entries);
}

void CyclingSelection_Forward(uint32_t value) {
    if (g_cyclingSelection != nullptr && g_selectionModule->forward != nullptr)
        g_selectionModule->forward(g_cyclingSelection, value);
}

// A missing selection reads the same as a clear flag.
uint8_t CyclingSelection_GetFlagA() { return g_cyclingSelection != nullptr ? g_cyclingSelection->flagA : 0; }
uint8_t CyclingSelection_GetFlagB() { return g_cyclingSelection != nullptr ? g_cyclingSelection->flagB : 0; }
uint32_t CyclingSelection_GetSetting() {
    return g_cyclingSelection != nullptr ? g_cyclingSelection->setting : 0;
}
void CyclingSelection_SetSetting(uint32_t value) {
    if (g_cyclingSelection != nullptr) g_cyclingSelection->setting = value;
}
int32_t GlobalCounter_Get() { return g_globalCounter; }

void RecordList64_Push(LabeledArray<uint64_t>* list, uint64_t value) {
    // Growth comes before the write, and data is read afterwards because growing may move the
    // elements.
    if (list->count + 1 > list->Capacity()) LabeledArray_Grow(*list);
    list->data[list->count++] = value;
}

}  // namespace orrery

/*
 * Gives scripts handle-based access to the 2D physics entry table. The table is looked up through
 * the settings object on each call, and a missing table leads to a fixed answer or to no action.
 * Getters test the handle and read under the table's read lock, and report a handle that fails the
 * test. Changes and compound operations are passed to the PhysicsEntryTable2D functions, with no
 * lock taken here. Small wrappers adapt those functions to the entry point shapes, and one array
 * at the end binds everything to its script name.
 */
#include "bindings/physics2d/physics_entry_table_bindings.h"

#include <cstring>

#include "bindings/physics2d/physics_world_bindings.h"
#include "physics2d/physics_settings_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Null both without a settings object and when the settings hold no table, so callers need a
// single test for the two cases.
PhysicsEntryTable2D* Table() {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    return settings != nullptr ? settings->entryTable : nullptr;
}

// The getter scheme: the table's read lock around the validity test and
// the read; read(entry) runs on a valid entry, else the report on the line
// and the stale value.
template <class T, class Read>
T ReadEntry(const uint64_t* address, int32_t staleLine, T stale, Read&& read) {
    // The handle is copied once, so the value that passes the validity test is also the value that
    // picks the entry, even if the memory behind address changes meanwhile.
    const uint64_t handle = *address;
    PhysicsEntryTable2D* table = Table();
    if (table == nullptr) {
        Binding_LogError(__FILE__, staleLine, kLogModePhysics, 0, "There is no 2D physics entry table.");
        return stale;
    }
    // Starting from the stale value lets the invalid case fall through to the common unlock and
    // return below.
    T value = stale;
    // The lock covers the test and the read together. Released in between, it would let a writer
    // remove the entry after it was found valid.
    RwLock64_ReadLock(&table->lock);
    if (!PhysicsEntryHandle_TestValid(table, handle)) {
        Binding_LogError(__FILE__, staleLine, kLogModePhysics, 0,
                         "The 2D physics entry handle does not name a live entry.");
    } else {
        // The low 32 bits of a handle are the entry's index plus one: 0x0000000200000003 reads
        // entries[2]. A low half of 0 would give index -1, so this line must stay behind the
        // validity test.
        value = read(Table()->entries[static_cast<int32_t>(handle) - 1]);
    }
    RwLock64_ReadUnlock(&table->lock);
    return value;
}

// A field under the entry's own read lock, released before the table's.
template <class T, class Field>
T ReadLocked(const uint64_t* address, int32_t staleLine, T stale, Field&& field) {
    return ReadEntry<T>(address, staleLine, stale, [&](const PhysicsEntry2D& entry) {
        // Locks are taken table first, then entry, and released in reverse. Code that needs both
        // must keep that order to avoid a deadlock. The value is copied out before the entry's
        // lock is let go.
        RwLock64_ReadLock(entry.lock);
        const T value = field(entry);
        RwLock64_ReadUnlock(entry.lock);
        return value;
    });
}

// The operations behind the forwarders, on the settings' table (nothing
// without one).
template <auto Operation, class... Args>
void OnTable(uint64_t handle, Args... arguments) {
    // Operation is a template argument, so each use is a plain function whose address ScriptEntry
    // can take. Without a table the call does nothing and logs nothing, unlike the getters, and
    // whatever Operation returns is dropped.
    if (PhysicsEntryTable2D* table = Table()) Operation(table, handle, arguments...);
}
uint64_t* Create(uint64_t* area, uint64_t payload) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_Add(table, payload) : 0;
    return area;
}

}  // namespace

bool PhysicsEntryHandle_IsValid(const uint64_t* address) {
    const uint64_t handle = *address;
    PhysicsEntryTable2D* table = Table();
    if (table == nullptr) return false;
    RwLock64_ReadLock(&table->lock);
    // The answer holds only while the lock is held: another thread may remove the entry right
    // after. That is why the getters test again and do not rely on an earlier call. Nothing is
    // logged for an invalid handle.
    const bool valid = PhysicsEntryHandle_TestValid(table, handle);
    RwLock64_ReadUnlock(&table->lock);
    return valid;
}

int32_t PhysicsEntryHandle_GetValueA(const uint64_t* handle) {
    // The hexadecimal argument is the line number given to the error report, and the 1 after it is
    // the answer for a stale handle.
    return ReadLocked<int32_t>(handle, 0x728, 1, [](const PhysicsEntry2D& e) { return e.a; });
}
int32_t PhysicsEntryHandle_GetValueB(const uint64_t* handle) {
    return ReadLocked<int32_t>(handle, 0x7B3, 0, [](const PhysicsEntry2D& e) { return e.b; });
}
bool PhysicsEntryHandle_GetFlagC(const uint64_t* handle) {
    // A stale handle answers true, so the result alone does not tell a set flag from a dead entry.
    return ReadLocked<bool>(handle, 0x70D, true, [](const PhysicsEntry2D& e) { return e.c != 0; });
}

void PhysicsEntryHandle_GetValue16(const uint64_t* handle, PhysicsEntryValue16* out) {
    const PhysicsEntryValue16 stale{PhysicsEntry16_Default.value, PhysicsEntry16_Default.word,
                                    PhysicsEntry16_Default.count};
    // Read without the entry's lock; copied out once the table lock is gone.
    const PhysicsEntryValue16 value = ReadEntry<PhysicsEntryValue16>(handle, 0x737, stale, [](const PhysicsEntry2D& e) {
        PhysicsEntryValue16 area;
        return *PhysicsEntry_GetValue16(&e, &area);
    });
    // Runs on every path, so out holds either the entry's value or the default one and is never
    // left unset.
    std::memcpy(out, &value, sizeof value);
}

void PhysicsEntryTable_GetSettingsValue(uint32_t* out) {
    // Reads the settings object directly, so it answers even when the settings have no entry
    // table.
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    *out = settings != nullptr ? settings->settingsValue : 0;
}

namespace {

// These names are references to the static Call functions, which lets the table below list them
// like ordinary functions.
inline constexpr auto& PhysicsEntryHandle_Destroy =
    ScriptEntry<&OnTable<&PhysicsEntryTable2D_Remove>, TargetWord>::Call;
inline constexpr auto& PhysicsEntryHandle_SetValueA =
    ScriptEntry<&OnTable<&PhysicsEntryTable2D_SetA, int32_t>, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsEntryHandle_SetValueB =
    ScriptEntry<&OnTable<&PhysicsEntryTable2D_SetB, int32_t>, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsEntryHandle_SetPayload =
    ScriptEntry<&OnTable<&PhysicsEntryTable2D_SetPayload, uint64_t>, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsEntryHandle_SetFlagC =
    ScriptEntry<&OnTable<&PhysicsEntryTable2D_SetC, bool>, TargetWord, ArgFlag>::Call;
// The new entry's handle for the payload, stored to out.
void PhysicsEntryHandle_Create(uint64_t payload, uint64_t* out) {
    ScriptStaticOutEntry<&Create, ArgSame>::Call(payload, out);
}

// The one-call wrappers: the operation on the settings' table, built in the
// entry point's area; without a table, the stale answers.
int32_t PhysicsEntryTable_CountLive() {
    PhysicsEntryTable2D* table = Table();
    return table != nullptr ? PhysicsEntryTable2D_CountLive(table) : 0;
}
// The wrappers that return a record share this pattern: fill the area supplied by the entry point
// on both paths, then return its address.
PhysicsEntryValue16* ValueAt(PhysicsEntryValue16* area, int32_t index) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_ValueAt(table, index) : kPhysicsEntryStaleValue;
    return area;
}
PhysicsEntryValues12* ValuesFor(PhysicsEntryValues12* area, uint64_t handle, uint64_t payload) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_ValuesFor(table, handle, payload) : kPhysicsEntryStaleValues;
    return area;
}
bool SetValues(uint64_t handle, const PhysicsEntryValues12* values) {
    PhysicsEntryTable2D* table = Table();
    // False stands for a missing table as well as for a refusal by the operation. The values are
    // not dereferenced without a table.
    return table != nullptr && PhysicsEntryTable2D_SetValues(table, handle, *values);
}
PhysicsEntryValue16* AddToB(PhysicsEntryValue16* area, uint64_t handle, int32_t amount) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_AddToB(table, handle, amount) : kPhysicsEntryStaleValue;
    return area;
}
PhysicsEntryExchange2D* Exchange(PhysicsEntryExchange2D* area, uint64_t handle, uint64_t payload, int32_t a) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_Watch(table, handle, payload, a)
                             : PhysicsEntryExchange2D{kPhysicsEntryStaleValue, kPhysicsEntryStaleValue};
    return area;
}
PhysicsEntryValue16* Watch(PhysicsEntryValue16* area, uint64_t handle, uint64_t payload, int32_t a) {
    // Watch has the same effect on the table as Exchange and differs only in the answer: the pair
    // is built in this local and just its after half is kept.
    PhysicsEntryExchange2D both;
    *area = Exchange(&both, handle, payload, a)->after;
    return area;
}
PhysicsEntryValue16* WatchWeighted(PhysicsEntryValue16* area, uint64_t handle, uint64_t payload, float weight,
                                   int32_t a) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_WatchWeighted(table, handle, payload, weight, a)
                             : kPhysicsEntryStaleValue;
    return area;
}
PhysicsEntryValues48* ReadThree(PhysicsEntryValues48* area, uint64_t first, uint64_t second, uint64_t third,
                                int32_t onlyLive) {
    PhysicsEntryTable2D* table = Table();
    if (table != nullptr) {
        *area = PhysicsEntryTable2D_ReadThree(table, first, second, third, onlyLive);
    } else {
        // Without a table the three slots get the same filler: zeros when onlyLive is set, the
        // stale value otherwise. Both differ from a read that found live entries only by their
        // contents.
        const PhysicsEntryValue16 none = onlyLive != 0 ? PhysicsEntryValue16{} : kPhysicsEntryStaleValue;
        *area = {{none, none, none}};
    }
    return area;
}

// Entries watching one payload, or either of two, with the record's values;
// all zero without a table.
PhysicsEntryValues64* FindMatchingEither(PhysicsEntryValues64* area, uint64_t first, uint64_t second,
                                         const PhysicsEntryValues12* values, int32_t skip) {
    PhysicsEntryTable2D* table = Table();
    *area = table != nullptr ? PhysicsEntryTable2D_FindMatching(table, first, second, *values, skip)
                             : PhysicsEntryValues64{};
    return area;
}
PhysicsEntryValues64* FindMatching(PhysicsEntryValues64* area, uint64_t payload, const PhysicsEntryValues12* values,
                                   int32_t skip) {
    // Passing the payload twice turns the either-of-two search into a search for one, so both
    // entry points share one implementation.
    return FindMatchingEither(area, payload, payload, values, skip);
}

// The argument forms follow the wrapper's parameters after the area, in order: Watch takes handle,
// payload and a, hence TargetWord, ArgSame, ArgSame. A new parameter needs a form at the same
// position. Functions on the table as a whole use the static shapes, which have no target handle.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_IsValid),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_GetValueA),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_GetValueB),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_GetFlagC),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_GetValue16),
    ORRERY_ENTRY_POINT(PhysicsEntryTable_GetSettingsValue),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_Create),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_Destroy),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_SetValueA),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_SetValueB),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_SetPayload),
    ORRERY_ENTRY_POINT(PhysicsEntryHandle_SetFlagC),
    ORRERY_ENTRY_POINT(PhysicsEntryTable_CountLive),
    Binding("PhysicsEntryTable_GetValueAt", &ScriptStaticOutEntry<&ValueAt, ArgSame>::Call),
    Binding("PhysicsEntryHandle_GetValuesFor", &ScriptOutEntry<&ValuesFor, TargetWord, ArgSame>::Call),
    Binding("PhysicsEntryHandle_SetValues", &ScriptEntry<&SetValues, TargetWord, ArgLocalCopy>::Call),
    Binding("PhysicsEntryHandle_AddToValueB", &ScriptOutEntry<&AddToB, TargetWord, ArgSame>::Call),
    Binding("PhysicsEntryHandle_Watch", &ScriptOutEntry<&Watch, TargetWord, ArgSame, ArgSame>::Call),
    Binding("PhysicsEntryHandle_ExchangeWatch", &ScriptOutEntry<&Exchange, TargetWord, ArgSame, ArgSame>::Call),
    Binding("PhysicsEntryHandle_WatchWeighted",
            &ScriptOutEntry<&WatchWeighted, TargetWord, ArgSame, ArgSame, ArgSame>::Call),
    Binding("PhysicsEntryTable_FindMatching",
            &ScriptStaticOutEntry<&FindMatching, ArgSame, ArgLocalCopy, ArgSame>::Call),
    Binding("PhysicsEntryTable_FindMatchingEither",
            &ScriptStaticOutEntry<&FindMatchingEither, ArgSame, ArgSame, ArgLocalCopy, ArgSame>::Call),
    Binding("PhysicsEntryTable_ReadThree", &ScriptStaticOutEntry<&ReadThree, ArgSame, ArgSame, ArgSame, ArgSame>::Call),
};

}  // namespace

// Hands out the same array that the function below registers, so the two cannot drift apart.
BindingTable PhysicsEntryTableBindings_Bindings() { return kBindings; }

void PhysicsEntryTableBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

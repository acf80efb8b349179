// NamedStringTable: an engine object that scripts create and use directly: a
// name, a table of key texts to value texts guarded by its own RwLock64, and
// one flag. Its seven entry points are bound under their managed method
// names by BindingRegistration_Init, every binding hook seeing each
// (name, entry point) pair first.
//
// Writes to the table take the write lock; reads go through
// NamedStringTable_LookupText, which takes the read lock. The name and the
// flag are read and written without the lock, on the script thread.
#pragma once

#include <cstdint>

#include "core/threading/rw_lock.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "scripting/string_table.h"

namespace orrery {

inline constexpr MemoryLabel kNamedStringTableScriptLabel = 58;
inline constexpr MemoryLabel kNamedStringTableNameLabel = 75;
inline constexpr int kNamedStringTableAllocLine = 15;

// The lock with the table it guards.
struct LockedStringTable {
    RwLock64 lock;
    StringTable table;
};

class NamedStringTable : public EngineObject {
public:
    explicit NamedStringTable(MemoryLabel label);
    ~NamedStringTable() override;
    const ClassRecord* ClassDescriptor() const override;

    const char* constantText;
    ShortString name;  // label 75; the field right after the constant-text pointer
    LockedStringTable locked;
    bool flag = true;
};

extern ClassRecord g_namedStringTableClass;

NamedStringTable* NamedStringTable_Construct(MemoryLabel label);

// Entry points, in binding order.
void NamedStringTable_CreateForScript(ScriptObject* managed);
void NamedStringTable_SetValue(NamedStringTable* self, Utf16TextSpan* key, Utf16TextSpan* value);
void NamedStringTable_GetValue(NamedStringTable* self, Utf16TextSpan* key, Utf16TextSpan* result);
void ObjectName_ToTextSpan(NamedStringTable* self, Utf16TextSpan* result);
void NamedStringTable_SetName(NamedStringTable* self, Utf16TextSpan* name);
bool NamedStringTable_GetFlag(NamedStringTable* self);
void NamedStringTable_SetFlag(NamedStringTable* self, int32_t value);

// The value text under the key, copied into *scratch under the read lock so
// it stays valid after the lock is released; a missing key gives "". Never null.
const char* NamedStringTable_LookupText(LockedStringTable* locked, const char* key, ShortString* scratch);

// Managed method names of the entry points, in binding order.
inline constexpr int kNamedStringTableEntryPointCount = 7;
extern const char* const kNamedStringTableMethodNames[kNamedStringTableEntryPointCount];

// The seven entry points under their managed names, in binding order.
BindingTable NamedStringTable_Bindings();
// Publishes them through BindingTable_Register.
void BindingRegistration_Init();

// The module's shared empty zero-terminated text.
const char* ConstEmptyText_Get();

}  // namespace orrery

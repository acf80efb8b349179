// Application facts and global switches that scripts read and flip: the
// override record, the requested value, three switch bytes and a further
// byte, integer and text, the value table with its overrides, the value
// manager, the engine switch, the engine texts scripts query, the 64-byte
// reference-counted engine record, and the routines behind the text
// queries and commands.
//
// What the engine does with these values lies outside this module: the
// routines (text tests, the transform, the command, the produced texts, the
// value manager's apply and forward, the engine forward) come from whoever
// installs them; with none installed the tests answer false, the transform
// answers its input, the produced texts are empty and the rest do nothing.
//
// Threads: the requested value may be set from any thread (a
// compare-and-swap loop); everything else belongs to the script thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct GlobalOverrideRecord {
    uint8_t first;
    uint8_t second;
    int32_t value;
};
extern GlobalOverrideRecord g_globalOverride;

// Bit 31 marks a pending change; bits 0 to 30 hold the value.
inline constexpr uint32_t kRequestedValuePending = 0x80000000u;
extern std::atomic<uint32_t> g_requestedValue;
// Stores v with the pending bit unless the stored value (without the bit)
// already is v.
void RequestedValue_Store(int32_t v);

extern uint8_t g_switchA;
extern uint8_t g_switchB;
extern uint8_t g_switchC;
extern uint8_t g_globalByte;
extern int32_t g_globalInteger;
extern const char* g_globalText;  // may be null
extern uint8_t g_engineSwitch;

inline constexpr int kValueTableSize = 8;
inline constexpr int32_t kValueTableNoOverride = -1;
extern int32_t g_valueTable[kValueTableSize];
extern int32_t g_valueOverrides[kValueTableSize];
// Entry i, 0 outside the table.
int32_t ValueTable_Read(int32_t index);
// Entry i becomes its override when it has one, else the value; an index
// outside the table stores nothing.
void ValueTable_Write(int32_t index, int32_t value);

struct ValueManager {
    uint8_t active;
    int32_t value;
};
ValueManager* ValueManager_Get();
void ValueManager_Apply(ValueManager* manager, ValueManager* source);
void ValueManager_Operation(ValueManager* manager);

void EngineSwitch_Apply(uint8_t value);

// The application's own operations behind the app entry points: what the
// texts a script tests, runs and asks for mean, and what the value manager's
// apply and forward do, are the host application's. The objects module
// installs the boundary empty.
struct AppRoutines {
    bool (*testA)(const ShortString& text);
    bool (*testB)(const char* text, size_t length);
    void (*transform)(ShortString* out, const char* text, size_t length);
    void (*execute)(const ShortString& command);
    void (*produce[5])(ShortString* out);
    void (*applyValue)(ValueManager* manager);
    void (*forwardValue)(ValueManager* manager);
    void (*engineForward)();
};
extern HookSlot<AppRoutines> g_appRoutines;
void AppRoutines_InstallHooks(const AppRoutines& hooks);
void AppRoutines_UninstallHooks();

bool TextQuery_TestA(const ShortString& text);
bool TextQuery_TestB(const char* text, size_t length);
// out is constructed here (label 1).
void TextQuery_TransformText(ShortString* out, const char* text, size_t length);
void TextCommand_Execute(const ShortString& command);
// Text k (0 to 4) of the engine's produced texts into out (constructed, label 1).
void AppInfo_ProduceText(int k, ShortString* out);
void EngineForward_Operation();

// The 64-byte engine record scripts make: the reference-counted header and
// four data words.
inline constexpr MemoryLabel kRefCountedRecordLabel = 9;
class RefCountedRecord : public RefCountedObject {
public:
    RefCountedRecord() : RefCountedObject(kRefCountedRecordLabel) {}
    uint64_t data[4] = {};
    uint64_t reserved[2] = {};
};
static_assert(sizeof(RefCountedRecord) == 64);

// Restores every value above to its start (the objects module's install step).
void AppGlobals_Reset();

}  // namespace orrery

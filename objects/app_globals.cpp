/*
 * Holds the global values scripts read and change, and passes text and value operations on to
 * routines the application installs. Each forwarding function tests its routine for null first and
 * falls back to a neutral result, so callers need not know what is installed. The requested value
 * is atomic and carries its own pending bit, while the other values are plain globals.
 */
#include "objects/app_globals.h"

#include <cstring>

namespace orrery {

GlobalOverrideRecord g_globalOverride{};
std::atomic<uint32_t> g_requestedValue{0};
uint8_t g_switchA = 0;
uint8_t g_switchB = 0;
uint8_t g_switchC = 0;
uint8_t g_globalByte = 0;
int32_t g_globalInteger = 0;
const char* g_globalText = nullptr;
uint8_t g_engineSwitch = 0;
int32_t g_valueTable[kValueTableSize] = {};
// Spelled out because zero-filled entries would count as overrides with the value 0.
int32_t g_valueOverrides[kValueTableSize] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {
ValueManager g_valueManager{};
}  // namespace

void RequestedValue_Store(int32_t v) {
    // Bit 31 is dropped from v for the comparison, so -1 is compared as 0x7FFFFFFF.
    const uint32_t wanted = static_cast<uint32_t>(v) & ~kRequestedValuePending;
    uint32_t seen = g_requestedValue.load(std::memory_order_relaxed);
    while ((seen & ~kRequestedValuePending) != wanted) {
        // From 0, storing 5 gives 0x80000005, and a second 5 leaves it alone. A failed exchange
        // reloads seen, so the loop tests again and stops if another thread has stored the same
        // value meanwhile.
        if (g_requestedValue.compare_exchange_weak(seen, static_cast<uint32_t>(v) | kRequestedValuePending,
                                                   std::memory_order_acq_rel))
            return;
    }
}

int32_t ValueTable_Read(int32_t index) {
    return index >= 0 && index < kValueTableSize ? g_valueTable[index] : 0;
}

void ValueTable_Write(int32_t index, int32_t value) {
    if (index < 0 || index >= kValueTableSize) return;
    // With an override of 7, writing 3 stores 7. Overrides act on writes alone: changing one
    // leaves the stored entry as it is until the next write.
    g_valueTable[index] = g_valueOverrides[index] != kValueTableNoOverride ? g_valueOverrides[index] : value;
}

ValueManager* ValueManager_Get() { return &g_valueManager; }

ORRERY_HOOK_SLOT(AppRoutines, g_appRoutines, AppRoutines,
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, testA, "the application's first text test; without it no text passes"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, testB, "the application's second text test; without it no text passes"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, transform,
                                        "the application's text transform; without it the text comes back as given"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, execute, "runs an application text command; without it nothing runs"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, produce,
                                        "the application's five produced texts; without them each is empty"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, applyValue,
                                        "applies the value manager's value; without it the value is only kept"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, forwardValue,
                                        "the value manager's forwarded operation; without it nothing happens"),
                 ORRERY_HOST_HOOK_FIELD(AppRoutines, engineForward,
                                        "the engine operation the forwarder runs; without it nothing happens"))

void ValueManager_Apply(ValueManager* manager, ValueManager*) {
    // The second parameter is ignored; the routine receives the manager being applied.
    if (g_appRoutines->applyValue != nullptr) g_appRoutines->applyValue(manager);
}

void ValueManager_Operation(ValueManager* manager) {
    if (g_appRoutines->forwardValue != nullptr) g_appRoutines->forwardValue(manager);
}

void EngineSwitch_Apply(uint8_t value) { g_engineSwitch = value; }

bool TextQuery_TestA(const ShortString& text) { return g_appRoutines->testA != nullptr && g_appRoutines->testA(text); }

bool TextQuery_TestB(const char* text, size_t length) {
    return g_appRoutines->testB != nullptr && g_appRoutines->testB(text, length);
}

void TextQuery_TransformText(ShortString* out, const char* text, size_t length) {
    // The text is constructed before the routine runs, so a transform receives an empty, usable
    // string. Passing an out that already holds text would lose that text's storage.
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    if (g_appRoutines->transform != nullptr)
        g_appRoutines->transform(out, text, length);
    else
        ShortString_Assign(*out, text, length);
}

void TextCommand_Execute(const ShortString& command) {
    if (g_appRoutines->execute != nullptr) g_appRoutines->execute(command);
}

void AppInfo_ProduceText(int k, ShortString* out) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    // An index outside 0 to 4 or a missing routine leaves the text empty.
    if (k >= 0 && k < 5 && g_appRoutines->produce[k] != nullptr) g_appRoutines->produce[k](out);
}

void EngineForward_Operation() {
    if (g_appRoutines->engineForward != nullptr) g_appRoutines->engineForward();
}

// Installed routines stay in place; this resets the values alone.
void AppGlobals_Reset() {
    g_globalOverride = {};
    g_requestedValue.store(0);
    g_switchA = g_switchB = g_switchC = g_globalByte = 0;
    g_globalInteger = 0;
    g_globalText = nullptr;
    g_engineSwitch = 0;
    std::memset(g_valueTable, 0, sizeof g_valueTable);
    for (int32_t& o : g_valueOverrides) o = kValueTableNoOverride;
    g_valueManager = {};
}

}  // namespace orrery

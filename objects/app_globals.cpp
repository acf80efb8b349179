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
int32_t g_valueOverrides[kValueTableSize] = {-1, -1, -1, -1, -1, -1, -1, -1};

namespace {
ValueManager g_valueManager{};
AppRoutines g_routines{};
}  // namespace

void RequestedValue_Store(int32_t v) {
    const uint32_t wanted = static_cast<uint32_t>(v) & ~kRequestedValuePending;
    uint32_t seen = g_requestedValue.load(std::memory_order_relaxed);
    while ((seen & ~kRequestedValuePending) != wanted) {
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
    g_valueTable[index] = g_valueOverrides[index] != kValueTableNoOverride ? g_valueOverrides[index] : value;
}

ValueManager* ValueManager_Get() { return &g_valueManager; }

void ValueManager_Apply(ValueManager* manager, ValueManager*) {
    if (g_routines.applyValue != nullptr) g_routines.applyValue(manager);
}

void ValueManager_Operation(ValueManager* manager) {
    if (g_routines.forwardValue != nullptr) g_routines.forwardValue(manager);
}

void EngineSwitch_Apply(uint8_t value) { g_engineSwitch = value; }

AppRoutines& App_Routines() { return g_routines; }

bool TextQuery_TestA(const ShortString& text) { return g_routines.testA != nullptr && g_routines.testA(text); }

bool TextQuery_TestB(const char* text, size_t length) {
    return g_routines.testB != nullptr && g_routines.testB(text, length);
}

void TextQuery_TransformText(ShortString* out, const char* text, size_t length) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    if (g_routines.transform != nullptr)
        g_routines.transform(out, text, length);
    else
        ShortString_Assign(*out, text, length);
}

void TextCommand_Execute(const ShortString& command) {
    if (g_routines.execute != nullptr) g_routines.execute(command);
}

void AppInfo_ProduceText(int k, ShortString* out) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    if (k >= 0 && k < 5 && g_routines.produce[k] != nullptr) g_routines.produce[k](out);
}

void EngineForward_Operation() {
    if (g_routines.engineForward != nullptr) g_routines.engineForward();
}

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
    g_routines = {};
}

}  // namespace orrery

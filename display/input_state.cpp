/*
 * Holds the process-wide input configuration, state and two backend pointers, and answers queries
 * about them. Fixed tables map names to codes and named inputs to one or two codes, which are then
 * tested against the bit sets in the state. InputState_Install has to run before the raw value of
 * a named input is read, while the pointer, touch and availability queries cope with a missing
 * state or configuration.
 */
#include "display/input_state.h"

#include <string>

#include "platform/system_metrics.h"

namespace orrery {
namespace {

InputConfig* g_inputConfig = nullptr;
InputState* g_inputState = nullptr;
InputBackendA* g_backendA = nullptr;
InputBackendB* g_backendB = nullptr;

struct NamedCode {
    const char* name;
    int32_t code;
};
// Input_NameAt exposes positions in this table, so reordering the entries changes what an index
// means to its callers.
constexpr NamedCode kNamedCodes[] = {
    {"backspace", 8}, {"tab", 9},   {"return", 13}, {"escape", 27}, {"space", 32},  {"0", 48},      {"1", 49},
    {"2", 50},        {"3", 51},    {"4", 52},      {"5", 53},      {"6", 54},      {"7", 55},      {"8", 56},
    {"9", 57},        {"a", 97},    {"b", 98},      {"c", 99},      {"d", 100},     {"e", 101},     {"f", 102},
    {"g", 103},       {"h", 104},   {"i", 105},     {"j", 106},     {"k", 107},     {"l", 108},     {"m", 109},
    {"n", 110},       {"o", 111},   {"p", 112},     {"q", 113},     {"r", 114},     {"s", 115},     {"t", 116},
    {"u", 117},       {"v", 118},   {"w", 119},     {"x", 120},     {"y", 121},     {"z", 122},     {"delete", 127},
    {"up", 273},      {"down", 274}, {"right", 275}, {"left", 276}, {"mouse 0", 323}, {"mouse 1", 324},
    {"mouse 2", 325}, {"mouse 3", 326}, {"mouse 4", 327}, {"mouse 5", 328}, {"mouse 6", 329},
};

// Each entry gives the positive code, then the negative one, with -1 for none: "move x" is +1 for
// "right" (275) and -1 for "left" (276).
constexpr NamedInput kNamedInputs[] = {
    {"move x", 275, 276}, {"move y", 273, 274}, {"primary", 323, -1},
    {"secondary", 324, -1}, {"confirm", 13, -1}, {"back", 27, -1},
};
// Adding a named input beyond the size of namedValues in the state stops the build here.
static_assert(std::size(kNamedInputs) <= std::size(InputState{}.namedValues));

}  // namespace

InputConfig* InputConfig_Get() { return g_inputConfig; }
InputState* InputState_Get() { return g_inputState; }
InputBackendA* Input_BackendA() { return g_backendA; }
InputBackendB* Input_BackendB() { return g_backendB; }
void Input_SetBackendA(InputBackendA* backend) { g_backendA = backend; }
void Input_SetBackendB(InputBackendB* backend) { g_backendB = backend; }

void InputState_Install() {
    if (g_inputState != nullptr) return;
    g_inputConfig = new InputConfig{0};
    g_inputState = new InputState{};
    // -1 marks the capability as not yet asked; Input_IsTouchCapable replaces it with 0 or 1.
    g_inputState->touchCapability = -1;
}

void InputState_Uninstall() {
    delete g_inputState;
    delete g_inputConfig;
    g_inputState = nullptr;
    g_inputConfig = nullptr;
    // The backends are only forgotten, not deleted, so whoever set them still has to dispose of
    // them.
    g_backendA = nullptr;
    g_backendB = nullptr;
}

bool Input_Available() {
    return g_inputConfig != nullptr && (g_inputConfig->inputMode == 0 || g_inputConfig->inputMode == 2);
}

int32_t Input_CodeForName(std::string_view name) {
    for (const NamedCode& named : kNamedCodes)
        if (name == named.name) return named.code;
    return -1;
}

std::string_view Input_NameAt(int32_t index) {
    return index >= 0 && index < Input_NameCount() ? kNamedCodes[index].name : std::string_view();
}

int32_t Input_NameCount() { return static_cast<int32_t>(std::size(kNamedCodes)); }

int32_t Input_NamedInputIndex(std::string_view name) {
    for (int32_t i = 0; i < Input_NamedInputCount(); ++i)
        if (name == kNamedInputs[i].name) return i;
    return -1;
}

// The index is not checked here, so the -1 that Input_NamedInputIndex returns for an unknown name
// must be sorted out first.
const NamedInput& Input_NamedInputAt(int32_t index) { return kNamedInputs[index]; }

int32_t Input_NamedInputCount() { return static_cast<int32_t>(std::size(kNamedInputs)); }

bool Input_NamedInputTest(int32_t index, const uint32_t* bits) {
    const NamedInput& input = kNamedInputs[index];
    // Either direction counts as active. The sign check comes first so that -1 never reaches the
    // bit test.
    return (input.positiveCode >= 0 && InputCode_Test(bits, input.positiveCode)) ||
           (input.negativeCode >= 0 && InputCode_Test(bits, input.negativeCode));
}

// A code counts as down when it is set in either bit set. Opposite directions cancel: "right" and
// "left" held together give 1 - 1 = 0, the same as neither.
float Input_NamedInputRaw(int32_t index) {
    const NamedInput& input = kNamedInputs[index];
    const InputState* s = g_inputState;
    auto down = [s](int32_t code) {
        return code >= 0 && (InputCode_Test(s->codeBitsA, code) || InputCode_Test(s->codeBitsB, code));
    };
    return (down(input.positiveCode) ? 1.0f : 0.0f) - (down(input.negativeCode) ? 1.0f : 0.0f);
}

PointerSnapshot Input_GetPointerSnapshot() {
    const InputState* s = g_inputState;
    // Without a backend the snapshot is the default one, even if the state still holds older
    // values.
    if (s == nullptr || (g_backendA == nullptr && g_backendB == nullptr)) return PointerSnapshot{};
    return PointerSnapshot{static_cast<float>(s->gridX), static_cast<float>(s->gridY), s->realA, s->realB, s->stateA,
                           s->realC, s->realD, s->counter, 0.0f, 0.0f};
}

// Backend A takes precedence: when both are set, the entries of B are not added.
int32_t Input_GetBackendCount() {
    if (g_backendA != nullptr) return static_cast<int32_t>(g_backendA->entries.count);
    if (g_backendB != nullptr) return static_cast<int32_t>(g_backendB->entries.count);
    return 0;
}

bool Input_IsTouchCapable() {
    if (g_inputState == nullptr) return false;
    // The system is asked once and bit 6 of the answer is kept: 192 >> 6 is 3, whose low bit gives
    // 1, while 128 gives 0. A later change shows only after the state is uninstalled and installed
    // again.
    if (g_inputState->touchCapability == -1)
        g_inputState->touchCapability = (Platform_GetSystemMetric(kSystemMetricDigitizer) >> 6) & 1;
    return g_inputState->touchCapability == 1;
}

}  // namespace orrery

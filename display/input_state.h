// The input state scripts query: three bit sets over input codes (down,
// went down, went up; code c is bit c mod 32 of word c / 32), a few
// settings, the pointer values behind the snapshot and two optional pointer
// back ends. The engine's input update writes them on the main thread;
// queries read them on the script's.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/containers/labeled_array.h"

namespace orrery {

inline constexpr int32_t kInputMaxKeyCode = 678;
inline constexpr int32_t kInputFirstButtonCode = 323;
inline constexpr int32_t kInputButtonCount = 7;
inline constexpr int32_t kInputCodeWords = (kInputMaxKeyCode + 32) / 32;
inline constexpr const char InputUnavailableMessage[] =
    "Input is not available in this input mode";

struct InputConfig {
    int32_t inputMode;
};

struct InputState {
    uint32_t codeBitsA[kInputCodeWords];
    uint32_t codeBitsB[kInputCodeWords];
    uint32_t codeBitsC[kInputCodeWords];
    float pointValue[2];
    uint8_t settingA;
    uint8_t settingB;
    uint8_t settingC;
    int32_t settingD;
    // The module values behind the pointer snapshot.
    int32_t gridX;
    int32_t gridY;
    float realA, realB;
    int32_t stateA;
    float realC, realD;
    int32_t counter;
    int32_t touchCapability;  // −1 until first asked
    // The smoothed values of the named inputs, in table order; the engine's
    // input update moves them toward the raw values.
    float namedValues[8];
};

struct PointerSnapshot {
    float gridX;
    float gridY;
    float realA;
    float realB;
    int32_t stateA;
    float realC;
    float realD;
    int32_t counter;
    float zeroA;
    float zeroB;
};
static_assert(sizeof(PointerSnapshot) == 40);
static_assert(offsetof(PointerSnapshot, counter) == 28);

// A back end's entry: two integers, then the floats of the record.
struct PointerEntry {
    int32_t gridX, gridY;
    float realA, realB;
    int32_t stateA;
    float realC, realD;
    int32_t counter;
    float reserved[2];
};
static_assert(sizeof(PointerEntry) == 40);

struct InputBackendA {
    void* queryObject;
    uint8_t lockedFlag;
    uint8_t enabledFlag;
    LabeledArray<PointerEntry> entries;
    // The query the back end's owner answers on its query object; a back end
    // without one answers 0, as no back end does.
    int32_t (*query)(void* queryObject);
};
struct InputBackendB {
    LabeledArray<PointerEntry> entries;
};

// The module's globals; null before install.
InputConfig* InputConfig_Get();
InputState* InputState_Get();
InputBackendA* Input_BackendA();
InputBackendB* Input_BackendB();
void Input_SetBackendA(InputBackendA* backend);
void Input_SetBackendB(InputBackendB* backend);
void InputState_Install();
void InputState_Uninstall();

inline bool InputCode_Test(const uint32_t* bits, int32_t code) { return ((bits[code / 32] >> (code % 32)) & 1u) != 0; }
inline void InputCode_Set(uint32_t* bits, int32_t code, bool on) {
    if (on)
        bits[code / 32] |= 1u << (code % 32);
    else
        bits[code / 32] &= ~(1u << (code % 32));
}

bool Input_Available();
// The code of a key or button name, −1 for an unknown name.
int32_t Input_CodeForName(std::string_view name);
// The names the table knows, in code order.
std::string_view Input_NameAt(int32_t index);
int32_t Input_NameCount();

// Named inputs: a name over a positive and a negative code (−1: none). The
// raw value is +1 while only the positive code is down, −1 while only the
// negative one is, else 0; the smoothed value is the engine's.
struct NamedInput {
    const char* name;
    int32_t positiveCode;
    int32_t negativeCode;
};
// The table's index of a name, −1 for an unknown name.
int32_t Input_NamedInputIndex(std::string_view name);
const NamedInput& Input_NamedInputAt(int32_t index);
int32_t Input_NamedInputCount();
float Input_NamedInputRaw(int32_t index);
// Either code of the input in the bit set.
bool Input_NamedInputTest(int32_t index, const uint32_t* bits);

PointerSnapshot Input_GetPointerSnapshot();
int32_t Input_GetBackendCount();
bool Input_IsTouchCapable();

}  // namespace orrery

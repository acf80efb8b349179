// Typed script callbacks of the marshalling self-test module: each entry
// point passes one value of its type into the script callback registered for
// that type and returns the callback's result, so scripts can check that
// primitive values survive both directions of a native-to-script call. With no
// callback registered the type's module default comes back.
#pragma once

#include <cstdint>

#include "scripting/marshal_test/typed_callback_table.h"

namespace orrery {

// Kind codes of the arguments appended to a call record.
inline constexpr int32_t kCallbackKindBool = 0, kCallbackKindSByte = 1, kCallbackKindByte = 2,
                         kCallbackKindChar = 3, kCallbackKindInt16 = 4, kCallbackKindUInt16 = 5,
                         kCallbackKindInt32 = 6, kCallbackKindUInt32 = 7, kCallbackKindSingle = 8,
                         kCallbackKindDouble = 9, kCallbackKindInt64 = 15, kCallbackKindPointer = 16,
                         kCallbackKindUInt64 = 17;

// The module defaults, one per type.
struct MarshalTestCallbackDefaults {
    bool boolValue;
    int8_t sbyteValue;
    uint8_t byteValue;
    char16_t charValue;
    int16_t int16Value;
    uint16_t uint16Value;
    int32_t int32Value;
    uint32_t uint32Value;
    float singleValue;
    double doubleValue;
    int64_t int64Value;
    intptr_t intPtrValue;
    uintptr_t uintPtrValue;
    uint64_t uint64Value;
};
extern const MarshalTestCallbackDefaults kMarshalTestCallbackDefaults;

// A managed bool arrives as a byte; any non-zero byte passes as 1.
bool MarshalTest_CallbackBool(uint8_t value);
int8_t MarshalTest_CallbackSByte(int8_t value);
uint8_t MarshalTest_CallbackByte(uint8_t value);
char16_t MarshalTest_CallbackChar(char16_t value);
int16_t MarshalTest_CallbackInt16(int16_t value);
uint16_t MarshalTest_CallbackUInt16(uint16_t value);
int32_t MarshalTest_CallbackInt32(int32_t value);
uint32_t MarshalTest_CallbackUInt32(uint32_t value);
float MarshalTest_CallbackSingle(float value);
double MarshalTest_CallbackDouble(double value);
int64_t MarshalTest_CallbackInt64(int64_t value);
intptr_t MarshalTest_CallbackIntPtr(intptr_t value);
uintptr_t MarshalTest_CallbackUIntPtr(uintptr_t value);
uint64_t MarshalTest_CallbackUInt64(uint64_t value);

}  // namespace orrery

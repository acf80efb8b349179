// Marshalling self-test entry points for 32-bit integers and booleans by
// value, reference and out, a four-integer record, a native counter handed to
// scripts as a raw pointer, and text in every form the bridge knows.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

// Native record scripts hold only as a raw pointer: 4 bytes, label 9.
struct MarshalTestCounter {
    int32_t value;
};
static_assert(sizeof(MarshalTestCounter) == 4);
inline constexpr uint16_t kMarshalTestCounterLabel = 9;

extern int32_t marshalTestStaticInt;
extern const int32_t kMarshalTestConstQuad[4];

void MarshalTest_CheckBoolsAndInt(uint8_t first, uint8_t second, int32_t value);
void MarshalTest_CheckInt42(int32_t value);
void MarshalTest_OutInt42(int32_t* out);
int32_t MarshalTest_ReturnInt42();
void MarshalTest_CheckIntIn(const int32_t* value);
void MarshalTest_CheckIntIn2(const int32_t* value);
void MarshalTest_DoubleIntRef(int32_t* value);
void MarshalTest_OutIntFromZero(int32_t* value);
void MarshalTest_GetStaticInt(int32_t* out);
void MarshalTest_SetStaticInt(const int32_t* in);
void MarshalTest_GetConstQuad(int32_t* out);
void MarshalTest_CheckConstQuad(const int32_t* values);
MarshalTestCounter* MarshalTest_NewCounter();
int32_t MarshalTest_CounterAdd(MarshalTestCounter* counter, int32_t addend);
void MarshalTest_CheckCounter(MarshalTestCounter* counter);
void MarshalTest_DeleteCounter(MarshalTestCounter* counter);

void MarshalTest_CheckReferenceTextSpan(Utf16TextSpan* text);
void MarshalTest_CheckReferenceText(Utf16TextSpan* text);
void MarshalTest_CheckReferenceTextNullable(Utf16TextSpan* text);
void MarshalTest_CheckNullTextSpan(Utf16TextSpan* text);
void MarshalTest_CheckNullText(Utf16TextSpan* text);
void MarshalTest_CheckEmptyText(Utf16TextSpan* text);
void MarshalTest_CheckReferenceScriptString(ScriptObject** slot);
void MarshalTest_RefTextSpan(Utf16TextSpan* text);
void MarshalTest_OutTextSpan(Utf16TextSpan* text);
void MarshalTest_CheckEmptyTextSpanRef(Utf16TextSpan* text);
void MarshalTest_EchoRefText(ScriptObject** slot, Utf16TextSpan* result);
void MarshalTest_AssignRefText(ScriptObject** slot, Utf16TextSpan* text);
void MarshalTest_SetCurrentText(Utf16TextSpan* text);
void MarshalTest_GetCurrentText(Utf16TextSpan* result);
void MarshalTest_GetCurrentTextCopy(Utf16TextSpan* result);
void MarshalTest_GetCurrentTextTempCopy(Utf16TextSpan* result);
void MarshalTest_RoundTripScriptString(ScriptObject** slot, ScriptObject** out);
void MarshalTest_ReturnReferenceScriptString(ScriptObject** out);
void MarshalTest_ReturnEmptyTextSpan(Utf16TextSpan* result);
void MarshalTest_ReturnEmptyText(Utf16TextSpan* result);

}  // namespace orrery

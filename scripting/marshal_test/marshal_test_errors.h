// Marshalling self-test entry points that exist to raise script errors of
// every kind, whatever their signature, so scripts can check that an error
// raised in native code arrives as the right exception with the right
// message. The checks switch does not affect them.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr char kMarshalTestNullReferenceMessage[] = "The marshalling test object is missing";
inline constexpr char kMarshalTestArgumentNullPrefix[] = "Value cannot be null. (Parameter '";
inline constexpr char kMarshalTestArgumentNullSuffix[] = "')";

void MarshalTest_ThrowNullReference();
void MarshalTest_ThrowNullReferenceWithString(Utf16TextSpan* text);
void MarshalTest_ThrowNullReferenceWithOutInt(int32_t* out);
void MarshalTest_ThrowNullReferenceWithOutString(ScriptObject** out);
void MarshalTest_ThrowNullReferenceReturningString(Utf16TextSpan* result);
void MarshalTest_ThrowNullReferenceMessage(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument);
void MarshalTest_ThrowArgument(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument);
void MarshalTest_ThrowException(Utf16TextSpan* messageTemplate, Utf16TextSpan* argument);
void MarshalTest_ThrowOutOfRange(Utf16TextSpan* messageTemplate, int32_t argument);
void MarshalTest_ThrowArgumentNull(Utf16TextSpan* parameterName);

}  // namespace orrery

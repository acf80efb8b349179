/*
 * Sends one primitive value into the script callback registered for its type and returns what the
 * callback gives back. Each typed entry point forwards to CallTyped with its table index, kind
 * code and default. CallTyped looks up the holder and, if there is one, prepares a call record,
 * stores the argument in it and invokes the callback. Without a holder the default is returned and
 * no script runs.
 */
#include "scripting/marshal_test/marshal_test_callbacks.h"

#include <cstring>
#include <type_traits>

#include "scripting/script_handler_invoke.h"

namespace orrery {

// The values are matched to the struct's fields by position, so both must keep the same order. The
// last four belong to int64Value, intPtrValue, uintPtrValue and uint64Value.
const MarshalTestCallbackDefaults kMarshalTestCallbackDefaults = {
    true, -8, 8, u'D', -16, 16, -32, 32, 0.5f, 0.25, -64, -128, 128, 64,
};

namespace {

// A prepared call with room for the arguments it carries.
struct TypedCallRecord {
    // Each argument gets one 8-byte cell, and addresses point into these cells. A filled record
    // must therefore stay where it is: a copy would still point into the original.
    uint64_t values[4];
    void* addresses[4];
    int32_t kinds[4];
    int32_t count;
    ScriptCallRecord call;
};

template <class T>
void AppendArgument(TypedCallRecord& record, T value, int32_t kind) {
    const int32_t i = record.count;
    // Clearing the cell first gives the bytes above a narrow value a fixed content. An int8_t of
    // -8 sets one byte to 0xF8 and leaves the other seven at 0.
    record.values[i] = 0;
    if constexpr (std::is_same_v<T, bool>) {
        record.values[i] = value ? 1 : 0;
    } else {
        // Copies the bit pattern without numeric conversion, so floating-point values keep their
        // exact bits.
        std::memcpy(&record.values[i], &value, sizeof(T));  // narrower values in the low bytes
    }
    record.addresses[i] = &record.values[i];
    record.kinds[i] = kind;
    record.count = i + 1;
}

template <class T>
T CallTyped(TypedCallbackType type, int32_t kind, T value, T defaultValue) {
    // The enum value is the index into the holders, so the table's order has to follow
    // TypedCallbackType.
    const auto* holder =
        static_cast<const ScriptHandlerHolder*>(TypedCallbackTable_Get()->holders[static_cast<size_t>(type)]);
    if (holder == nullptr) return defaultValue;
    TypedCallRecord record{};
    ScriptHandler_PrepareCall(&record.call, holder);
    // Set after the prepare step, so that step cannot overwrite it. Only the array's address is
    // stored here, which is why the argument can be appended afterwards.
    record.call.arguments = record.addresses;
    AppendArgument(record, value, kind);
    if constexpr (std::is_same_v<T, bool>) {
        return ScriptHandler_InvokeBool(&record.call);
    } else {
        return ScriptHandler_InvokeAs<T>(&record.call);
    }
}

}  // namespace

bool MarshalTest_CallbackBool(uint8_t value) {
    // The comparison also makes the argument a bool, so the template type agrees with boolValue. A
    // byte of 2 reaches the script as true.
    return CallTyped(TypedCallbackType::Bool, kCallbackKindBool, value != 0,
                     kMarshalTestCallbackDefaults.boolValue);
}
int8_t MarshalTest_CallbackSByte(int8_t value) {
    // Value and default must have the same type for the template to resolve, so a field type in
    // the defaults cannot change on its own.
    return CallTyped(TypedCallbackType::SByte, kCallbackKindSByte, value,
                     kMarshalTestCallbackDefaults.sbyteValue);
}
uint8_t MarshalTest_CallbackByte(uint8_t value) {
    return CallTyped(TypedCallbackType::Byte, kCallbackKindByte, value,
                     kMarshalTestCallbackDefaults.byteValue);
}
char16_t MarshalTest_CallbackChar(char16_t value) {
    return CallTyped(TypedCallbackType::Char, kCallbackKindChar, value,
                     kMarshalTestCallbackDefaults.charValue);
}
int16_t MarshalTest_CallbackInt16(int16_t value) {
    return CallTyped(TypedCallbackType::Int16, kCallbackKindInt16, value,
                     kMarshalTestCallbackDefaults.int16Value);
}
uint16_t MarshalTest_CallbackUInt16(uint16_t value) {
    return CallTyped(TypedCallbackType::UInt16, kCallbackKindUInt16, value,
                     kMarshalTestCallbackDefaults.uint16Value);
}
int32_t MarshalTest_CallbackInt32(int32_t value) {
    return CallTyped(TypedCallbackType::Int32, kCallbackKindInt32, value,
                     kMarshalTestCallbackDefaults.int32Value);
}
uint32_t MarshalTest_CallbackUInt32(uint32_t value) {
    return CallTyped(TypedCallbackType::UInt32, kCallbackKindUInt32, value,
                     kMarshalTestCallbackDefaults.uint32Value);
}
float MarshalTest_CallbackSingle(float value) {
    return CallTyped(TypedCallbackType::Single, kCallbackKindSingle, value,
                     kMarshalTestCallbackDefaults.singleValue);
}
double MarshalTest_CallbackDouble(double value) {
    return CallTyped(TypedCallbackType::Double, kCallbackKindDouble, value,
                     kMarshalTestCallbackDefaults.doubleValue);
}
int64_t MarshalTest_CallbackInt64(int64_t value) {
    return CallTyped(TypedCallbackType::Int64, kCallbackKindInt64, value,
                     kMarshalTestCallbackDefaults.int64Value);
}
intptr_t MarshalTest_CallbackIntPtr(intptr_t value) {
    return CallTyped(TypedCallbackType::IntPtr, kCallbackKindPointer, value,
                     kMarshalTestCallbackDefaults.intPtrValue);
}
uintptr_t MarshalTest_CallbackUIntPtr(uintptr_t value) {
    // Shares its kind code with the signed pointer type but has its own table entry, so the two
    // callbacks are registered separately.
    return CallTyped(TypedCallbackType::UIntPtr, kCallbackKindPointer, value,
                     kMarshalTestCallbackDefaults.uintPtrValue);
}
uint64_t MarshalTest_CallbackUInt64(uint64_t value) {
    return CallTyped(TypedCallbackType::UInt64, kCallbackKindUInt64, value,
                     kMarshalTestCallbackDefaults.uint64Value);
}

}  // namespace orrery

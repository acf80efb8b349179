// ValueWriter: the JSON back end. Instead of a byte stream it builds a
// rapidjson value tree, one typed field at a time, each field becoming a named
// member of the value being filled. A stack of state words carries the
// transfer flags of enclosing fields down to nested ones; bit 24 writes 64-bit
// integers as 16 hexadecimal characters (bytes in memory order, high nibble
// first) so that tools that read JSON numbers as doubles keep every bit.
//
//   ValueWriter writer;
//   ValueWriter_Init(writer, 0, kMemoryLabelTemp);
//   int32_t count = 7;
//   FieldName name{"count", 5};
//   ValueWriter_WriteInt(writer, &count, &name, 0);
//   ShortString text; ValueWriter_ToText(writer, false, text);   // {"count":7}
//   ValueWriter_Destroy(writer);
//
// A writer belongs to one thread at a time.
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

// Values are 24 bytes, pointers unpacked, in every file of the project: all
// of them reach rapidjson through this header, which settles the layout
// before rapidjson's own default (packed 16-byte values on x86-64) applies.
#ifndef RAPIDJSON_48BITPOINTER_OPTIMIZATION
#define RAPIDJSON_48BITPOINTER_OPTIMIZATION 0
#endif
#include <rapidjson/document.h>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {

// Every block of the value tree comes from the engine allocator under label 1
// and goes back through FreeLabeled (C runtime free when no allocator owns it).
class JsonAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* originalPtr, size_t originalSize, size_t newSize);
    static void Free(void* ptr);
    bool operator==(const JsonAllocator&) const { return true; }
    bool operator!=(const JsonAllocator&) const { return false; }
};
void JsonAllocator_Free(void* block);

using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, JsonAllocator>;
// Fails where rapidjson was included before this header, with its packed layout.
static_assert(sizeof(JsonValue) == 24, "include rapidjson through serialize/json/json_value_writer.h");

// A member name {characters, length}; the characters stay the caller's.
struct FieldName {
    const char* text;
    uint32_t length;
};

// Writer flag: fields whose transfer flags carry kTransferFlagSkippable are left out.
inline constexpr uint64_t kValueWriterSkipOptional = 0x2;
inline constexpr uint32_t kTransferFlagSkippable = 0x80000;
inline constexpr uint32_t kTransferFlagHex64 = 0x1000000;

struct ValueWriter {
    StreamFlags flags = 0;
    MemoryLabel label = kMemoryLabelTemp;
    LabeledArray<uint32_t> stateStack;
    JsonValue* current = nullptr;
    ShortString setupText;
    JsonDocument root;
};

// Flags and label of the writer; the state stack holds one bottom entry of 0,
// the root is an empty object and the current value.
void ValueWriter_Init(ValueWriter& writer, StreamFlags flags, MemoryLabel label);
// Root, set-up string, state stack, in that order.
void ValueWriter_Destroy(ValueWriter& writer);

void ValueWriter_PushState(ValueWriter& writer, uint32_t transferFlags);
void ValueWriter_WriteString(ValueWriter& writer, const ShortString& value, const FieldName* name);
void ValueWriter_WriteInt(ValueWriter& writer, const int32_t* value, const FieldName* name,
                          uint32_t transferFlags);
void ValueWriter_WriteUInt(ValueWriter& writer, const uint32_t* value, const FieldName* name,
                           uint32_t transferFlags);
void ValueWriter_WriteInt64(ValueWriter& writer, const int64_t* value, const FieldName* name,
                            uint32_t transferFlags);
void ValueWriter_WriteUInt64(ValueWriter& writer, const uint64_t* value, const FieldName* name,
                             uint32_t transferFlags);
void ValueWriter_WriteBool(ValueWriter& writer, const uint8_t* value, const FieldName* name);
void ValueWriter_WriteDouble(ValueWriter& writer, const double* value, const FieldName* name,
                             uint32_t transferFlags);
void ValueWriter_SetInt64(ValueWriter& writer, const int64_t* value);
void ValueWriter_SetUInt64(ValueWriter& writer, const uint64_t* value);

// Small services of the writer.
void ValueWriter_StoreString(ValueWriter& writer, const char* text);
void ValueWriter_AddMember(ValueWriter& writer, JsonValue* parent, const FieldName* name, JsonValue& value);
void JsonValue_SetStringCopy(JsonValue& value, JsonAllocator& allocator, const FieldName* text);
// The name registry: a null name is never added.
bool ValueWriter_IsNameRejected(const JsonDocument& registry, const char* name);

// The root as JSON text, compact or indented by four spaces (label 1). A NaN
// or infinite number has no JSON text: then nothing is handed back (out
// empty), the error names the field, and the answer is false.
bool ValueWriter_ToText(const ValueWriter& writer, bool pretty, ShortString& out);
// The path ("a.b[2]") of the first number in the root that has no JSON text;
// empty when every number has one.
std::string ValueWriter_NonFiniteFieldPath(const ValueWriter& writer);

}  // namespace orrery

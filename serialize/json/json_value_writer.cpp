/*
 * Builds a JSON tree in memory, one named field at a time, and turns it into text on request. A
 * typed write goes through WriteField, which makes a temporary the current value, lets a callback
 * fill it and moves it into the parent under a copied name. The writes share the state stack and
 * the current pointer, so each must leave both as it found them. ValueWriter_Init has to come
 * first, because a push combines its flags with the entry already on top. The text functions only
 * read the root and leave the tree unchanged.
 */
#include "serialize/json/json_value_writer.h"

#include <cmath>
#include <cstring>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kJsonLabel = kMemoryLabelTemp;
constexpr int kJsonFreeLine = 23;
constexpr size_t kJsonAlignment = 16;
constexpr char kHexDigits[] = "0123456789abcdef";

// Member names and text are copied into the tree; rapidjson takes the length.
JsonValue::StringRefType Ref(const FieldName* name) {
    return JsonValue::StringRefType(name->text ? name->text : "", name->length);
}

// Reads the top without testing for an empty stack, so at least one entry must be present; the
// bottom 0 pushed by ValueWriter_Init provides it.
uint32_t TopState(const ValueWriter& writer) { return writer.stateStack.data[writer.stateStack.count - 1]; }

// Looks only at the field's own flags, not at those inherited through the state stack. With writer
// flags 0, a field carrying 0x80000 is still written.
bool IsSkipped(const ValueWriter& writer, uint32_t transferFlags) {
    return (writer.flags & kValueWriterSkipOptional) != 0 && (transferFlags & kTransferFlagSkippable) != 0;
}

// The frame every field writer shares: push the field's flags, fill a
// temporary in place of the current value, hand it to the parent, pop.
template <class Store>
void WriteField(ValueWriter& writer, const FieldName* name, uint32_t transferFlags, Store store) {
    // The push comes before the store, because the 64-bit setters read the top state to choose
    // between number and hexadecimal text.
    ValueWriter_PushState(writer, transferFlags);
    JsonValue* parent = writer.current;
    // Starts as an object so that a store could add members to it; the scalar setters simply
    // replace that type.
    JsonValue temporary(rapidjson::kObjectType);
    writer.current = &temporary;
    store(temporary);
    // A store that leaves current null drops the field: the parent gains no member and the state
    // is still popped.
    if (writer.current != nullptr) ValueWriter_AddMember(writer, parent, name, temporary);
    writer.stateStack.count -= 1;
    // The temporary dies on return, so current must point at the parent again before the next
    // write.
    writer.current = parent;
}

// T must be eight bytes wide. The bytes are taken as they lie in memory, so on a little-endian
// machine 0x1122334455667788 starts with byte 0x88 and gives "8877665544332211".
template <class T>
void SetHex64(ValueWriter& writer, T value) {
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);
    char text[17];
    for (int i = 0; i < 8; ++i) {
        // Two characters per byte: 0x1f puts '1' at 2 * i and 'f' right after it.
        text[2 * i] = kHexDigits[bytes[i] >> 4];
        text[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
    }
    text[16] = '\0';
    // The length leaves out the terminator. The characters sit in a local array, so the tree has
    // to take its own copy.
    const FieldName ref{text, 16};
    JsonValue_SetStringCopy(*writer.current, writer.root.GetAllocator(), &ref);
}

}  // namespace

void* JsonAllocator::Malloc(size_t size) {
    if (size == 0) return nullptr;
    return AllocLabeled(LabelledAllocator_Instance(), size, kJsonAlignment, kJsonLabel, 0, __FILE__,
                        __LINE__);
}

// Moves the data by allocating, copying the smaller of the two sizes and freeing the old block:
// shrinking from 64 to 40 bytes copies 40. A null original acts as a plain allocation. If the new
// block cannot be had, the result is null and the original stays allocated.
void* JsonAllocator::Realloc(void* originalPtr, size_t originalSize, size_t newSize) {
    if (newSize == 0) {
        Free(originalPtr);
        return nullptr;
    }
    void* block = Malloc(newSize);
    if (block != nullptr && originalPtr != nullptr) {
        std::memcpy(block, originalPtr, originalSize < newSize ? originalSize : newSize);
        Free(originalPtr);
    }
    return block;
}

void JsonAllocator::Free(void* ptr) { JsonAllocator_Free(ptr); }

// Null is ignored. The C runtime gets the block only when FreeLabeled declines it and the
// allocator hub reports that it is ready.
void JsonAllocator_Free(void* block) {
    if (block == nullptr) return;
    LabelledAllocator* hub = LabelledAllocator_Instance();
    if (!FreeLabeled(hub, block, kJsonLabel, __FILE__, kJsonFreeLine) && LabelledAllocator_Ready(hub))
        CrtFree(block);
}

// After this call current points into the writer itself, so a writer must not be moved or copied
// while in use.
void ValueWriter_Init(ValueWriter& writer, StreamFlags flags, MemoryLabel label) {
    writer.flags = flags;
    writer.label = label;
    LabeledArray_Init(writer.stateStack, label);
    LabeledArray_PushBack(writer.stateStack, 0u);
    ShortString_InitWithLabel(writer.setupText, label);
    writer.root.SetObject();
    writer.current = &writer.root;
}

// The set-up string is initialised again after its destruction, which leaves an empty string in
// the member. current is cleared because it may still point at the root. Another ValueWriter_Init
// is needed before further writes.
void ValueWriter_Destroy(ValueWriter& writer) {
    writer.root.SetNull();
    ShortString_Destroy(writer.setupText);
    ShortString_InitWithLabel(writer.setupText, writer.label);
    LabeledArray_FreeAndReset(writer.stateStack);
    writer.current = nullptr;
}

// Flags accumulate downwards: 0x80000 pushed over 0x1000000 gives 0x1080000. A nested field can
// add bits but cannot clear those of its enclosing fields.
void ValueWriter_PushState(ValueWriter& writer, uint32_t transferFlags) {
    const uint32_t state = transferFlags | TopState(writer);
    if (writer.stateStack.count + 1 > writer.stateStack.Capacity()) LabeledArray_Grow(writer.stateStack);
    writer.stateStack.data[writer.stateStack.count++] = state;
}

void ValueWriter_WriteString(ValueWriter& writer, const ShortString& value, const FieldName* name) {
    WriteField(writer, name, 0,
               [&](JsonValue&) { ValueWriter_StoreString(writer, ShortString_CStr(value)); });
}

// The skip test comes before WriteField, so a skipped field touches neither the stack nor the
// tree. The other writers that take flags follow the same order.
void ValueWriter_WriteInt(ValueWriter& writer, const int32_t* value, const FieldName* name,
                          uint32_t transferFlags) {
    if (IsSkipped(writer, transferFlags)) return;
    WriteField(writer, name, transferFlags, [&](JsonValue& v) { v.SetInt(*value); });
}

void ValueWriter_WriteUInt(ValueWriter& writer, const uint32_t* value, const FieldName* name,
                           uint32_t transferFlags) {
    if (IsSkipped(writer, transferFlags)) return;
    WriteField(writer, name, transferFlags, [&](JsonValue& v) { v.SetUint(*value); });
}

void ValueWriter_WriteInt64(ValueWriter& writer, const int64_t* value, const FieldName* name,
                            uint32_t transferFlags) {
    if (IsSkipped(writer, transferFlags)) return;
    WriteField(writer, name, transferFlags, [&](JsonValue&) { ValueWriter_SetInt64(writer, value); });
}

void ValueWriter_WriteUInt64(ValueWriter& writer, const uint64_t* value, const FieldName* name,
                             uint32_t transferFlags) {
    if (IsSkipped(writer, transferFlags)) return;
    WriteField(writer, name, transferFlags, [&](JsonValue&) { ValueWriter_SetUInt64(writer, value); });
}

// Any nonzero byte counts as true, so 2 is written as true and not as a number.
void ValueWriter_WriteBool(ValueWriter& writer, const uint8_t* value, const FieldName* name) {
    WriteField(writer, name, 0, [&](JsonValue& v) { v.SetBool(*value != 0); });
}

// A NaN or an infinity is accepted into the tree here; it is refused only when text is asked for.
void ValueWriter_WriteDouble(ValueWriter& writer, const double* value, const FieldName* name,
                             uint32_t transferFlags) {
    if (IsSkipped(writer, transferFlags)) return;
    WriteField(writer, name, transferFlags, [&](JsonValue& v) { v.SetDouble(*value); });
}

// Fills the current value, so it runs after the field's state has been pushed. The test uses the
// merged state, which lets a flag on an enclosing field switch this integer to a hexadecimal
// string.
void ValueWriter_SetInt64(ValueWriter& writer, const int64_t* value) {
    if ((TopState(writer) & kTransferFlagHex64) != 0) {
        SetHex64(writer, *value);
    } else {
        writer.current->SetInt64(*value);
    }
}

void ValueWriter_SetUInt64(ValueWriter& writer, const uint64_t* value) {
    if ((TopState(writer) & kTransferFlagHex64) != 0) {
        SetHex64(writer, *value);
    } else {
        writer.current->SetUint64(*value);
    }
}

// The text must not be null, and it ends at its first zero byte, since the length comes from
// strlen.
void ValueWriter_StoreString(ValueWriter& writer, const char* text) {
    const FieldName ref{text, static_cast<uint32_t>(std::strlen(text))};
    JsonValue_SetStringCopy(*writer.current, writer.root.GetAllocator(), &ref);
}

// The parent must be an object. Members are appended without a search for the name, so writing a
// name twice gives two members. rapidjson moves the value in and leaves the caller's one null.
void ValueWriter_AddMember(ValueWriter& writer, JsonValue* parent, const FieldName* name, JsonValue& value) {
    JsonAllocator& allocator = writer.root.GetAllocator();
    JsonValue key(Ref(name), allocator);  // copies the characters
    parent->AddMember(key, value, allocator);
}

// A null text stands for the empty string and must come with length 0, because the length is
// passed on as given.
void JsonValue_SetStringCopy(JsonValue& value, JsonAllocator& allocator, const FieldName* text) {
    value.SetString(text->text ? text->text : "", text->length, allocator);
}

bool ValueWriter_IsNameRejected(const JsonDocument&, const char* name) { return name == nullptr; }

namespace {

// Path ("a.b[2]") of the first double in the tree that JSON text cannot hold.
bool FindNonFinite(const JsonValue& value, std::string& path) {
    if (value.IsDouble()) return !std::isfinite(value.GetDouble());
    if (value.IsObject()) {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            // The path grows on the way down and is cut back to this mark after a clean member.
            // With "a" in the path, trying member "b" makes "a.b"; a hit returns before the cut,
            // so the full path survives.
            const size_t mark = path.size();
            if (!path.empty()) path += '.';
            path.append(member->name.GetString(), member->name.GetStringLength());
            if (FindNonFinite(member->value, path)) return true;
            path.resize(mark);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            const size_t mark = path.size();
            path += '[' + std::to_string(i) + ']';
            if (FindNonFinite(value[i], path)) return true;
            path.resize(mark);
        }
    }
    return false;
}

}  // namespace

std::string ValueWriter_NonFiniteFieldPath(const ValueWriter& writer) {
    std::string path;
    if (!FindNonFinite(writer.root, path)) path.clear();
    return path;
}

// Replaces the contents of out on success and on failure alike, so earlier text never remains in
// it.
bool ValueWriter_ToText(const ValueWriter& writer, bool pretty, ShortString& out) {
    rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonAllocator> buffer;
    bool written;
    if (pretty) {
        rapidjson::PrettyWriter<decltype(buffer), rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator> json(
            buffer);
        json.SetIndent(' ', 4);
        written = writer.root.Accept(json);
    } else {
        rapidjson::Writer<decltype(buffer), rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator> json(buffer);
        written = writer.root.Accept(json);
    }
    // The tree is searched for the field's path only after a failure, so a successful write walks
    // it once.
    if (!written) {
        // The writer stops at a NaN or an infinity and leaves the text cut
        // off there: hand back no text rather than invalid JSON.
        const std::string path = ValueWriter_NonFiniteFieldPath(writer);
        const std::string message =
            "JSON text not written: field '" + path + "' holds a number that is not finite";
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
        ShortString_Assign(out, "", 0);
        return false;
    }
    // GetString adds a terminator that GetSize does not count, so only the JSON characters are
    // copied.
    ShortString_Assign(out, buffer.GetString(), buffer.GetSize());
    return true;
}

}  // namespace orrery

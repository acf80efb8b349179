/*
 * Creates, fills and destroys event records on behalf of scripts. The typed add functions go
 * through AddParameter, which checks the name, writes the value through the record's active writer
 * and adds to its byte count. They differ in the size they count and the writer call they pass in.
 * A record made by EventRecord_Create must end in EventRecord_Destroy, which undoes its steps in
 * reverse.
 */
#include "bindings/serialize/event_record_entries.h"

#include <optional>

#include "core/memory/memory_label.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

constexpr size_t kEventRecordAlignment = 8;

// The name of an add operation: null characters are a null name, which the
// name registry turns down before anything is measured or written.
class ParameterName {
public:
    explicit ParameterName(const ScriptStringView* view) {
        if (ScriptText_HasData(view)) arg_.emplace(view);
    }
    // Null means that no name was given. A present name of length 0 gives an empty string instead,
    // and the two are treated differently.
    const char* c_str() const { return arg_ ? arg_->c_str() : nullptr; }
    // Up to the first zero byte (a marshalled text may hold zeros).
    uint32_t length() const {
        // Five characters of which the third is zero count as 2, which matches where a reader of
        // the C string stops.
        if (!arg_) return 0;
        const char* text = arg_->c_str();
        const size_t size = arg_->size();
        size_t n = 0;
        while (n < size && text[n] != '\0') ++n;
        return static_cast<uint32_t>(n);
    }

private:
    // Owns the converted characters, so pointers from c_str() last as long as this object.
    std::optional<ScriptTextArg> arg_;
};

// Returns false before the write when the name is turned down, leaving both the writer and the
// byte count as they were.
template <class Write>
bool AddParameter(EventRecord* record, const ScriptStringView* nameView, uint64_t valueBytes, Write write) {
    ParameterName name(nameView);
    ValueWriter& writer = *record->activeWriter;
    if (ValueWriter_IsNameRejected(writer.root, name.c_str())) return false;
    // The field borrows the name's buffer, so name has to stay alive until write returns.
    const FieldName field{name.c_str(), name.length()};
    write(writer, &field);
    // Counts name and value but no JSON punctuation: "count" with a 32-bit value adds 5 + 4 = 9.
    record->byteCount += field.length + valueBytes;
    return true;
}

}  // namespace

EventRecord* EventRecord_Create(ScriptObject* owner, const ScriptStringView* name) {
    ScriptObject* ownerSlot;
    ScriptText_HoldReference(&ownerSlot, owner);
    // Converted before the allocation, because a conversion can unwind, for instance on a negative
    // length, and would otherwise leave the block behind.
    ScriptTextArg text(name);
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(EventRecord), kEventRecordAlignment,
                               kEventRecordLabel, 0, __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    EventRecord* record = EventRecord_Construct(block, text.text(), kEventRecordScriptMemberLabel);
    // Paired with HeldObject_Leave in EventRecord_Destroy.
    HeldObject_Enter(record);
    return record;
}

void EventRecord_Destroy(EventRecord* record) {
    if (record == nullptr) return;
    HeldObject_Leave(record);
    // The object was constructed in a labelled block, so the destructor runs by hand and the
    // memory goes back under the label it was allocated with. A plain delete would not match.
    record->~EventRecord();
    MemoryLabel_Release(record, kEventRecordLabel, __FILE__, __LINE__);
}

bool EventRecord_AddString(EventRecord* record, const ScriptStringView* name, const ScriptStringView* value) {
    ScriptTextArg text(value);  // converted whether or not the parameter is written
    // The size counted is that of the converted text, not the number of UTF-16 units in the script
    // string.
    return AddParameter(record, name, text.size(), [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteString(writer, text.text(), field);
    });
}

bool EventRecord_AddInt32(EventRecord* record, const ScriptStringView* name, int32_t value) {
    // The lambda may capture by reference because AddParameter runs it before returning.
    return AddParameter(record, name, 4, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteInt(writer, &value, field, 0);
    });
}

bool EventRecord_AddUInt32(EventRecord* record, const ScriptStringView* name, uint32_t value) {
    return AddParameter(record, name, 4, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteUInt(writer, &value, field, 0);
    });
}

bool EventRecord_AddInt64(EventRecord* record, const ScriptStringView* name, int64_t value) {
    return AddParameter(record, name, 8, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteInt64(writer, &value, field, 0);
    });
}

bool EventRecord_AddUInt64(EventRecord* record, const ScriptStringView* name, uint64_t value) {
    return AddParameter(record, name, 8, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteUInt64(writer, &value, field, 0);
    });
}

bool EventRecord_AddBool(EventRecord* record, const ScriptStringView* name, uint8_t value) {
    // A script may pass a byte such as 2 for true; the writer is given 0 or 1.
    const uint8_t normalised = value != 0 ? 1 : 0;
    return AddParameter(record, name, 1, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteBool(writer, &normalised, field);
    });
}

bool EventRecord_AddDouble(EventRecord* record, const ScriptStringView* name, double value) {
    // Counts the 8 bytes of the binary value, however many digits its text takes.
    return AddParameter(record, name, 8, [&](ValueWriter& writer, const FieldName* field) {
        ValueWriter_WriteDouble(writer, &value, field, 0);
    });
}

BindingTable EventRecord_Bindings() {
    // Static, so the entries outlive the call that returns them.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(EventRecord_Create),    ORRERY_ENTRY_POINT_NULL_TARGET(EventRecord_Destroy),
        ORRERY_ENTRY_POINT(EventRecord_AddString), ORRERY_ENTRY_POINT(EventRecord_AddInt32),
        ORRERY_ENTRY_POINT(EventRecord_AddUInt32), ORRERY_ENTRY_POINT(EventRecord_AddInt64),
        ORRERY_ENTRY_POINT(EventRecord_AddUInt64), ORRERY_ENTRY_POINT(EventRecord_AddBool),
        ORRERY_ENTRY_POINT(EventRecord_AddDouble),
    };
    return kTable;
}

}  // namespace orrery

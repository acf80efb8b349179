/*
 * Lets scripts read peripheral features by id and name, either their current value or one from a
 * snapshot chosen by a key. A by-name read converts the name for the length of the call, passes it
 * to the native reader of the same purpose and returns that reader's success flag, with the value
 * going out through a pointer. Two templates hold this shared path; the byte read follows it by
 * hand because it also has to lend and write back a managed buffer. The functions have internal
 * linkage and are reached through the table at the end.
 */
#include "bindings/script7/peripheral_bindings.h"

#include <cstring>

#include "core/containers/labeled_array_sizes.h"
#include "display/peripheral_registry.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"

namespace orrery {
namespace script {
namespace {

// A feature name for one call: null when the view's characters are (unlike
// the empty text of a zero length), else its UTF-8 text, whose storage is
// released on every way out. Nothing managed is stored.
class PeripheralName {
public:
    // arg_ is declared before present_ and so comes first in initialisation order; it is therefore
    // set up in the body, where present_ is already known.
    explicit PeripheralName(const ScriptStringView* view) : present_(view != nullptr && view->data != nullptr) {
        // Init runs with or without a name, since the destructor destroys arg_.text in both cases.
        ScriptStringArg_Init(&arg_, present_ ? const_cast<ScriptStringView*>(view) : nullptr);
        if (present_) ScriptStringArg_Marshal(&arg_);
    }
    ~PeripheralName() { ShortString_Destroy(arg_.text); }
    // A copy would run the destructor on the same text storage a second time, so copying is ruled
    // out.
    PeripheralName(const PeripheralName&) = delete;
    PeripheralName& operator=(const PeripheralName&) = delete;
    // The pointer leads into this object and is valid while it lives, which is why callers keep
    // the PeripheralName in a named local until the read has returned.
    const ShortString* get() const { return present_ ? &arg_.text : nullptr; }

private:
    ScriptStringArg arg_;
    bool present_;
};

// The current-value reads: (id, name, out) with the name converted.
template <auto Read, class Out>
bool ReadByName(uint64_t id, const ScriptStringView* name, Out* out) {
    // The out type is deduced from the wrapper's pointer and Read is fixed at compile time, so a
    // reader with a different out type fails to compile unless the pointer converts.
    PeripheralName text(name);
    return Read(id, text.get(), out);
}
// The snapshot reads: (id, name, key, out).
template <auto Read, class Out>
bool ReadSnapshotByName(uint64_t id, const ScriptStringView* name, uint64_t key, Out* out) {
    PeripheralName text(name);
    return Read(id, text.get(), key, out);
}

// The orrery:: qualifier selects the native reader; without it the name would mean this wrapper
// itself.
bool PeripheralFeature_ReadBool(uint64_t id, const ScriptStringView* name, uint8_t* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadBool>(id, name, out);
}
// out is untyped, so the script must supply storage that fits whatever this reader writes.
bool PeripheralFeature_ReadWithReaderA(uint64_t id, const ScriptStringView* name, void* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadWithReaderA>(id, name, out);
}
bool PeripheralFeature_ReadWithReaderB(uint64_t id, const ScriptStringView* name, void* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadWithReaderB>(id, name, out);
}
// A bare float pointer carries no length; the caller has to provide room for all components the
// reader writes.
bool PeripheralFeature_ReadFloat2(uint64_t id, const ScriptStringView* name, float* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadFloat2>(id, name, out);
}
bool PeripheralFeature_ReadFloat3(uint64_t id, const ScriptStringView* name, float* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadFloat3>(id, name, out);
}
bool PeripheralFeature_ReadDelegated(uint64_t id, const ScriptStringView* name, void* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadDelegated>(id, name, out);
}
bool PeripheralFeature_FindHandle(uint64_t id, const ScriptStringView* name, FeatureHandle* out) {
    return ReadByName<&orrery::PeripheralFeature_FindHandle>(id, name, out);
}
bool PeripheralFeature_ReadSnapshotBool(uint64_t id, const ScriptStringView* name, uint64_t key, uint8_t* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotBool>(id, name, key, out);
}
// This and ReadSnapshotScalar32 both write a uint32_t and differ just in the native reader they
// call.
bool PeripheralFeature_ReadSnapshotWord32(uint64_t id, const ScriptStringView* name, uint64_t key,
                                          uint32_t* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotWord32>(id, name, key, out);
}
bool PeripheralFeature_ReadSnapshotScalar32(uint64_t id, const ScriptStringView* name, uint64_t key,
                                            uint32_t* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotScalar32>(id, name, key, out);
}
bool PeripheralFeature_ReadSnapshotFloat2(uint64_t id, const ScriptStringView* name, uint64_t key, float* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotFloat2>(id, name, key, out);
}
bool PeripheralFeature_ReadSnapshotDelegatedA(uint64_t id, const ScriptStringView* name, uint64_t key,
                                              void* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotDelegatedA>(id, name, key, out);
}
bool PeripheralFeature_ReadSnapshotDelegatedB(uint64_t id, const ScriptStringView* name, uint64_t key,
                                              void* out) {
    return ReadSnapshotByName<&orrery::PeripheralFeature_ReadSnapshotDelegatedB>(id, name, key, out);
}

// The script's byte buffer is lent to the read and written back whatever the
// result: bytes that fit land in the script storage, a longer value is handed
// over. Unlike the list entry points, no status is set before the read.
bool PeripheralFeature_ReadBytes(uint64_t id, const ScriptStringView* name, ManagedListBuffer* buffer) {
    PeripheralName text(name);
    BindingArray<uint8_t> binding{};
    binding.out = buffer;
    // Starts the array on the script's own storage, which lets a value that fits be written
    // without another buffer.
    BindingArray_Update1(&binding, buffer->data, buffer->length, buffer->length);
    const uint8_t* value = nullptr;
    uint32_t size = 0;
    // Yields a pointer and a size instead of filling storage, so the array can be sized exactly
    // before the single copy.
    const bool found = orrery::PeripheralFeature_FindBytes(id, text.get(), &value, &size);
    if (found) {
        // Comes before binding.array.data is used, because resizing may move the array to other
        // storage. With a 16-byte buffer lent, a 10-byte value lands in the script's storage and a
        // 40-byte value in a larger allocation.
        LabeledArray_Resize1(binding.array, size, true);
        // An empty value may come with a null pointer, which memcpy does not accept even for zero
        // bytes.
        if (size != 0) std::memcpy(binding.array.data, value, size);
    }
    // Both steps also run when the feature was not found, and in this order: the array must still
    // be intact when its outcome is written to buffer.
    BindingArray_EndWriteBytes(&binding.array, buffer);
    BindingArray_ReleaseWritten(binding.array, binding.written);
    return found;
}

bool Peripheral_Exists(uint64_t id) { return orrery::Peripheral_Exists(id); }

}  // namespace
}  // namespace script

namespace {

// A function above becomes callable by scripts through its row here, so a new one needs a row as
// well.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadBool),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadWithReaderA),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadWithReaderB),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadFloat2),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadFloat3),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadDelegated),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadBytes),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotBool),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotWord32),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotScalar32),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotFloat2),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotDelegatedA),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_ReadSnapshotDelegatedB),
    ORRERY_SCRIPT_ENTRY(PeripheralFeature_FindHandle),
    ORRERY_SCRIPT_ENTRY(Peripheral_Exists),
};

}  // namespace

// Returns the static table without registering it.
BindingTable PeripheralBindings_Table() { return kBindings; }

void PeripheralBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

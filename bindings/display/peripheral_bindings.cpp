#include "bindings/display/peripheral_bindings.h"

#include <cstring>

#include "core/containers/labeled_array_sizes.h"
#include "display/grouped_value_table.h"
#include "display/named_record_registry.h"
#include "display/peripheral_registry.h"
#include "display/provider_registry.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_runtime_api.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

// A feature name for one call: null when the view's characters are (unlike
// the empty text of a zero length), else its UTF-8 text, whose storage is
// released on every way out. Nothing managed is stored.
class PeripheralName {
public:
    explicit PeripheralName(const ScriptStringView* view) : present_(view != nullptr && view->data != nullptr) {
        ScriptStringArg_Init(&arg_, present_ ? const_cast<ScriptStringView*>(view) : nullptr);
        if (present_) ScriptStringArg_Marshal(&arg_);
    }
    ~PeripheralName() { ShortString_Destroy(arg_.text); }
    PeripheralName(const PeripheralName&) = delete;
    PeripheralName& operator=(const PeripheralName&) = delete;
    const ShortString* get() const { return present_ ? &arg_.text : nullptr; }

private:
    ScriptStringArg arg_;
    bool present_;
};

// The current-value reads: (id, name, out) with the name converted.
template <auto Read, class Out>
bool ReadByName(uint64_t id, const ScriptStringView* name, Out* out) {
    PeripheralName text(name);
    return Read(id, text.get(), out);
}
// The snapshot reads: (id, name, key, out).
template <auto Read, class Out>
bool ReadSnapshotByName(uint64_t id, const ScriptStringView* name, uint64_t key, Out* out) {
    PeripheralName text(name);
    return Read(id, text.get(), key, out);
}

bool PeripheralFeature_ReadBool(uint64_t id, const ScriptStringView* name, uint8_t* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadBool>(id, name, out);
}
bool PeripheralFeature_ReadWithReaderA(uint64_t id, const ScriptStringView* name, void* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadWithReaderA>(id, name, out);
}
bool PeripheralFeature_ReadWithReaderB(uint64_t id, const ScriptStringView* name, void* out) {
    return ReadByName<&orrery::PeripheralFeature_ReadWithReaderB>(id, name, out);
}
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
    BindingArray_Update1(&binding, buffer->data, buffer->length, buffer->length);
    const uint8_t* value = nullptr;
    uint32_t size = 0;
    const bool found = orrery::PeripheralFeature_FindBytes(id, text.get(), &value, &size);
    if (found) {
        LabeledArray_Resize1(binding.array, size, true);
        if (size != 0) std::memcpy(binding.array.data, value, size);
    }
    BindingArray_EndWriteBytes(&binding.array, buffer);
    BindingArray_ReleaseWritten(binding.array, binding.written);
    return found;
}

bool Peripheral_Exists(uint64_t id) { return orrery::Peripheral_Exists(id); }

// The element records: read into a local record, then one field copied out.
// A side of 0 selects side 0, any other value side 1.
int32_t SideOf(int32_t side) { return side == 0 ? 0 : 1; }

template <class Record, bool (*Read)(uint64_t, int32_t, Record*)>
bool ReadRecord(const FeatureHandle* handle, Record* record) {
    PeripheralRegistry_Get();
    return Read(handle->id, static_cast<int32_t>(handle->index), record);
}

bool FeatureHandle_GetGroupRoot(const FeatureHandle* handle, FeatureHandle* out) {
    PoseGroupRecord group;
    if (!ReadRecord<PoseGroupRecord, &PeripheralRegistry_ReadPoseGroup>(handle, &group)) return false;
    if (group.firstMember == -1) return false;
    // The root counts only when it reads as a linked pose.
    LinkedPoseRecord root;
    if (!PeripheralRegistry_ReadLinkedPose(handle->id, group.firstMember, &root)) return false;
    out->id = handle->id;
    out->index = static_cast<uint32_t>(group.firstMember);
    return true;
}

bool FeatureHandle_GetPairSidePosition(const FeatureHandle* handle, int32_t side, float* out) {
    PosePairRecord pair;
    if (!ReadRecord<PosePairRecord, &PeripheralRegistry_ReadPosePair>(handle, &pair)) return false;
    std::memcpy(out, pair.sides[SideOf(side)].position, 12);
    return true;
}

bool FeatureHandle_GetPairSideRotation(const FeatureHandle* handle, int32_t side, float* out) {
    PosePairRecord pair;
    if (!ReadRecord<PosePairRecord, &PeripheralRegistry_ReadPosePair>(handle, &pair)) return false;
    std::memcpy(out, pair.sides[SideOf(side)].rotation, 16);
    return true;
}

bool FeatureHandle_GetPairSharedPoint(const FeatureHandle* handle, float* out) {
    PosePairRecord pair;
    if (!ReadRecord<PosePairRecord, &PeripheralRegistry_ReadPosePair>(handle, &pair)) return false;
    std::memcpy(out, pair.sharedPoint, 12);
    return true;
}

bool FeatureHandle_GetPairSideScalar(const FeatureHandle* handle, int32_t side, float* out) {
    PosePairRecord pair;
    if (!ReadRecord<PosePairRecord, &PeripheralRegistry_ReadPosePair>(handle, &pair)) return false;
    *out = pair.scalars[SideOf(side)];
    return true;
}

bool FeatureHandle_GetLinkedPosePosition(const FeatureHandle* handle, float* out) {
    LinkedPoseRecord pose;
    if (!ReadRecord<LinkedPoseRecord, &PeripheralRegistry_ReadLinkedPose>(handle, &pose)) return false;
    std::memcpy(out, pose.pose.position, 12);
    return true;
}

bool FeatureHandle_GetLinkedPoseRotation(const FeatureHandle* handle, float* out) {
    LinkedPoseRecord pose;
    if (!ReadRecord<LinkedPoseRecord, &PeripheralRegistry_ReadLinkedPose>(handle, &pose)) return false;
    std::memcpy(out, pose.pose.rotation, 16);
    return true;
}

bool FeatureHandle_GetLink(const FeatureHandle* handle, FeatureHandle* out) {
    LinkedPoseRecord pose;
    if (!ReadRecord<LinkedPoseRecord, &PeripheralRegistry_ReadLinkedPose>(handle, &pose)) return false;
    if (pose.link == -1) return false;
    out->id = handle->id;
    out->index = static_cast<uint32_t>(pose.link);
    return true;
}

// The descriptor of a peripheral: the registry's, else the first cached one
// with the id, else none.
const PeripheralDescriptor* DescribedAs(uint64_t id) {
    PeripheralRegistry_Get();
    if (const PeripheralDescriptor* entry = PeripheralRegistry_FindEntry(id)) return entry;
    return PeripheralDescriptorCache_Find(PeripheralDescriptorCache_Get(), id);
}

// A text of the descriptor up to its first zero byte, as a UTF-16 result.
void DescriptorText(uint64_t id, int which, ScriptStringView* out) {
    const PeripheralDescriptor* descriptor = DescribedAs(id);
    const char* text = descriptor != nullptr ? ShortString_CStr(descriptor->texts[which]) : "";
    if (text == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    ScriptStringView result;
    Utf16Buffer_FromUtf8(&result, text, std::strlen(text));
    *out = result;
}

void Peripheral_GetPrimaryText(uint64_t id, ScriptStringView* out) { DescriptorText(id, 0, out); }
void Peripheral_GetSecondaryText(uint64_t id, ScriptStringView* out) { DescriptorText(id, 1, out); }
void Peripheral_GetTertiaryText(uint64_t id, ScriptStringView* out) { DescriptorText(id, 2, out); }

uint32_t Peripheral_GetFlags(uint64_t id) {
    const PeripheralDescriptor* descriptor = DescribedAs(id);
    return descriptor != nullptr ? descriptor->flags : 0;
}

void Peripheral_ListAll(ManagedListBuffer* buffer) {
    BindingArrayB<PeripheralListEntry> binding{buffer, {}, 0};
    BindingArray_BeginWrite16(&binding, buffer->data, buffer->length, buffer->size);
    PeripheralRegistry_Get();
    buffer->status = 1;
    PeripheralRegistry_ListPeripherals(&binding.array);
    BindingArray_Finish16(&binding);
}

bool Peripheral_ManagedQuery(uint64_t id, ScriptObject* reference) {
    ScriptObject* slot = nullptr;
    ScriptSlot_Store(&slot, reference);
    PeripheralRegistry_Get();
    return PeripheralRegistry_ManagedQuery(id, slot);
}

bool Peripheral_SendChannelFloats(uint64_t id, uint32_t channel, float first, float second) {
    PeripheralRegistry_Get();
    ChannelFloatsPayload payload{channel, first, second};
    return PeripheralRegistry_SendCommand(id, kPeripheralCommandChannelFloats, &payload, sizeof payload);
}

struct PeripheralByteSpan {
    uint8_t* data;
    int32_t count;
};

bool Peripheral_SendChannelBytes(uint64_t id, uint32_t channel, const PeripheralByteSpan* span) {
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, kBindingTempLabel);
    if (span->data != nullptr && span->count > 0) LabeledArray_AssignView(view, span->data, span->data + span->count);
    if (view.count == 0) return false;
    // The unused part of the data field is zeroed: the payload leaves the
    // engine, and stack contents must not go with it.
    ChannelBytesPayload payload;
    payload.channel = channel;
    payload.byteCount = view.count < kChannelBytesMax ? static_cast<uint32_t>(view.count) : kChannelBytesMax;
    std::memcpy(payload.data, view.data, payload.byteCount);
    std::memset(payload.data + payload.byteCount, 0, kChannelBytesMax - payload.byteCount);
    PeripheralRegistry_Get();
    const bool answer = PeripheralRegistry_SendCommand(id, kPeripheralCommandChannelBytes, &payload, sizeof payload);
    LabeledArray_Free(view);
    return answer;
}

// Bytes 6 and 7 of the caller's record are not written.
bool Peripheral_QueryChannelInfo(uint64_t id, ChannelInfo* out) {
    PeripheralRegistry_Get();
    ChannelInfo info{};
    if (!PeripheralRegistry_SendCommand(id, kPeripheralCommandChannelInfo, &info, sizeof info)) return false;
    out->word0 = info.word0;
    out->byte5 = info.byte5;
    out->byte4 = info.byte4;
    out->word8 = info.word8;
    out->word12 = info.word12;
    out->word16 = info.word16;
    return true;
}

bool Peripheral_SendEmptyCommand(uint64_t id) {
    PeripheralRegistry_Get();
    return PeripheralRegistry_SendCommand(id, kPeripheralCommandEmpty, nullptr, 0);
}

void ProviderRegistry_BroadcastCommand() {
    NamedRecordRegistry_Get();
    GroupedValueTable_Get();
    LabeledArray<CommandProvider*> providers;
    LabeledArray_Init(providers, 77);
    ProviderRegistry_ListProviders(CommandProviderRegistry_Get(), &providers);
    for (CommandProvider* provider : providers)
        if (provider != nullptr) provider->Provider_SendCommand(kProviderCommandBroadcast, -1, nullptr, 0);
    LabeledArray_Free(providers);
}

// The list members write the list back whatever the operation answered.
template <class List>
bool ListIntoBuffer(const FeatureHandle* handle, ManagedListBuffer* buffer, List list) {
    BindingArrayB<FeatureHandle> binding{buffer, {}, 0};
    BindingArray_BeginWrite16(&binding, buffer->data, buffer->length, buffer->size);
    PeripheralRegistry_Get();
    buffer->status = 1;
    const FeatureHandle copy = *handle;
    const bool result = list(&copy, &binding.array);
    BindingArray_Finish16(&binding);
    return result;
}

bool FeatureHandle_ListGroupMembers(const FeatureHandle* handle, int32_t selector, ManagedListBuffer* buffer) {
    return ListIntoBuffer(handle, buffer, [selector](const FeatureHandle* copy, LabeledArray<FeatureHandle>* array) {
        return PeripheralRegistry_ListGroupMembers(copy, selector, array);
    });
}

bool FeatureHandle_ListLinked(const FeatureHandle* handle, ManagedListBuffer* buffer) {
    return ListIntoBuffer(handle, buffer, [](const FeatureHandle* copy, LabeledArray<FeatureHandle>* array) {
        return PeripheralRegistry_ListLinked(copy, array);
    });
}

}  // namespace
}  // namespace script

namespace {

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
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetGroupRoot),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_ListGroupMembers),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_ListLinked),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetPairSidePosition),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetPairSideRotation),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetPairSharedPoint),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetPairSideScalar),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetLinkedPosePosition),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetLinkedPoseRotation),
    ORRERY_SCRIPT_ENTRY(FeatureHandle_GetLink),
    ORRERY_SCRIPT_ENTRY(Peripheral_GetPrimaryText),
    ORRERY_SCRIPT_ENTRY(Peripheral_GetSecondaryText),
    ORRERY_SCRIPT_ENTRY(Peripheral_GetTertiaryText),
    ORRERY_SCRIPT_ENTRY(Peripheral_GetFlags),
    ORRERY_SCRIPT_ENTRY(Peripheral_ListAll),
    ORRERY_SCRIPT_ENTRY(Peripheral_ManagedQuery),
    ORRERY_SCRIPT_ENTRY(Peripheral_SendChannelFloats),
    ORRERY_SCRIPT_ENTRY(Peripheral_SendChannelBytes),
    ORRERY_SCRIPT_ENTRY(Peripheral_QueryChannelInfo),
    ORRERY_SCRIPT_ENTRY(Peripheral_SendEmptyCommand),
    ORRERY_SCRIPT_ENTRY(ProviderRegistry_BroadcastCommand),
};

}  // namespace

BindingTable PeripheralBindings_Table() { return kBindings; }

void PeripheralBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

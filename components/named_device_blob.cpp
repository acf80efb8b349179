#include "components/named_device_blob.h"

#include "objects/types/class_declaration.h"

#include <new>

#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/string_field_transfer.h"
#include "serialize/transfer/transfer.h"
#include "gfx/device_blob_store.h"
#include "gfx/render_settings.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

constexpr uint32_t kNameFlags = 0x80001;
constexpr uint32_t kBytesFlags = 1;
constexpr MemoryLabel kTemporaryBytesLabel = 1;
constexpr const char* kBlobRecordTypeName = "BlobRecord";

void ReplaceCopy(NamedDeviceBlob* blob, const LabeledArray<uint8_t>& bytes) {
    NamedDeviceBlob_ReleaseBlob(blob);
    if (bytes.count != 0)
        blob->deviceBlob = DeviceBlobStore_Create(DeviceBlobStore_Global(), bytes.data, bytes.count);
}

// The bytes live in the device store, not in the blob: written from the
// store's copy, read into a temporary array that replaces the copy.
struct DeviceBytesCodec {
    static void Schema(SchemaTreeWriter* w, const NamedDeviceBlob&, const char* name, uint32_t flags) {
        LabeledArray<uint8_t> none;
        SchemaTree_FieldOf<ValueKind::ByteArray>(w, none, name, flags);
    }
    static void Checked(CheckedFieldReader* r, NamedDeviceBlob* blob, const char* name) {
        LabeledArray<uint8_t> bytes;
        LabeledArray_Init(bytes, kTemporaryBytesLabel);
        CheckedFieldReader_FieldOf<ValueKind::ByteArray>(r, &bytes, name);
        if (StreamFlags_Has(r->flags, kStreamFlagApplyToDevice) && !BinaryStreamReader_Failed(r))
            ReplaceCopy(blob, bytes);
        LabeledArray_FreeAndReset(bytes);
    }
    static void Read(BinaryStreamReader* r, NamedDeviceBlob* blob) {
        LabeledArray<uint8_t> bytes;
        LabeledArray_Init(bytes, kTemporaryBytesLabel);
        BinaryStreamReader_FieldOf<ValueKind::ByteArray>(r, &bytes);
        // A stream cut short replaces nothing.
        if (!BinaryStreamReader_Failed(r)) ReplaceCopy(blob, bytes);
        LabeledArray_FreeAndReset(bytes);
    }
    static void Write(BinaryStreamWriter* w, const NamedDeviceBlob& blob) {
        const DeviceBlobStore* store = DeviceBlobStore_Global();
        LabeledArray<uint8_t> view;  // borrowed: the store's copy
        view.data = const_cast<uint8_t*>(DeviceBlobStore_Data(store, blob.deviceBlob));
        view.count = view.data != nullptr ? DeviceBlobStore_Size(store, blob.deviceBlob) : 0;
        view.capacityWord = 2 * view.count + 1;
        BinaryStreamWriter_FieldOf<ValueKind::ByteArray>(w, view);
    }
};

template <class T>
void BlobRecord_Transfer(BlobRecord& r, T& t) {
    t.Field("value0", r.value0);
    t.Field("value1", r.value1);
    t.Field("value2", r.value2);
    t.Field("value3", r.value3);
    t.Field("vector", r.vector);
}

template <class T>
void BlobRecordArray_Transfer(LabeledArray<BlobRecord>& records, T& t) {
    t.Array("records", schema_type::kVector, LabeledArrayElements<BlobRecord>{records},
            MakeRecordElement<BlobRecord>(kBlobRecordTypeName, sizeof(BlobRecord),
                                          [](BlobRecord& r, auto& et) { BlobRecord_Transfer(r, et); }));
}

template <class T>
void NamedDeviceBlob_Transfer(NamedDeviceBlob& blob, T& t) {
    t.template With<RefStringFieldCodec>("name", blob.name, kNameFlags);
    t.Align();
    t.template With<DeviceBytesCodec>("bytes", blob, kBytesFlags);
    t.Align();
    BlobRecordArray_Transfer(blob.records, t);
    t.Align();
}

}  // namespace

NamedDeviceBlob::NamedDeviceBlob(uint16_t label) : EngineObject(label) { LabeledArray_Init(records, label); }

NamedDeviceBlob::~NamedDeviceBlob() {
    LabeledArray_FreeAndReset(records);
    RefString_Release(&name);
}

const ClassRecord* NamedDeviceBlob::ClassDescriptor() const { return NamedDeviceBlob_Class(); }

const ClassRecord* NamedDeviceBlob_Class() {
    static ClassRecord record = ClassRecord_Declare(kNamedDeviceBlobTypeName, RootClassDescriptor_Get(),
                                                    &NamedDeviceBlob_Create, 3017, kClassStored);
    return &record;
}

EngineObject* NamedDeviceBlob_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(NamedDeviceBlob), 8, label, __FILE__, __LINE__);
    return new (block) NamedDeviceBlob(label);
}

void NamedDeviceBlob_ReleaseBlob(NamedDeviceBlob* blob) {
    if (blob->deviceBlob == 0) return;
    DeviceBlobStore_Release(DeviceBlobStore_Global(), blob->deviceBlob);
    if (g_globalRenderSettings != nullptr && g_globalRenderSettings->currentBlob == blob->deviceBlob)
        GlobalRenderSettings_MarkPendingApply();
    blob->deviceBlob = 0;
}

void NamedDeviceBlob_Destroy(NamedDeviceBlob* blob, uint32_t flags) {
    const MemoryLabel label = Object_Label(blob);
    blob->~NamedDeviceBlob();
    if ((flags & 1u) != 0) MemoryLabel_Release(blob, label, __FILE__, __LINE__);
}

void BlobRecordArray_TransferSchema(LabeledArray<BlobRecord>* records, SchemaTreeWriter* writer) {
    SchemaTransfer t{writer};
    BlobRecordArray_Transfer(*records, t);
}
void BlobRecordArray_ReadChecked(LabeledArray<BlobRecord>* records, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    BlobRecordArray_Transfer(*records, t);
}
void BlobRecordArray_WriteBinary(LabeledArray<BlobRecord>* records, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    BlobRecordArray_Transfer(*records, t);
}
void BlobRecord_ReadChecked(BlobRecord* record, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    BlobRecord_Transfer(*record, t);
}

uint32_t NamedDeviceBlob_SumRecordValue1(const NamedDeviceBlob* blob) {
    uint32_t sum = 0;
    for (const BlobRecord& r : blob->records) sum += static_cast<uint32_t>(r.value1);
    return sum;
}

void NamedDeviceBlob_TransferSchema(NamedDeviceBlob* blob, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kNamedDeviceBlobTypeName, blob, [&] {
        SchemaTransfer t{writer};
        NamedDeviceBlob_Transfer(*blob, t);
    });
}
void NamedDeviceBlob_TransferCheckedRead(NamedDeviceBlob* blob, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kNamedDeviceBlobTypeName, blob, [&] {
        CheckedReadTransfer t{reader};
        NamedDeviceBlob_Transfer(*blob, t);
    });
}
void NamedDeviceBlob_TransferBinaryRead(NamedDeviceBlob* blob, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    NamedDeviceBlob_Transfer(*blob, t);
}
void NamedDeviceBlob_TransferBinaryWrite(NamedDeviceBlob* blob, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    NamedDeviceBlob_Transfer(*blob, t);
}

void NamedDeviceBlob_TransferRemap(NamedDeviceBlob* blob, RemapContext* context) {
    RemapTransfer_Run<NamedDeviceBlob, NamedDeviceBlob_Transfer>(blob, context);
}

void NamedDeviceBlob_JsonWrite(NamedDeviceBlob& object, JsonWriteTransfer& t) {
    NamedDeviceBlob_Transfer(object, t);
}

}  // namespace orrery

// NamedDeviceBlob: a name, a block of bytes handed to the device blob store
// (the store keeps the copy; the blob keeps its handle) and a list of 32-byte
// records. The global render settings may hold the blob's handle as their
// current one; dropping the copy then marks them to be applied again. Every
// read replaces the device copy (a checked read only in apply mode). Main
// thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kNamedDeviceBlobTypeName = "NamedDeviceBlob";
inline constexpr MemoryLabel kNamedDeviceBlobLabel = 12;

struct BlobRecord {
    int32_t value0;
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t vector[4];
};
static_assert(sizeof(BlobRecord) == 32);

class NamedDeviceBlob : public EngineObject {
public:
    explicit NamedDeviceBlob(uint16_t label);
    // Frees the records and the name; the device copy stays (see
    // NamedDeviceBlob_ReleaseBlob).
    ~NamedDeviceBlob() override;
    const ClassRecord* ClassDescriptor() const override;

    RefString name{nullptr};
    uint32_t deviceBlob = 0;  // handle in the device blob store, 0: none
    LabeledArray<BlobRecord> records;
};

const ClassRecord* NamedDeviceBlob_Class();
EngineObject* NamedDeviceBlob_Create(uint16_t label, int mode);

// Drops the device copy; when it was the render settings' current blob they
// are marked to be applied again.
void NamedDeviceBlob_ReleaseBlob(NamedDeviceBlob* blob);
// The destructor step: frees the records and the name, and the object's
// own memory (under its label) when bit 0 of flags is set.
void NamedDeviceBlob_Destroy(NamedDeviceBlob* blob, uint32_t flags);
// The record array under "records" (count, then each record) and one
// record's fields at the current node.
void BlobRecordArray_TransferSchema(LabeledArray<BlobRecord>* records, SchemaTreeWriter* writer);
void BlobRecordArray_ReadChecked(LabeledArray<BlobRecord>* records, CheckedFieldReader* reader);
void BlobRecordArray_WriteBinary(LabeledArray<BlobRecord>* records, BinaryStreamWriter* writer);
void BlobRecord_ReadChecked(BlobRecord* record, CheckedFieldReader* reader);
// value1 over the records, wrapping.
uint32_t NamedDeviceBlob_SumRecordValue1(const NamedDeviceBlob* blob);

// Stored: name (string), bytes (the device copy's, counted), records.
void NamedDeviceBlob_TransferSchema(NamedDeviceBlob* blob, SchemaTreeWriter* writer);
void NamedDeviceBlob_TransferCheckedRead(NamedDeviceBlob* blob, CheckedFieldReader* reader);
void NamedDeviceBlob_TransferBinaryRead(NamedDeviceBlob* blob, BinaryStreamReader* reader);
void NamedDeviceBlob_TransferBinaryWrite(NamedDeviceBlob* blob, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void NamedDeviceBlob_JsonWrite(NamedDeviceBlob& object, JsonWriteTransfer& t);
// The blob holds no references: only the touched byte is cleared.
void NamedDeviceBlob_TransferRemap(NamedDeviceBlob* blob, RemapContext* context);

}  // namespace orrery

#include "components/named_device_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_flags.h"
#include "serialize/streams/stream_test_support.h"
#include "services/memory/allocator_hub.h"
#include "gfx/device_blob_store.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

using namespace orrery::testing;

struct Blob {
    Blob() : blob(static_cast<NamedDeviceBlob*>(NamedDeviceBlob_Create(kNamedDeviceBlobLabel, 0))) {}
    ~Blob() {
        NamedDeviceBlob_ReleaseBlob(blob);
        blob->~NamedDeviceBlob();
        MemoryLabel_Release(blob, kNamedDeviceBlobLabel, __FILE__, __LINE__);
    }
    NamedDeviceBlob* blob;
};

void Fill(NamedDeviceBlob* b) {
    RefString_Assign(&b->name, "ab", 2, 2);
    const uint8_t bytes[3] = {1, 2, 3};
    b->deviceBlob = DeviceBlobStore_Create(DeviceBlobStore_Global(), bytes, 3);
    LabeledArray_PushBack(b->records, BlobRecord{5, -6, 7, 8, {9, 10, 11, 12}});
}

std::vector<uint8_t> Copy(uint32_t handle) {
    const uint8_t* data = DeviceBlobStore_Data(DeviceBlobStore_Global(), handle);
    return data ? std::vector<uint8_t>(data, data + DeviceBlobStore_Size(DeviceBlobStore_Global(), handle))
                : std::vector<uint8_t>{};
}

// As Python's struct.pack('<i2s2xi3s1xi8i', 2, b'ab', 3, bytes([1, 2, 3]), 1, 5, -6, 7, 8, 9, 10, 11, 12).
const std::vector<uint8_t> kStored = {2, 0, 0, 0, 97, 98, 0,   0,   3,   0,   0, 0, 1,  2, 3, 0, 1, 0,
                                      0, 0, 5, 0, 0,  0,  250, 255, 255, 255, 7, 0, 0,  0, 8, 0, 0, 0,
                                      9, 0, 0, 0, 10, 0,  0,   0,   11,  0,   0, 0, 12, 0, 0, 0};

TEST(NamedDeviceBlob, BinaryFormWritesTheStoresCopy) {
    Blob b;
    Fill(b.blob);
    WriterFixture w;
    NamedDeviceBlob_TransferBinaryWrite(b.blob, &w.writer);
    EXPECT_EQ(w.Bytes(), kStored);
}

// The record array alone is the tail of the stored form: the count, then
// each record.
TEST(NamedDeviceBlob, RecordArrayWritesTheCountThenTheRecords) {
    Blob b;
    Fill(b.blob);
    WriterFixture w;
    BlobRecordArray_WriteBinary(&b.blob->records, &w.writer);
    EXPECT_EQ(w.Bytes(), std::vector<uint8_t>(kStored.end() - 36, kStored.end()));
}

TEST(NamedDeviceBlob, DestroyFreesTheObjectOnlyWithBitZero) {
    const int64_t before = AllocatorHub_LabelStats(kNamedDeviceBlobLabel).blocks;
    for (uint32_t flags : {0u, 1u}) {
        auto* blob = static_cast<NamedDeviceBlob*>(NamedDeviceBlob_Create(kNamedDeviceBlobLabel, 0));
        LabeledArray_PushBack(blob->records, BlobRecord{});
        NamedDeviceBlob_Destroy(blob, flags);
        EXPECT_EQ(AllocatorHub_LabelStats(kNamedDeviceBlobLabel).blocks, before + (flags == 0 ? 1 : 0))
            << flags;
        if (flags == 0) MemoryLabel_Release(blob, kNamedDeviceBlobLabel, __FILE__, __LINE__);
    }
}

TEST(NamedDeviceBlob, ReadingReplacesTheDeviceCopyAndAnEmptyOneMarksTheSettings) {
    RenderSettingsRecord settings;
    RenderSettingsRecord* saved = g_globalRenderSettings;
    g_globalRenderSettings = &settings;
    Blob b;
    Fill(b.blob);
    const uint32_t old = b.blob->deviceBlob;
    {
        ReaderFixture r(kStored);
        NamedDeviceBlob_TransferBinaryRead(b.blob, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    }
    EXPECT_NE(b.blob->deviceBlob, old);
    EXPECT_EQ(DeviceBlobStore_Data(DeviceBlobStore_Global(), old), nullptr);  // released
    EXPECT_EQ(Copy(b.blob->deviceBlob), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(b.blob->records.count, 1u);
    EXPECT_EQ(b.blob->records[0].vector[3], 12);

    // No bytes: no copy, and the settings that applied it are marked.
    settings.currentBlob = b.blob->deviceBlob;
    settings.applied = 1;
    std::vector<uint8_t> empty = kStored;
    empty.erase(empty.begin() + 8, empty.begin() + 16);
    empty.insert(empty.begin() + 8, {0, 0, 0, 0});
    ReaderFixture r(empty);
    NamedDeviceBlob_TransferBinaryRead(b.blob, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(b.blob->deviceBlob, 0u);
    EXPECT_EQ(settings.pendingApply, 1);
    EXPECT_EQ(settings.applied, 0);
    g_globalRenderSettings = saved;
}

TEST(NamedDeviceBlob, CheckedReadReplacesTheCopyOnlyInApplyMode) {
    Blob source;
    Fill(source.blob);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    NamedDeviceBlob_TransferSchema(source.blob, &sw);
    WriterFixture w;
    NamedDeviceBlob_TransferBinaryWrite(source.blob, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    for (StreamFlags flags : {StreamFlags{0}, StreamFlags{kStreamFlagApplyToDevice}}) {
        Blob target;
        const uint8_t mine[2] = {7, 7};
        target.blob->deviceBlob = DeviceBlobStore_Create(DeviceBlobStore_Global(), mine, 2);
        MemoryBlockSource memory(bytes);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &memory, &tree, flags);
        NamedDeviceBlob_TransferCheckedRead(target.blob, &checked);
        EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
        EXPECT_STREQ(target.blob->name.chars, "ab");
        EXPECT_EQ(target.blob->records.count, 1u);
        const std::vector<uint8_t> expected =
            flags != 0 ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{7, 7};
        EXPECT_EQ(Copy(target.blob->deviceBlob), expected);
    }
}

TEST(NamedDeviceBlob, SumOfValue1Wraps) {
    Blob b;
    EXPECT_EQ(NamedDeviceBlob_SumRecordValue1(b.blob), 0u);
    LabeledArray_PushBack(b.blob->records, BlobRecord{0, 0x7FFFFFFF, 0, 0, {}});
    LabeledArray_PushBack(b.blob->records, BlobRecord{0, 0x7FFFFFFF, 0, 0, {}});
    LabeledArray_PushBack(b.blob->records, BlobRecord{0, 3, 0, 0, {}});
    EXPECT_EQ(NamedDeviceBlob_SumRecordValue1(b.blob), 1u);  // 2^32 + 1
}

}  // namespace
}  // namespace orrery

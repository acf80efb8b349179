/*
 * Exercises the blob functions with a small sample object whose class transfer is registered for
 * the length of a test. The fixture fills a source object and produces a valid blob from it; the
 * tests then read that blob back, vary the capacity, damage the header or mutate bytes. The same
 * C++ type also stands for two unregistered classes, which covers the path where no transfer is
 * found.
 */
#include "net/content_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_record.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/transfer/string_field_transfer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

ClassRecord g_blobClass{nullptr, nullptr, "BlobSample", "", "", 9001, 0, 0, 1, {}, {}, nullptr, 0};
// Neither this class nor g_undeclaredClass is registered in the transfer table, so both save as a
// bare header; the kClassNoSettings entry is what sets them apart.
ClassRecord g_silentClass{nullptr, nullptr, "BlobSilent", "", "", 9002, 0, 0, 1, {kClassNoSettings}, {}, nullptr, 0};
// Says neither stored nor without settings.
ClassRecord g_undeclaredClass{nullptr, nullptr, "BlobUndeclared", "", "", 9003, 0, 0, 1, {}, {}, nullptr, 0};

// A value and a list of texts: the list's stored count is what a bad blob
// would like to make the reader trust.
class BlobSample : public EngineObject {
public:
    // The record is a parameter so that a test can choose which class the object claims to be, and
    // with it whether a transfer is found.
    explicit BlobSample(const ClassRecord* record = &g_blobClass) : EngineObject(1), record_(record) {
        LabeledArray_Init(names, 1);
    }
    // The texts are destroyed one by one before the array's storage goes, since a long text holds
    // memory of its own.
    ~BlobSample() override {
        for (ShortString& name : names) ShortString_Destroy(name);
        LabeledArray_Free(names);
    }
    const ClassRecord* ClassDescriptor() const override { return record_; }

    int32_t value = 0;
    LabeledArray<ShortString> names;

private:
    const ClassRecord* record_;
};

void BlobSample_Write(BlobSample* sample, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, sample->value);
    StringArray_BinaryWrite(writer, sample->names);
}
// Must read in the order BlobSample_Write wrote. It returns nothing; running out of data is
// remembered in the reader.
void BlobSample_Read(BlobSample* sample, BinaryStreamReader* reader) {
    BinaryStreamReader_Read(reader, &sample->value);
    StringArray_BinaryRead(reader, sample->names);
}

class ContentBlob : public ::testing::Test {
protected:
    void SetUp() override {
        ClassTransferTable_Register(&g_blobClass, &kCloneEntriesWithoutRemapOf<BlobSample, BlobSample_Write, BlobSample_Read>);
        // Registering the class is not enough, because the blob functions look it up through this
        // hook and not in the table directly.
        cloneTransfer_.Edit().entriesFor = ClassTransferTable_Find;
        source_.value = -7;
        // One text fits the inline storage and the other, at 51 characters, does not, so both
        // storage cases make the round trip.
        for (const char* text : {"alpha", "a text longer than the inline thirty-one characters"}) {
            ShortString name;
            ShortString_InitWithLabel(name, 1);
            ShortString_Assign(name, text, std::strlen(text));
            LabeledArray_PushBack(source_.names, name);
        }
    }
    void TearDown() override {
        ClassTransferTable_Unregister(&g_blobClass);
    }
    std::vector<uint8_t> Written() {
        // A null buffer is allowed when the capacity is 0. The answer is then minus the full size,
        // so negating it gives the bytes to allocate.
        const int32_t needed = -ContentBlob_Write(&source_, nullptr, 0);
        std::vector<uint8_t> blob(static_cast<size_t>(needed));
        EXPECT_EQ(needed, ContentBlob_Write(&source_, blob.data(), needed));
        return blob;
    }

    ScopedHooks<CloneTransferHooks> cloneTransfer_{g_cloneTransferHooks};
    BlobSample source_;
};

TEST_F(ContentBlob, WritesTagLengthAndPayloadAndReadsItBack) {
    const std::vector<uint8_t> blob = Written();
    ContentBlobHeader header;
    std::memcpy(&header, blob.data(), sizeof header);
    // The literals 22 and 8 pin the format itself: changing the constants in the header makes this
    // test fail.
    EXPECT_EQ(22, header.tag);
    EXPECT_EQ(static_cast<int32_t>(blob.size()) - 8, header.payloadBytes);

    BlobSample copy;
    ASSERT_TRUE(ContentBlob_Read(&copy, blob.data(), static_cast<int32_t>(blob.size())));
    EXPECT_EQ(-7, copy.value);
    ASSERT_EQ(2u, copy.names.size());
    EXPECT_STREQ("a text longer than the inline thirty-one characters", ShortString_CStr(copy.names[1]));
}

TEST_F(ContentBlob, TooSmallBufferGetsTheShortfallAndIsLeftAlone) {
    const int32_t used = static_cast<int32_t>(Written().size());
    // The 10 spare bytes make the used + 10 case real memory and give the check at index used a
    // byte to look at.
    std::vector<uint8_t> buffer(static_cast<size_t>(used) + 10, 0xEE);
    const struct {
        int32_t capacity;
        int32_t result;
    } cases[] = {{used, used}, {used + 10, used}, {used - 1, -1}, {3, 3 - used}, {0, -used}, {-5, -used}};
    for (const auto& c : cases) {
        // Refilled for each case, because a successful write before it has overwritten the pattern
        // that the shortfall cases compare against.
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        EXPECT_EQ(c.result, ContentBlob_Write(&source_, buffer.data(), c.capacity)) << c.capacity;
        if (c.result < 0) {
            EXPECT_EQ(std::vector<uint8_t>(buffer.size(), 0xEE), buffer);
        } else {
            EXPECT_EQ(0xEE, buffer[static_cast<size_t>(used)]);  // nothing past what it used
        }
    }
    BlobSample silent(&g_silentClass);  // stores nothing: the header alone
    uint8_t header[8];
    EXPECT_EQ(8, ContentBlob_Write(&silent, header, 8));
    // Succeeds because the stated payload is 0; with no transfer for the class, a payload of one
    // byte or more would be refused.
    EXPECT_TRUE(ContentBlob_Read(&silent, header, 8));
    EXPECT_EQ(0, ContentBlob_Write(nullptr, header, 8));
    {
        // A class that never said it holds no settings loses them here:
        // both the save and the load name it.
        LogCapture capture;
        BlobSample undeclared(&g_undeclaredClass);
        EXPECT_EQ(8, ContentBlob_Write(&undeclared, header, 8));
        EXPECT_TRUE(ContentBlob_Read(&undeclared, header, 8));
        EXPECT_EQ(capture.Count(), 2u);
        EXPECT_TRUE(capture.Contains("'BlobUndeclared' has no transfer entries; its save"));
        EXPECT_TRUE(capture.Contains("'BlobUndeclared' has no transfer entries; its load"));
    }
}

TEST_F(ContentBlob, RefusesBlobsThatDoNotCheckOut) {
    const std::vector<uint8_t> good = Written();
    // Replaces only the header of a valid blob, so a refusal comes from the stated tag or length
    // and not from damaged payload bytes.
    auto withHeader = [&](int32_t tag, int32_t payload) {
        std::vector<uint8_t> blob = good;
        const ContentBlobHeader header{tag, payload};
        std::memcpy(blob.data(), &header, sizeof header);
        return blob;
    };
    const int32_t payload = static_cast<int32_t>(good.size()) - 8;
    const struct {
        const char* what;
        std::vector<uint8_t> blob;
        int32_t length;
    } cases[] = {
        {"shorter than the header", good, 7},
        {"other tag", withHeader(21, payload), static_cast<int32_t>(good.size())},
        {"payload past the buffer", withHeader(22, payload + 1), static_cast<int32_t>(good.size())},
        {"negative payload", withHeader(22, -1), static_cast<int32_t>(good.size())},
        {"payload cut short", withHeader(22, payload - 4), static_cast<int32_t>(good.size())},
        {"empty payload", withHeader(22, 0), 8},
    };
    // The first four cases fail on the header checks. The last two pass them and fail inside the
    // transfer: four bytes less cut the last text short, and an empty payload runs out at the
    // first value.
    for (const auto& c : cases) {
        BlobSample target;
        EXPECT_FALSE(ContentBlob_Read(&target, c.blob.data(), c.length)) << c.what;
    }
    BlobSample target;
    // The length is generous on purpose of the check: only the null buffer can be the reason for
    // refusing.
    EXPECT_FALSE(ContentBlob_Read(&target, nullptr, 100));
    EXPECT_FALSE(ContentBlob_Read(nullptr, good.data(), static_cast<int32_t>(good.size())));
}

// Random buffers and mutations of a written blob: the reader either takes
// them or refuses them, and (under the address sanitizer) never reads past
// the buffer it was given.
TEST_F(ContentBlob, RandomAndMutatedBlobsNeverReadOutside) {
    const std::vector<uint8_t> good = Written();
    // A fixed seed with mt19937, whose sequence the standard specifies, so a failing round can be
    // reproduced.
    std::mt19937 random(58);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> blob;
        // A third of the rounds use random bytes, 0 to 95 of them; the others start from the valid
        // blob and so get past the header more often.
        if (round % 3 == 0) {
            blob.resize(random() % 96);
            for (uint8_t& b : blob) b = static_cast<uint8_t>(random());
            // Random bytes would hit the tag about once in four billion tries, so some rounds
            // plant it. The bytes 22, 0, 0, 0 are the tag on a little-endian machine.
            if (blob.size() >= 4 && (round & 4) != 0) blob[0] = 22, blob[1] = blob[2] = blob[3] = 0;
        } else {
            blob = good;
            // Overwrites one to four bytes. The same position may be drawn twice, or a byte
            // replaced by its own value, so a blob can come out unchanged.
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                blob[random() % blob.size()] = static_cast<uint8_t>(random());
            // The modulus is size + 1, so the cut ranges from an empty blob to the full length.
            if (round % 5 == 0) blob.resize(random() % (blob.size() + 1));
        }
        // An exact-size heap copy, so a read past the end is a sanitizer fault.
        std::vector<uint8_t> exact(blob.begin(), blob.end());
        BlobSample target;
        accepted += ContentBlob_Read(&target, exact.empty() ? nullptr : exact.data(),
                                     static_cast<int32_t>(exact.size()))
                        ? 1
                        : 0;
    }
    // Guards against a loop that proves little: if nothing were accepted, the mutated blobs might
    // all be stopping short of a complete read.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace orrery

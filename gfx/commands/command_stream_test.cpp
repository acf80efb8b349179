// Command lists: the byte format of the records, the side lists and
// reference tables, the refusals and errors, and the replay walk over what
// recording produced.
#include "gfx/commands/command_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gfx/commands/command_stream_forward.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/commands/command_stream_replay.h"
#include "gfx/device/gpu_buffer_block.h"
#include "gfx/gfx_module.h"
#include "gfx/texture_base.h"
#include "scripting/runtime/script_runtime.h"
#include "image/texture_format_table.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The ids are negative in this file, so expectations cast them to uint32_t, the form in which the
// records and side lists keep them: -4 reads back as 0xFFFFFFFC.
struct TestObject : EngineObject {
    explicit TestObject(int32_t id) : EngineObject(1) { instanceId = id; }
};

// GoogleTest builds a new fixture for each test, so a test starts on an empty list and can count
// offsets from 0. The three objects have different ids, so a record that refers to the wrong one
// shows a wrong value.
struct CommandStreamTest : ::testing::Test {
    CommandStream* list = CommandStream_Create();
    TestObject renderer{-2};
    TestObject material{-4};
    TestObject texture{-6};
    RecordMatrix matrix{};
    GpuBuffer buffer{256, 1, {3, 1}, 0x40};

    ~CommandStreamTest() override { CommandStream_Release(list); }

    // Offsets count from the start of the stream, not of a record. The copy allows reads at any
    // alignment.
    template <class T>
    T At(uint32_t offset) const {
        EXPECT_LE(offset + sizeof(T), list->bytes.size);
        T value;
        std::memcpy(&value, list->bytes.data + offset, sizeof(T));
        return value;
    }
    // Lists what a replay would execute: records the walk skips are absent from the result. It
    // also fails the test if the stream is malformed, so comparing codes checks the framing of the
    // records too.
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        const ReplayResult r = CommandStream_Walk(
            list->bytes.data, list->bytes.size, [&](const CommandRecordView& v) { codes.push_back(v.code); });
        EXPECT_EQ(r.status, ReplayStatus::kComplete);
        return codes;
    }
};

TEST_F(CommandStreamTest, DrawsFillTheSideListsAndTheirPayloads) {
    RecordDrawWithMatrix(list, &renderer, matrix, &material, 7, 9, nullptr);
    // The code takes 4 bytes and the matrix 64, then come 4 + 2 + 2 + 4 + 4 bytes of indices: 84
    // in all. The next record therefore starts at 84, already 4-aligned.
    ASSERT_EQ(CommandStream_GetSizeInBytes(list), 84);
    EXPECT_EQ(At<uint32_t>(0), 1u);
    EXPECT_EQ(At<uint32_t>(68), 0u);  // material index
    EXPECT_EQ(At<uint16_t>(72), 7u);  // index A
    EXPECT_EQ(At<uint16_t>(74), 9u);  // index B
    EXPECT_EQ(At<int32_t>(76), -1);   // no property block
    EXPECT_EQ(At<uint32_t>(80), 0u);  // draw target record

    PropertyBlock* block = PropertyBlock_Create();
    ASSERT_NE(block, nullptr);
    PropertySheet_SetFloat(block, 5, 2.0f, 0);
    RecordDrawWithMatrix(list, &renderer, matrix, &material, 0, 0, block);
    // The same material gets a second entry instead of sharing the first, so this index is also
    // the number of the draw.
    EXPECT_EQ(At<uint32_t>(84 + 68), 1u);
    EXPECT_EQ(At<int32_t>(84 + 76), 0);
    EXPECT_EQ(At<uint32_t>(84 + 80), 1u);
    ASSERT_EQ(list->materialRefList.count, 2u);
    EXPECT_EQ(list->materialRefList[0], static_cast<uint32_t>(material.instanceId));
    EXPECT_EQ(list->materialRefList[1], static_cast<uint32_t>(material.instanceId));
    ASSERT_EQ(list->drawTargetRecords.count, 2u);
    EXPECT_EQ(list->drawTargetRecords[1].objectId, static_cast<uint32_t>(renderer.instanceId));
    EXPECT_EQ(list->drawTargetRecords[1].materialIndex, 1u);
    // The list owns a copy: the caller's block may change or go afterwards.
    PropertySheet_SetFloat(block, 5, 9.0f, 0);
    ASSERT_EQ(list->propertyBlockCopies.count, 1u);
    EXPECT_NE(list->propertyBlockCopies[0], block);
    // Dropping the caller's block before the lookup shows that the recorded values do not depend
    // on it: the copy still has 2.0, not the 9.0 set after recording.
    RefCounted_Release(&block->refHeader);
    PropertyValuesView value{};
    PropertySheet_FindValues(list->propertyBlockCopies[0], &value, 5, kPropertyKindFloat);
    ASSERT_EQ(value.count, 1u);
    EXPECT_EQ(*static_cast<const float*>(value.data), 2.0f);
}

// Every indirect recorder runs the whole argument check: a buffer not made
// for indirect arguments, an unaligned stride or offset and a short range
// all record nothing and log once each.
TEST_F(CommandStreamTest, IndirectDrawsCheckTheArgumentRangeFirst) {
    GpuBuffer args{5, 4, {1, 1}, kGpuBufferUsageIndirectArgs};  // 20 bytes
    GpuBuffer plain{5, 4, {2, 1}, 0};
    GpuBuffer odd{10, 2, {3, 1}, kGpuBufferUsageIndirectArgs};
    // The rows break one rule each. With 16 bytes of arguments, offset 8 needs 24 of the 20 bytes,
    // and offset 2 is not a multiple of 4. The plain buffer lacks the usage and the odd one has a
    // stride of 2, though both are 20 bytes long and would otherwise fit. The last row has no
    // buffer.
    const struct {
        const GpuBuffer* buffer;
        uint32_t offset;
    } refused[] = {{&args, 8}, {&args, 2}, {&plain, 0}, {&odd, 0}, {nullptr, 0}};
    LogCapture log;
    for (const auto& c : refused) {
        RecordDrawIndirect(list, matrix, &material, 1, 2, c.buffer, c.offset, nullptr);
        RecordDrawIndirectBuffer(list, &buffer, matrix, &material, 1, 2, c.buffer, c.offset, nullptr);
        RecordDrawObjectIndirect(list, &renderer, 0, &material, 0, c.buffer, c.offset, nullptr);
    }
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);
    // A refusal must come before the material is registered, or the side list would gain entries
    // that no record names.
    EXPECT_EQ(list->materialRefList.count, 0u);
    // Three recorders over five rows give 15 log entries, so a refusal that logged twice or not at
    // all would show.
    EXPECT_EQ(log.Count(), 3 * std::size(refused));
    EXPECT_TRUE(log.Contains("RecordDrawObjectIndirect"));

    RecordDrawIndirect(list, matrix, &material, 1, 2, &args, 4, nullptr);  // 4 + 16 = 20: fits
    EXPECT_EQ(Codes(), std::vector<uint32_t>{5});
    // The payload starts at 4, right after the code, so the argument buffer's handle and byte
    // offset are its fields at 76 and 80.
    EXPECT_EQ(At<uint32_t>(4 + 76), GpuBuffer_DeviceHandle32(&args));
    EXPECT_EQ(At<uint32_t>(4 + 80), 4u);
}

TEST_F(CommandStreamTest, BufferDataIsAlignedAndFollowedByItsBytes) {
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The start, destination and count arguments are in elements: 3 * 2 = 6 bytes are taken from
    // source byte 1 * 2 = 2 and go to destination byte 4 * 2 = 8.
    const RecordError error = RecordBufferData(list, &buffer, data, 4, 1, 4, 3, 2);  // 2-byte elements
    ASSERT_FALSE(error.IsPending()) << error.message;
    EXPECT_EQ(At<uint32_t>(0), 16u);
    // This payload has 64-bit fields and is 8-aligned, so bytes 4 to 7 are padding. It runs from 8
    // to 32, and the data follows at once.
    EXPECT_EQ(At<uint32_t>(8), GpuBuffer_DeviceHandle32(&buffer));
    EXPECT_EQ(At<uint64_t>(16), 6u);  // byte count
    EXPECT_EQ(At<uint64_t>(24), 8u);  // destination byte offset
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 32 + 6);
    EXPECT_EQ(std::memcmp(list->bytes.data + 32, data + 2, 6), 0);
    EXPECT_TRUE(CommandStream_HasKindBit(list, 16));
}

TEST_F(CommandStreamTest, BufferDataRefusesBadRangesBeforeRecording) {
    const uint8_t data[16] = {};
    // Same size and usage as the fixture's buffer, so the missing handle is the one difference
    // that can cause the refusal.
    GpuBuffer noHandle{256, 1, {}, 0x40};
    // The error column separates two kinds of refusal. Bad ranges return an argument error, while
    // a null buffer or source, a buffer without a handle and an empty copy do nothing and report
    // nothing. The source is given as 16 elements long, so 10 + 8 = 18 runs past it, and 250 + 8 =
    // 258 runs past the 256-byte destination.
    struct Case {
        const char* name;
        const GpuBuffer* target;
        const void* source;
        int32_t sourceStart, destinationStart, count, elementSize;
        bool error;
    } cases[] = {
        {"negative source start", &buffer, data, -1, 0, 4, 1, true},
        {"source range past the array", &buffer, data, 10, 0, 8, 1, true},
        {"negative count", &buffer, data, 0, 0, -1, 1, true},
        {"destination past the buffer", &buffer, data, 0, 250, 8, 1, true},
        {"byte size over 32 bits", &buffer, data, 0, 0, 0x7FFFFFFF, 4, true},
        {"null buffer", nullptr, data, 0, 0, 4, 1, false},
        {"null source", &buffer, nullptr, 0, 0, 4, 1, false},
        {"buffer without a device handle", &noHandle, data, 0, 0, 4, 1, false},
        {"zero bytes", &buffer, data, 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordError error = RecordBufferData(list, c.target, c.source, 16, c.sourceStart,
                                                   c.destinationStart, c.count, c.elementSize);
        EXPECT_EQ(error.IsPending(), c.error);
        if (c.error) {
            EXPECT_EQ(error.kind, RecordErrorKind::kArgument);
        }
        // The list is shared by all rows, so a stray record would also fail the rows after it.
        EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);
    }
}

TEST_F(CommandStreamTest, ParameterValuesFollowTheirHeader) {
    const float three[3] = {1, 2, 3};
    ASSERT_FALSE(RecordObjectParameter(list, &material, 5, RecordArrayView<float>{three, 3}).IsPending());
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 4 + 16 + 12);
    EXPECT_EQ(At<uint32_t>(4), static_cast<uint32_t>(material.instanceId));
    EXPECT_EQ(At<uint32_t>(12), 0u);   // float data
    // This is payload offset 12, the field from which the walk takes the tail length of a value
    // record. If it disagreed with the bytes that follow, the walk would lose its place.
    EXPECT_EQ(At<uint32_t>(16), 12u);  // byte size
    // The values start at 4 + 16 = 20, so the third float is at 20 + 2 * 4 = 28.
    EXPECT_EQ(At<float>(28), 3.0f);

    const RecordMatrix two[2] = {};
    CommandStream_Clear(list);
    ASSERT_FALSE(RecordObjectParameterB(list, nullptr, 5, RecordArrayView<RecordMatrix>{two, 2}).IsPending());
    // A null object is recorded as id 0 and is not an error.
    EXPECT_EQ(At<uint32_t>(4), 0u);
    EXPECT_EQ(At<uint32_t>(12), 3u);   // matrices
    // This form stores element size and count separately, and the walk multiplies them: 64 * 2 =
    // 128 tail bytes after a 20-byte header.
    EXPECT_EQ(At<uint32_t>(16), 64u);  // element size
    EXPECT_EQ(At<uint32_t>(20), 2u);   // count
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 4 + 20 + 128);
    EXPECT_EQ(Codes(), std::vector<uint32_t>{25});

    // Kinds of single values: vector and matrix are float data under code 11.
    CommandStream_Clear(list);
    // A single vector becomes 16 bytes of float data here, while the B form below gives vectors a
    // kind of their own and a count of 1.
    RecordObjectParameter(list, nullptr, 1, RecordVector{});
    EXPECT_EQ(At<uint32_t>(12), 0u);
    EXPECT_EQ(At<uint32_t>(16), 16u);
    CommandStream_Clear(list);
    RecordObjectParameterB(list, nullptr, 1, RecordVector{});
    EXPECT_EQ(At<uint32_t>(12), 2u);
    EXPECT_EQ(At<uint32_t>(20), 1u);
}

TEST_F(CommandStreamTest, BadArrayViewsAreRefusedWithNothingAppended) {
    const RecordMatrix one{};
    const RecordError negative = RecordObjectParameter(list, nullptr, 1, RecordArrayView<float>{nullptr, -1});
    // The count alone looks valid, but 0x7FFFFFFF matrices of 64 bytes exceed 32 bits. The refusal
    // must come before any copying, as only one matrix is there to read.
    const RecordError huge =
        RecordObjectParameterB(list, nullptr, 1, RecordArrayView<RecordMatrix>{&one, 0x7FFFFFFF});
    // A null pointer is refused here because the count is 2.
    const RecordError nullData =
        RecordObjectParameter(list, nullptr, 1, RecordArrayView<int32_t>{nullptr, 2});
    const RecordError matrices = RecordTwoMatrices(list, {&one, 1});
    const RecordError arrays = RecordWord64Arrays(list, 0, {nullptr, -3}, {nullptr, 0});
    // An upload without data is refused even with a count of 0, unlike a target set, which accepts
    // an empty colour list.
    const RecordError upload = RecordArrayUpload(list, 1, {nullptr, 0});
    for (const RecordError* e : {&negative, &huge, &nullData, &matrices, &arrays, &upload})
        EXPECT_EQ(e->kind, RecordErrorKind::kArgument);
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);

    const RecordMatrix pair[2] = {};
    ASSERT_FALSE(RecordTwoMatrices(list, {pair, 2}).IsPending());
    // One call appends two records: a bare code 57, then code 2 with both matrices. The count has
    // to be checked before the first, or the refused call above would have left a lone 57 behind.
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{57, 2}));
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 4 + 4 + 128);
}

TEST_F(CommandStreamTest, TargetDescriptorFlags) {
    int32_t srgb = -1, linear = -1;
    // Looks for one sRGB and one other format in the table itself, so the test does not depend on
    // particular format numbers. Entry 0 is left out because it serves below as the fallback.
    for (uint32_t code = 1; code < kTextureFormatCount; ++code) {
        const bool isSrgb = (TextureFormatTable_Entry(code).flags & kFormatFlagSrgbVariant) != 0;
        if (isSrgb && srgb < 0) srgb = static_cast<int32_t>(code);
        if (!isSrgb && linear < 0) linear = static_cast<int32_t>(code);
    }
    ASSERT_GE(srgb, 0);
    RenderTargetTextureDesc desc{};
    // The descriptor sits after the code and the id, at offset 8. It is copied into desc, so this
    // has to be called after each recording or the checks would see the previous descriptor.
    auto stored = [&] {
        std::memcpy(&desc, list->bytes.data + 8, sizeof(desc));
        return At<uint8_t>(64);  // the built-from-arguments mark
    };

    RecordTargetDescriptor(list, 7, TargetDescriptor2D{64, 32, 0, srgb, 0, 1, true, 0x3, false, 0});
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(At<uint32_t>(4), 7u);
    // 0xB6 is 0xA2, which the array form below has as well, plus 0x10 and 0x4. The 0x4 comes from
    // the sRGB format.
    EXPECT_EQ(desc.flags, 0xB6u);
    EXPECT_EQ(desc.dimension, 2);
    EXPECT_EQ(desc.volumeDepth, 1);
    EXPECT_EQ(desc.surfaceHintMask, 0x3u);

    CommandStream_Clear(list);
    RecordTargetDescriptor(list, 7, TargetDescriptorArray{64, 32, 6, 0, linear, 0, 1, false, true, 0});
    stored();
    // No 0x4 this time, because the format is not an sRGB one. The 0x400 is what this form has and
    // the 2D one lacks.
    EXPECT_EQ(desc.flags, 0x82u | 0x400u | 0x20u);
    EXPECT_EQ(desc.dimension, 5);
    // The slice count is stored as the volume depth; the 2D form stores 1 there.
    EXPECT_EQ(desc.volumeDepth, 6);
    EXPECT_EQ(desc.surfaceHintMask, 0u);

    // A format past the table tests entry 0 but is stored as given.
    CommandStream_Clear(list);
    RecordTargetDescriptor(list, 7, TargetDescriptor2D{64, 32, 0, 500, 0, 1, false, 0, false, 0});
    stored();
    EXPECT_EQ(desc.colorFormat, 500);
    EXPECT_EQ(desc.flags & 0x4u, TextureFormatTable_Entry(0).flags & kFormatFlagSrgbVariant);

    CommandStream_Clear(list);
    RenderTargetTextureDesc given{};
    given.flags = 0x1;
    RecordTargetDescriptor(list, 9, given, 4);
    EXPECT_EQ(stored(), 0);
    // A descriptor handed over whole keeps its own flags and gains just 0x20. Its mark is 0, which
    // tells it from one built out of arguments.
    EXPECT_EQ(desc.flags, 0x21u);
    EXPECT_EQ(At<uint32_t>(60), 4u);
}

TEST(ColorListTest, FlagsSelectTheTargetMask) {
    const RecordVector colors[3] = {};
    // Target bits start at bit 3, so the mask is the flags shifted right by three: 0x48 gives 0x9
    // and 0x28 gives 0x5. The number of colours limits how many bits are taken, lowest first, so
    // 0x28 with one colour gives 0x1. A mask of -1 stands for all targets.
    struct Case {
        uint32_t flags;
        int32_t colorCount;
        int32_t mask;
        uint32_t passedFlags;
    } cases[] = {
        {0x48, 3, 0x9, 0x1},                       // bits 3 and 6
        {0x28, 1, 0x1, 0x1},                       // one colour takes one bit
        {0x28, 2, 0x5, 0x1}, {0x7F9, 3, -1, 0x1},  // bit 0 set: the target bits are dropped
        {0x2, 3, -1, 0x2},                         // no target bits: every target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const ColorListArguments a = ColorList_Arguments(c.flags, {colors, c.colorCount}, 1.0f, 0);
        EXPECT_EQ(a.targetMask, c.mask);
        EXPECT_EQ(a.flags, c.passedFlags);
    }

    // Static because a lambda without captures, as used for the hook, can reach only variables
    // that need no capturing.
    static ColorListArguments seen;
    static const CommandStreamForwardHooks hooks{
        [](CommandStream*, const ColorListArguments& a) { seen = a; },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    // Held in an optional so that the hooks can be taken off by reset() before the checks, without
    // another block. All hooks but the first are null, so nothing else may be forwarded in
    // between.
    std::optional<ScopedHooks<CommandStreamForwardHooks>> forward;
    forward.emplace(g_commandStreamForwardHooks, hooks);
    CommandStream* list = CommandStream_Create();
    RecordColorList(list, 0x48, {colors, 3}, 0.5f, 7);
    forward.reset();
    EXPECT_EQ(seen.targetMask, 0x9);
    EXPECT_EQ(seen.flags, 0x1u);
    EXPECT_EQ(seen.colors, colors);  // borrowed, not copied
    EXPECT_EQ(seen.stencil, 7u);
    // The recorder appends nothing itself. What reaches the stream is up to the installed hook,
    // and this one just keeps the arguments.
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);
    CommandStream_Release(list);
}

TEST_F(CommandStreamTest, ExecutionFlagsOnlyWhileEmpty) {
    EXPECT_FALSE(CommandStream_SetExecutionFlags(list, 0x2).IsPending());
    EXPECT_EQ(list->executionFlags, 0x2u);
    RecordMarkerA(list);
    const RecordError error = CommandStream_SetExecutionFlags(list, 0x5);
    EXPECT_EQ(error.kind, RecordErrorKind::kMessage);
    // A refused change leaves the old flags in place. Clearing the list makes it empty again, so
    // the same call then succeeds.
    EXPECT_EQ(list->executionFlags, 0x2u);
    CommandStream_Clear(list);
    EXPECT_FALSE(CommandStream_SetExecutionFlags(list, 0x5).IsPending());
}

TEST_F(CommandStreamTest, ErroneousRecordsStayAndTheReplaySkipsThem) {
    EXPECT_EQ(RecordDispatch(list, &material, -1, 1, 1, 1).kind, RecordErrorKind::kArgument);
    // The limit itself is the first slot out of range, as valid slots run from 0 to limit - 1.
    EXPECT_EQ(RecordSlotTarget(list, kCommandStreamSlotLimit, TargetIdentifier_FromTexture(&texture)).kind,
              RecordErrorKind::kRange);
    RecordError slotError;
    RecordSlotBuffer(list, -1, &buffer, true, &slotError);
    EXPECT_EQ(slotError.kind, RecordErrorKind::kRange);
    RecordError nullBuffer;
    // Unlike the bad slots, this leaves no record. Slot 0 is valid, so a record of it would be
    // replayed and appear in the codes below.
    RecordSlotBuffer(list, 0, nullptr, true, &nullBuffer);
    EXPECT_EQ(nullBuffer.kind, RecordErrorKind::kArgument);
    ASSERT_FALSE(RecordDispatch(list, &material, 2, 8, 8, 1).IsPending());

    std::vector<uint32_t> replayed;
    const ReplayResult r =
        CommandStream_Replay(list, [&](const CommandRecordView& v) { replayed.push_back(v.code); });
    EXPECT_EQ(r.status, ReplayStatus::kComplete);
    // The negative kernel and the two bad slots are skipped, which leaves the final dispatch as
    // the one record visited. The status stays complete because skipped records are well formed.
    EXPECT_EQ(r.skipped, 3u);
    EXPECT_EQ(replayed, std::vector<uint32_t>{18});
}

TEST_F(CommandStreamTest, NamedDispatchRefusals) {
    // Eight bytes cannot hold three 32-bit group counts, while twelve can.
    GpuBuffer tiny{8, 1, {2, 1}, 0};
    GpuBuffer enough{12, 1, {2, 1}, 0};
    EXPECT_EQ(RecordNamedDispatch(list, nullptr, "Main", 1, 1, 1, nullptr).kind, RecordErrorKind::kArgument);
    // A group count of zero is an argument error, not an empty dispatch.
    EXPECT_EQ(RecordNamedDispatch(list, &material, "Main", 1, 0, 1, nullptr).kind,
              RecordErrorKind::kArgument);
    EXPECT_EQ(RecordNamedDispatchIndirect(list, nullptr, "Main", &enough, 0, nullptr).kind,
              RecordErrorKind::kArgument);
    EXPECT_EQ(RecordNamedDispatchIndirect(list, &material, "Main", nullptr, 0, nullptr).kind,
              RecordErrorKind::kArgument);
    EXPECT_EQ(RecordNamedDispatchIndirect(list, &material, "Main", &tiny, 0, nullptr).kind,
              RecordErrorKind::kArgument);
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);

    ASSERT_FALSE(RecordNamedDispatchIndirect(list, &material, "Main", &enough, 4, &texture).IsPending());
    // The kernel is stored as the property id of its name, so the record does not hold the string.
    EXPECT_EQ(At<int32_t>(8), PropertyId_FromName("Main"));
    EXPECT_EQ(At<uint32_t>(24), static_cast<uint32_t>(texture.instanceId));
    EXPECT_FALSE(CommandStream_HasKindBit(list, 27));  // the indirect form sets no bit
    EXPECT_EQ(list->clearOnRecordByte, 0);
}

TEST_F(CommandStreamTest, ReferenceTables) {
    TestObject other{-8};
    const TargetIdentifier tex = TargetIdentifier_FromTexture(&texture);
    const TargetIdentifier dst{3, 11, static_cast<uint32_t>(other.instanceId)};
    const uint32_t words[5] = {};
    RecordTextureRegionCopy(list, dst, 0, 0, words, tex, words);  // source first
    RecordTextureCopy(list, &texture, 0, &other, 0);
    // Both copies reach the same entry for this object, although dst was written by hand with 11
    // where a texture's identifier has -1. So the object id decides whether an entry is reused,
    // not the whole identifier.
    EXPECT_EQ(At<uint32_t>(4), 0u);  // dst registered first as the copy's source
    EXPECT_EQ(At<uint32_t>(4 + 36), 1u);
    EXPECT_EQ(At<int32_t>(4 + 40), kTargetKindTexture);
    EXPECT_EQ(At<int32_t>(4 + 44), -1);
    EXPECT_EQ(At<uint32_t>(76), 1u);  // same texture, same index
    EXPECT_EQ(At<uint32_t>(84), 0u);
    // Four references to two objects leave two entries.
    EXPECT_EQ(list->sourceRefTable.count, 2u);

    // The set-up appends directly; find-or-add reuses what is there.
    RecordRenderTargetSetup(list, tex, tex, 1, 2, 3, 4, 0, 0, 0);
    RecordTargetRef(list, tex);
    EXPECT_EQ(list->targetRefTable.count, 2u);
    ASSERT_EQ(Codes(), (std::vector<uint32_t>{40, 41, 33, 72}));
    // The payload of the third record. The region copy takes 4 + 68 bytes and the texture copy 4 +
    // 16, so the code is at 92 and its payload at 96.
    const uint32_t setup = 96;
    EXPECT_EQ(At<uint32_t>(setup), 1u);
    EXPECT_EQ(At<uint32_t>(setup + 4), 0u);
    EXPECT_EQ(At<int32_t>(setup + 36), kTargetKindTexture);
    // Colour and depth are the same texture, yet they have entries 0 and 1, because the set-up
    // does not search the table first.
    EXPECT_EQ(At<uint32_t>(setup + 100), 1u);  // depth index
    EXPECT_EQ(At<uint8_t>(setup + 124), 1u);   // colour load
    // The offsets leave room for eight colours: load actions from 124, store actions from 132,
    // then the two depth actions at 140 and 141.
    EXPECT_EQ(At<uint8_t>(setup + 132), 2u);   // colour store
    EXPECT_EQ(At<uint8_t>(setup + 140), 3u);
    EXPECT_EQ(At<uint8_t>(setup + 141), 4u);
    // The set-up's 148-byte payload ends at setup + 148, where the next code is, so its payload is
    // at + 152.
    EXPECT_EQ(At<uint32_t>(setup + 152), 0u);  // the later reference finds the first entry
}

TEST_F(CommandStreamTest, SpecialTargetsAndMarks) {
    list->clearOnRecordByte = 1;
    RecordMarkerA(list);
    EXPECT_EQ(list->clearOnRecordByte, 1);
    // Unlike marker A, this recorder resets the byte, so the byte tells whether such a record has
    // come since it was set.
    RecordRawValue16(list, &matrix);
    EXPECT_EQ(list->clearOnRecordByte, 0);
    RecordIdTarget(list, 0, {20, -1, 5}, 0);
    EXPECT_EQ(list->specialTargetMark, 0);
    // The mark depends on the target given: {20, -1, 5} left it at 0, and {2, 0, 0} sets it.
    RecordIdTarget(list, 0, {2, 0, 0}, 0);
    EXPECT_EQ(list->specialTargetMark, 1);
    EXPECT_FALSE(CommandStream_HasKindBit(list, 102));
    RecordMarkerF(list);
    EXPECT_TRUE(CommandStream_HasKindBit(list, 102));
    // Code 102 is bit 6 of byte 12. Comparing the whole byte also shows that no neighbouring code
    // was marked.
    EXPECT_EQ(list->commandKindBits[102 / 8], 1u << (102 % 8));
}

TEST(PixelRectTest, EdgesRoundAndSizesAreTheirDifference) {
    // Each edge has 0.5 added, then left and top round down while right and bottom truncate. In
    // the first row the top is 0.6 -> 1 and the bottom 10.6 -> 11, so the height is 10. In the
    // last, 2.5 and 2.7 both become 3, so the width is 0.
    struct Case {
        RectF in;
        RectInt out;
    } cases[] = {
        {{0.4f, 0.6f, 10, 10}, {0, 1, 10, 10}},
        // Right and bottom truncate towards zero: -0.5 gives 0, so the height is 2.
        {{-0.7f, -2.0f, 3, 1}, {-1, -2, 3, 2}},
        {{2.5f, 0, 0.2f, 0}, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RectInt r = CommandStream_PixelRect(c.in);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

TEST_F(CommandStreamTest, Keywords) {
    // Keywords are the process's: each run needs a name no earlier one made.
    static int run;
    const std::string name = "CMD_TEST_NEVER_SEEN_" + std::to_string(run++);
    RecordGlobalKeyword(list, name.c_str(), KeywordAction::kDisable);
    // Disabling a keyword that nobody has made records -1 and does not create it.
    EXPECT_EQ(At<int32_t>(4), -1);
    EXPECT_EQ(At<uint8_t>(8), 0);
    RecordGlobalKeyword(list, name.c_str(), KeywordAction::kEnable);
    // Enabling does create it. Keyword records are 12 bytes apart once the next code is aligned,
    // so the index is at 12 + 4, and at 24 + 4 for the third record.
    const int32_t created = At<int32_t>(16);
    EXPECT_GE(created, 0);
    RecordGlobalKeyword(list, name.c_str(), KeywordAction::kDisable);
    EXPECT_EQ(At<int32_t>(28), created);
    RecordObjectKeywordB(list, &material, LocalKeywordValue{0, "K", 0x12345}, true);
    EXPECT_EQ(At<uint32_t>(40), static_cast<uint32_t>(material.instanceId));
    // The keyword index is stored in 16 bits, so 0x12345 keeps its low half.
    EXPECT_EQ(At<uint16_t>(44), 0x2345u);
    EXPECT_EQ(At<uint8_t>(46), 1u);
    RecordIdFloat(list, 4, 3);
    // The previous record ends at byte 47, so this code is aligned up to 48. That it is also code
    // 48 is a coincidence.
    EXPECT_EQ(At<uint32_t>(48), 48u);
    EXPECT_EQ(At<float>(56), 3.0f);
}

TEST_F(CommandStreamTest, BufferCommandsNeedUsableBuffers) {
    // Has a handle but no usage bits, so it is refused as a source, yet it is accepted as the
    // destination further down.
    GpuBuffer plain{64, 1, {4, 1}, 0};
    GpuBuffer none{};
    RecordBufferWord(list, &plain, 1);                 // no usage bit
    RecordBufferWord(list, &none, 1);                  // handle 0
    RecordBufferPairOffset(list, &plain, &buffer, 0);  // source without usage
    RecordBufferPairOffset(list, &buffer, nullptr, 0);
    // This recorder and the next return an error for null, while the calls above drop the record
    // without one.
    EXPECT_EQ(RecordBufferPair(list, &buffer, nullptr).kind, RecordErrorKind::kArgument);
    EXPECT_EQ(RecordTargetObject(list, nullptr).kind, RecordErrorKind::kArgument);
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);

    LogCapture log;
    RecordBufferPairOffset(list, &buffer, &plain, 6);  // misaligned: reported, still recorded
    EXPECT_EQ(log.Count(), 1u);
    RecordBufferWord(list, &buffer, 9);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{31, 17}));
}

TEST_F(CommandStreamTest, RetainedObjectsLiveWhileAListHoldsThem) {
    EXPECT_EQ(RecordNewRetainedObject(list, 3, 0), nullptr);  // no table yet
    RetainedObjectTable_Create();
    RetainedObject* object = RecordNewRetainedObject(list, 3, 77);
    ASSERT_NE(object, nullptr);
    // Acquiring an existing id returns the same object and adds no reference: the count checked
    // next is still 2.
    EXPECT_EQ(RetainedObject_Acquire(3), object);
    EXPECT_EQ(object->refHeader.count.load(), 2u);  // the table's and the list's
    RecordRetainedObject(list, object, 5);
    RecordRetainedObject(list, nullptr, 5);
    // The list takes one more reference for recording the object again, and none for the null one.
    EXPECT_EQ(object->refHeader.count.load(), 3u);
    EXPECT_EQ(At<uint64_t>(8), reinterpret_cast<uintptr_t>(object));
    EXPECT_EQ(At<uint32_t>(16), 3u);
    EXPECT_EQ(At<uint32_t>(20), 77u);
    EXPECT_EQ(At<uint32_t>(24 + 8 + 8), 0u);
    // Without a list the object is still found and returned, but nothing is recorded and no
    // reference is taken.
    EXPECT_EQ(RecordNewRetainedObject(nullptr, 3, 0), object);
    EXPECT_EQ(object->refHeader.count.load(), 3u);
    CommandStream_Clear(list);
    // Clearing gives back both of the list's references and leaves the table's.
    EXPECT_EQ(object->refHeader.count.load(), 1u);
    // The table belongs to the process, and the first check of this test needs it to be absent, so
    // it must not stay behind.
    RetainedObjectTable_Destroy();
}

TEST_F(CommandStreamTest, NamesAndSharedOwnership) {
    CommandStream_SetName(list, "Shadows", 7);
    ScriptStringView name{};
    CommandStream_GetName(list, &name);
    ASSERT_EQ(name.length, 7);
    EXPECT_EQ(name.data[0], u'S');
    // The name comes back as a new UTF-16 buffer that the caller has to free.
    MemoryLabel_Release(const_cast<char16_t*>(name.data), 1, __FILE__, __LINE__);

    CommandStream_Retain(list);
    RecordMarkerA(list);
    // The list survives with its records, because the fixture still holds a reference, which its
    // destructor drops.
    CommandStream_Release(list);  // the renderer's reference
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 4);
    CommandStream_Release(nullptr);
}

TEST(CommandStreamWalkTest, MalformedStreamsStopTheWalk) {
    auto walk = [](std::vector<uint8_t> bytes) {
        // The walk accepts an empty visitor and then does nothing but check and count.
        return CommandStream_Walk(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr).status;
    };
    auto word = [](std::vector<uint8_t>& v, uint32_t w) {
        v.resize(v.size() + 4);
        std::memcpy(v.data() + v.size() - 4, &w, 4);
    };
    std::vector<uint8_t> unknown;
    word(unknown, 69);
    std::vector<uint8_t> truncated;
    // A code that needs a payload, with the stream ending right after it.
    word(truncated, 45);
    std::vector<uint8_t> longValue;  // code 11 claiming more value bytes than follow
    word(longValue, 11);
    // The fourth word is payload offset 12, the value length: it claims 1000 bytes where none
    // follow.
    for (uint32_t w : {0u, 0u, 0u, 1000u}) word(longValue, w);
    std::vector<uint8_t> hugeArrays;  // code 29 with counts that overflow when added
    word(hugeArrays, 29);
    // Padding, as this payload is 8-aligned.
    word(hugeArrays, 0);
    // The counts are 2^64 - 1 and 2, whose sum wraps to 1. The walk must refuse the first count on
    // its own instead of adding them.
    for (uint32_t w : {0u, 0u, 0xFFFFFFFFu, 0xFFFFFFFFu, 2u, 0u}) word(hugeArrays, w);
    EXPECT_EQ(walk(unknown), ReplayStatus::kUnknownCode);
    EXPECT_EQ(walk(truncated), ReplayStatus::kTruncated);
    EXPECT_EQ(walk(longValue), ReplayStatus::kBadLength);
    EXPECT_EQ(walk(hugeArrays), ReplayStatus::kBadLength);
}

TEST(CommandCodeTableTest, CodesAreAscendingAndFitTheBitSet) {
    // Strictly ascending order also rules out duplicates.
    for (size_t i = 1; i < kCommandCodeCount; ++i)
        EXPECT_LT(kCommandCodeTable[i - 1].code, kCommandCodeTable[i].code);
    EXPECT_LT(kCommandCodeTable[kCommandCodeCount - 1].code, kCommandCodeLimit);
    // Codes have gaps, so a number between two known codes can still be unknown.
    EXPECT_EQ(CommandCode_Info(69), nullptr);
    EXPECT_EQ(CommandCode_Info(200), nullptr);
    ASSERT_NE(CommandCode_Info(33), nullptr);
    EXPECT_EQ(CommandCode_Info(33)->size, 148);
}

struct FormattedTexture : TextureBase {
    FormattedTexture() : TextureBase(1) { instanceId = -8; }
    // A value to recognise in the payload when a request asks for the texture's own format.
    uint32_t StoredFormat() const override { return 5; }
};

// The graphics module's recorders of the forwarded operations.
struct ForwardedRecordTest : CommandStreamTest {
    // The comma sets the order: the identity tables are ready before the module is installed.
    bool installed = (IdentityTables_Init(), Gfx_Install());
    // Runs before the base destructor, so the hooks are gone by the time the list is released.
    ~ForwardedRecordTest() override { Gfx_Uninstall(); }
    // The fixed payload of the i-th record.
    const uint8_t* Payload(size_t i) const {
        // The pointers lead into the stream, so fetch them again after recording more. Skipped
        // records are not counted by the index, and an index past the end throws.
        std::vector<const uint8_t*> payloads;
        CommandStream_Walk(list->bytes.data, list->bytes.size,
                           [&](const CommandRecordView& v) { payloads.push_back(v.payload); });
        return payloads.at(i);
    }
    // Offsets here count from the start of the payload, unlike those of At.
    template <class T>
    static T Field(const uint8_t* payload, size_t offset) {
        T value;
        std::memcpy(&value, payload + offset, sizeof(T));
        return value;
    }
};

TEST_F(ForwardedRecordTest, EachOperationRecordsItsOwnCommand) {
    StandInRuntime runtime;
    ScriptObject* callback = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    FormattedTexture formatted;
    const TargetIdentifier target{3, 7, 99};
    const RecordVector colors[2] = {{{1, 0, 0, 1}}, {{0, 1, 0, 1}}};
    const uint8_t bytes[12] = {1, 2, 3};
    const TargetIdentifier set[2] = {target, TargetIdentifier_FromTexture(&texture)};
    const int32_t materials[3] = {11, 12, 11};

    RecordFirstMatrix(list, matrix);
    ASSERT_FALSE(RecordArrayUpload(list, 5, {bytes, 12}).IsPending());
    RecordColorList(list, 0x28, {colors, 2}, 1.0f, 3);
    RecordTextureToTarget(list, &texture, target, 1, {2, 2}, {0.5f, 0}, 4, 5);
    ASSERT_FALSE(RecordTargetSet(list, {set, 2}, target).IsPending());
    RecordForwardedObjectKeyword(list, &material, LocalKeywordValue{0, "K", 0x12345}, true);
    RecordMaterialList(list, {materials, 3});
    RecordTextureRequest(list, &formatted, callback, 77);
    RecordTextureRegionRequest(list, &formatted, 2, 1, 8, 2, 4, 0, 1, 9, nullptr, 0);
    RecordBufferRequest(list, &buffer, callback, 1);
    // One record per call, in call order, so the index given to Payload is the position of the
    // call. Both texture requests share code 54.
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{7, 42, 43, 68, 55, 61, 64, 54, 54, 53}));

    EXPECT_EQ(Field<uint8_t>(Payload(0), 0), 1);  // first matrix only
    EXPECT_EQ(Field<uint8_t>(Payload(0), 1), 0);
    EXPECT_EQ(Field<uint32_t>(Payload(1), 12), 12u);  // byte count before the bytes
    // 0x28 >> 3 is 0x5, and two colours are enough for both bits.
    EXPECT_EQ(Field<int32_t>(Payload(2), 20), 0x5);   // target mask of two colours
    EXPECT_EQ(Field<uint32_t>(Payload(2), 16), 2u);
    // The texture goes through the source table, the target through the target table.
    EXPECT_EQ(Field<int32_t>(Payload(3), 4), kTargetKindTexture);
    EXPECT_EQ(list->sourceRefTable.count, 1u);
    // The set's first colour and its depth name one target: one table index.
    const uint8_t* setPayload = Payload(4);
    EXPECT_EQ(Field<uint32_t>(setPayload, 0), 2u);
    EXPECT_EQ(Field<uint32_t>(setPayload, 4), Field<uint32_t>(setPayload, 100));
    EXPECT_EQ(Field<uint16_t>(Payload(5), 4), 0x2345);
    EXPECT_EQ(Field<uint32_t>(Payload(6), 4), 3u);
    EXPECT_EQ(list->materialRefList.count, 3u);     // duplicates kept
    EXPECT_EQ(Field<uint32_t>(Payload(7), 8), 5u);  // the texture's own format at mip 0
    // The region request names a format, which is stored in place of the texture's own.
    EXPECT_EQ(Field<uint32_t>(Payload(8), 8), 9u);
    EXPECT_EQ(Field<uint8_t>(Payload(8), 36), 1);  // a region
    // A request without a range covers the whole buffer: 256 elements of 1 byte.
    EXPECT_EQ(Field<uint32_t>(Payload(9), 4), 256u);

    // The callbacks are held by handle until the list is emptied.
    ASSERT_EQ(list->fourthSideList.count, 2u);
    const auto handle = static_cast<ManagedHandle>(Field<uint64_t>(Payload(7), 40));
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), callback);
    // The runtime is a local and is gone before the fixture releases the list, so the handles are
    // given back while it still exists.
    CommandStream_Clear(list);
    EXPECT_EQ(list->fourthSideList.count, 0u);
}

TEST_F(ForwardedRecordTest, RefusalsAndTheNameOnlyOperation) {
    const TargetIdentifier many[9] = {};
    // Nine colours are one more than a set can hold.
    EXPECT_EQ(RecordTargetSet(list, {many, 9}, many[0]).kind, RecordErrorKind::kArgument);
    EXPECT_EQ(RecordTargetSet(list, {nullptr, 2}, many[0]).kind, RecordErrorKind::kArgument);
    // Returns the property id of the name and leaves the stream empty, as the next check shows.
    EXPECT_EQ(RecordNameOnly(list, "_Tint"), PropertyId_FromName("_Tint"));
    EXPECT_EQ(CommandStream_GetSizeInBytes(list), 0);
    // A target set without colours still names its depth.
    ASSERT_FALSE(RecordTargetSet(list, {nullptr, 0}, many[0]).IsPending());
    EXPECT_EQ(Codes(), std::vector<uint32_t>{55});
}

}  // namespace
}  // namespace orrery

// The behaviour every stored class keeps over its transfers, written
// once as a typed test suite. A class joins with a traits struct and one
// instantiation in its module's tests:
//
//   struct GizmoRoundTrip {
//       using Object = Gizmo;
//       static Object* Create();                                  // the default object
//       static void Destroy(Object*);
//       static void Fill(Object&);                                // a value in every stored field
//       static void ExpectEqual(const Object& expected, const Object& actual);
//       static void Schema(Object*, SchemaTreeWriter*);           // class root included
//       static void Checked(Object*, CheckedFieldReader*);
//       static void Read(Object*, BinaryStreamReader*);
//       static void Write(Object*, BinaryStreamWriter*);
//       static constexpr size_t kTrailingPadding = 3;             // of the filled object's stream
//       // Optional, for a stored form that ends on a byte with no padding
//       // after it: the stream's length is then not a multiple of 4.
//       static constexpr bool kEndsUnaligned = true;
//       // Optional, for versioned classes: the stored version the checked
//       // reader is given and what its upgrade must make of the filled object.
//       static constexpr int16_t kOlderVersion = 4;
//       static void ExpectUpgraded(const Object& filled, const Object& read);
//       // Optional, for classes copies remap: the class's remap entry.
//       static void Remap(Object*, RemapContext*);
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Gizmo, TransferRoundTrip, ::testing::Types<GizmoRoundTrip>);
//
// Fill must give every stored field a value other than the default, so that
// a field left out of the transfer fails the round trip; references get ids
// other than 0, so that a reference the remap leaves alone fails its case.
// RoundTripTransfers, RoundTripPlacedObject and ExpectSameMembers below give
// the forwarding members and comparisons most traits need.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"

namespace orrery::testing {

// The traits' transfer members, forwarding to the class's entry points:
//   struct GizmoRoundTrip : RoundTripTransfers<Gizmo_SchemaTransfer, Gizmo_CheckedRead,
//                                              Gizmo_BinaryRead, Gizmo_BinaryWrite, Gizmo_RemapTransfer> {
//       ...
//   };
// A class without a remap leaves the last one out.
template <auto SchemaEntry, auto CheckedEntry, auto ReadEntry, auto WriteEntry, auto RemapEntry = nullptr>
struct RoundTripTransfers {
    static constexpr auto Schema = SchemaEntry;
    static constexpr auto Checked = CheckedEntry;
    static constexpr auto Read = ReadEntry;
    static constexpr auto Write = WriteEntry;
    static constexpr auto Remap = RemapEntry;  // null: the suite skips the remap case
};

// The traits' transfer members over a class's one transfer, a stateless
// callable (object, transfer), under the class root of TypeName.
template <class O, const char* const& TypeName, class Transfer>
struct OneTransferMembers {
    using Object = O;
    static void Schema(O* o, SchemaTreeWriter* w) {
        SchemaTree_ClassRoot(w, TypeName, o, [&] {
            SchemaTransfer t{w};
            Transfer{}(*o, t);
        });
    }
    static void Checked(O* o, CheckedFieldReader* r) {
        CheckedFieldReader_ClassRoot(r, TypeName, o, [&] {
            CheckedReadTransfer t{r};
            Transfer{}(*o, t);
        });
    }
    static void Read(O* o, BinaryStreamReader* r) {
        BinaryReadTransfer t{r};
        Transfer{}(*o, t);
    }
    static void Write(O* o, BinaryStreamWriter* w) {
        BinaryWriteTransfer t{w};
        Transfer{}(*o, t);
    }
};

// The same for a class whose schema and checked-read bodies leave the class
// root to their caller: the root of `TypeName` is opened around them here.
template <const char* const& TypeName, auto SchemaBody, auto CheckedBody, auto ReadEntry, auto WriteEntry,
          auto RemapEntry = nullptr>
struct RoundTripTransfersInRoot
    : RoundTripTransfers<SchemaBody, CheckedBody, ReadEntry, WriteEntry, RemapEntry> {
    static constexpr auto Schema = [](auto* o, SchemaTreeWriter* w) {
        SchemaTree_ClassRoot(w, TypeName, o, [&] { SchemaBody(o, w); });
    };
    static constexpr auto Checked = [](auto* o, CheckedFieldReader* r) {
        CheckedFieldReader_ClassRoot(r, TypeName, o, [&] { CheckedBody(o, r); });
    };
};

// ExpectEqual's comparison of plain members: each given member of a and b
// holds the same value (an array or record the same bytes), a difference
// named by the member's place in the list.
//   ExpectSameMembers(a, b, &Gizmo::size, &Gizmo::visible, &Gizmo::extent);
template <class Object, class... Members>
void ExpectSameMembers(const Object& a, const Object& b, Members... members) {
    int place = 0;
    (
        [&] {
            const auto& x = a.*members;
            const auto& y = b.*members;
            if constexpr (std::is_scalar_v<std::remove_cvref_t<decltype(x)>>)
                EXPECT_EQ(x, y) << "member " << place;
            else
                EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "member " << place;
            ++place;
        }(),
        ...);
}

// Create and Destroy of an object constructed in place from its label.
template <class Object, uint16_t Label>
struct RoundTripPlacedObject {
    static Object* Create() {
        return new (MemoryLabel_Allocate(sizeof(Object), alignof(Object), Label, __FILE__, __LINE__))
            Object(Label);
    }
    static void Destroy(Object* o) {
        o->~Object();
        MemoryLabel_Release(o, Label, __FILE__, __LINE__);
    }
};

// Every reference a binary reader meets, in stored order: the stream is read
// as persistent references, which the reader resolves through this remapper.
// Raw and persistent references have one layout, so the file id it is asked
// about is the instance id that was written.
class StoredReferenceRecorder final : public ReferenceRemapper {
public:
    const int32_t* RemapReference(int32_t* scratch, const ObjectReference* reference) override {
        ids.push_back(reference->fileId);
        *scratch = reference->fileId;
        return scratch;
    }
    void* ResolveObject(const ObjectReference* reference) override {
        ids.push_back(reference->fileId);
        int32_t id = reference->fileId;
        return id != 0 ? ResolveInstanceId(&id) : nullptr;
    }
    std::vector<int32_t> ids;
};

// The remapper of the remap case: records the ids it is asked about and
// moves every id but 0 by a fixed step.
class MovingRemapper final : public InstanceIdRemapper {
public:
    static int32_t Moved(int32_t id) { return id != 0 ? id + 1000 : 0; }
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t) override {
        ids.push_back(id);
        *scratch = Moved(id);
        return scratch;
    }
    std::vector<int32_t> ids;
};

// Traits of a class over its one transfer whose Fill reads the object from a
// pattern of 4-byte words of value 2: every number, flag, reference and array
// count the form stores takes a value other than the default, arrays hold
// two elements. Two objects are equal when their binary forms are.
//   const char* const kGizmoName = "Gizmo";
//   using GizmoRoundTrip = testing::PatternFilledRoundTrip<Gizmo, kGizmoName,
//       decltype([](auto& o, auto& t) { Gizmo_Transfer(o, t); }), kLabel>;
template <class O, const char* const& TypeName, class Transfer, uint16_t Label>
struct PatternFilledRoundTrip : OneTransferMembers<O, TypeName, Transfer>, RoundTripPlacedObject<O, Label> {
    using Object = O;
    static constexpr size_t kPatternBytes = 8192;
    static constexpr size_t kTrailingPadding = 0;  // every cut is tried whatever the padding
    static void Fill(O& o) {
        // The pattern is no meaningful object for every class: what a read
        // reports of it (and sets right) is expected here.
        LogCapture reports;
        std::vector<uint8_t> pattern(kPatternBytes);
        for (size_t i = 0; i < pattern.size(); i += 4) pattern[i] = 2;
        MemoryBlockSource source(pattern, 0);
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        OneTransferMembers<O, TypeName, Transfer>::Read(&o, &reader);
        ASSERT_FALSE(BinaryStreamReader_Failed(&reader)) << TypeName << " does not read from the pattern";
    }
    static std::vector<uint8_t> Bytes(const O& o) {
        WriterFixture fixture;
        OneTransferMembers<O, TypeName, Transfer>::Write(const_cast<O*>(&o), &fixture.writer);
        return fixture.Bytes();
    }
    static void ExpectEqual(const O& a, const O& b) { EXPECT_EQ(Bytes(a), Bytes(b)) << TypeName; }
};

// A new object of the traits' class read from what `source` writes in
// binary form; a read that fails is a test failure. The caller destroys it.
template <class Traits>
typename Traits::Object* ReadBackThroughBinary(typename Traits::Object* source) {
    WriterFixture written;
    Traits::Write(source, &written.writer);
    ReaderFixture reader(written.Bytes());
    typename Traits::Object* read = Traits::Create();
    Traits::Read(read, &reader.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader.reader)) << "the written form does not read back";
    return read;
}

// The same with the class's remap entry, for a class whose copies remap
// every reference its binary form stores.
template <class O, const char* const& TypeName, class Transfer, uint16_t Label>
struct PatternFilledRemappedRoundTrip : PatternFilledRoundTrip<O, TypeName, Transfer, Label> {
    static void Remap(O* o, RemapContext* context) {
        context->touched = 0;
        RemapTransfer t{context};
        Transfer{}(*o, t);
    }
};

template <class Traits>
concept RemapsReferences = requires(typename Traits::Object* o, RemapContext* c) {
    Traits::Remap(o, c);
};

template <class Traits>
class TransferRoundTrip : public ::testing::Test {
protected:
    using Object = typename Traits::Object;
    struct Destroyer {
        void operator()(Object* object) const { Traits::Destroy(object); }
    };
    using Owned = std::unique_ptr<Object, Destroyer>;

    static Owned Make() { return Owned(Traits::Create()); }
    static Owned MakeFilled() {
        Owned object = Make();
        Traits::Fill(*object);
        return object;
    }

    static std::vector<uint8_t> Write(Object& object) {
        WriterFixture fixture;
        Traits::Write(&object, &fixture.writer);
        EXPECT_FALSE(BinaryStreamWriter_Failed(&fixture.writer));
        return fixture.Bytes();
    }

    static void DescribeInto(Object& object, SchemaTree* tree) {
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, tree, 0);
        Traits::Schema(&object, &writer);
        ASSERT_EQ(writer.openDepth, 0u) << "the schema transfer leaves nodes open";
    }

    // Reads the first `size` bytes from a buffer of exactly that size, so
    // that a read past the end is a heap overflow under the sanitizer.
    static std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes, size_t size) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size > 0 ? size : 1]);
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(size), exact.get());
        return exact;
    }

    static bool ReadBinary(const std::vector<uint8_t>& bytes, size_t size, uint64_t blockSize, Object& into) {
        const std::unique_ptr<uint8_t[]> exact = ExactCopy(bytes, size);
        MemoryBlockSource source(std::span<const uint8_t>(exact.get(), size), blockSize);
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        Traits::Read(&into, &reader);
        // Alignment moves the cursor without reading: after a cut inside the
        // trailing padding it stands past the data, by the padding only.
        if (!BinaryStreamReader_Failed(&reader)) {
            EXPECT_LE(BinaryStreamReader_Position(&reader.cache),
                      static_cast<int64_t>((size + 3) & ~size_t{3}));
        }
        return !BinaryStreamReader_Failed(&reader);
    }

    static bool ReadChecked(const std::vector<uint8_t>& bytes, size_t size, const SchemaTree& tree,
                            Object& into) {
        const std::unique_ptr<uint8_t[]> exact = ExactCopy(bytes, size);
        MemoryBlockSource source(std::span<const uint8_t>(exact.get(), size), 0);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
        Traits::Checked(&into, &reader);
        EXPECT_EQ(reader.arrayPositions.count, 0u);
        EXPECT_TRUE(reader.frames.empty());
        return !BinaryStreamReader_Failed(&reader);
    }

    // The references the object's binary form stores, in order.
    static std::vector<int32_t> StoredReferences(Object& object) {
        const std::vector<uint8_t> bytes = Write(object);
        MemoryBlockSource source(bytes, 0);
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kStreamFlagPersistentReferences);
        StoredReferenceRecorder recorder;
        reader.remapper = &recorder;
        Owned read = Make();
        Traits::Read(read.get(), &reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
        return recorder.ids;
    }
};

TYPED_TEST_SUITE_P(TransferRoundTrip);

TYPED_TEST_P(TransferRoundTrip, DefaultObjectReadsBackEqualAndWritesTheSameBytes) {
    using Suite = TransferRoundTrip<TypeParam>;
    auto original = Suite::Make();
    const std::vector<uint8_t> bytes = Suite::Write(*original);
    auto read = Suite::Make();
    ASSERT_TRUE(Suite::ReadBinary(bytes, bytes.size(), 0, *read));
    TypeParam::ExpectEqual(*original, *read);
    EXPECT_EQ(Suite::Write(*read), bytes);
}

TYPED_TEST_P(TransferRoundTrip, FilledObjectReadsBackEqualAndWritesTheSameBytes) {
    using Suite = TransferRoundTrip<TypeParam>;
    auto original = Suite::MakeFilled();
    const std::vector<uint8_t> bytes = Suite::Write(*original);
    if constexpr (requires { TypeParam::kEndsUnaligned; })
        EXPECT_NE(bytes.size() % 4, 0u);
    else
        EXPECT_EQ(bytes.size() % 4, 0u);
    for (uint64_t blockSize : {uint64_t{0}, uint64_t{4}}) {
        SCOPED_TRACE(blockSize);
        auto read = Suite::Make();
        ASSERT_TRUE(Suite::ReadBinary(bytes, bytes.size(), blockSize, *read));
        TypeParam::ExpectEqual(*original, *read);
        EXPECT_EQ(Suite::Write(*read), bytes);
    }
}

TYPED_TEST_P(TransferRoundTrip, BinaryThroughSchemaTreeAndCheckedReadGivesTheSameObject) {
    using Suite = TransferRoundTrip<TypeParam>;
    auto original = Suite::MakeFilled();
    const std::vector<uint8_t> bytes = Suite::Write(*original);
    SchemaTree tree;
    Suite::DescribeInto(*original, &tree);
    auto read = Suite::Make();
    ASSERT_TRUE(Suite::ReadChecked(bytes, bytes.size(), tree, *read));
    TypeParam::ExpectEqual(*original, *read);
}

// A cut at any offset fails the stream, inside the stream's own trailing
// padding (kTrailingPadding zero bytes) too: the padding is part of the
// stored object. The destination stays valid: it is written again and
// destroyed.
TYPED_TEST_P(TransferRoundTrip, BinaryStreamCutAtEveryOffsetFailsCleanly) {
    using Suite = TransferRoundTrip<TypeParam>;
    auto original = Suite::MakeFilled();
    const std::vector<uint8_t> bytes = Suite::Write(*original);
    const size_t padding = TypeParam::kTrailingPadding;
    ASSERT_LE(padding, 3u);
    ASSERT_LE(padding, bytes.size());
    for (size_t i = 0; i < padding; ++i)
        EXPECT_EQ(bytes[bytes.size() - 1 - i], 0) << "trailing padding is zero";
    for (uint64_t blockSize : {uint64_t{0}, uint64_t{4}}) {
        for (size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(::testing::Message()
                         << "cut at " << size << " of " << bytes.size() << ", block size " << blockSize);
            auto read = Suite::Make();
            EXPECT_FALSE(Suite::ReadBinary(bytes, size, blockSize, *read));
            Suite::Write(*read);
        }
    }
}

// The checked reader finds every field through the stored tree: a cut
// anywhere, the trailing padding included, fails it.
TYPED_TEST_P(TransferRoundTrip, CheckedStreamCutAtEveryOffsetFailsCleanly) {
    using Suite = TransferRoundTrip<TypeParam>;
    auto original = Suite::MakeFilled();
    const std::vector<uint8_t> bytes = Suite::Write(*original);
    SchemaTree tree;
    Suite::DescribeInto(*original, &tree);
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(::testing::Message() << "cut at " << size << " of " << bytes.size());
        auto read = Suite::Make();
        EXPECT_FALSE(Suite::ReadChecked(bytes, size, tree, *read));
        Suite::Write(*read);
    }
}

TYPED_TEST_P(TransferRoundTrip, CheckedReadOfAnOlderVersionRunsTheUpgrade) {
    using Suite = TransferRoundTrip<TypeParam>;
    if constexpr (requires { TypeParam::kOlderVersion; }) {
        auto original = Suite::MakeFilled();
        const std::vector<uint8_t> bytes = Suite::Write(*original);
        SchemaTree tree;
        Suite::DescribeInto(*original, &tree);
        ASSERT_GT(tree.nodes.size(), 0u);
        ASSERT_GT(tree.nodes[0].version, TypeParam::kOlderVersion);
        tree.nodes[0].version = TypeParam::kOlderVersion;
        auto read = Suite::Make();
        ASSERT_TRUE(Suite::ReadChecked(bytes, bytes.size(), tree, *read));
        TypeParam::ExpectUpgraded(*original, *read);
    } else {
        GTEST_SKIP() << "the class has one stored version";
    }
}

// A copy's remap visits exactly the references the binary form stores, in
// stored order, and stores every remapped id back.
TYPED_TEST_P(TransferRoundTrip, ACopyRemapsEveryReference) {
    using Suite = TransferRoundTrip<TypeParam>;
    if constexpr (RemapsReferences<TypeParam>) {
        auto object = Suite::MakeFilled();
        const std::vector<int32_t> stored = Suite::StoredReferences(*object);
        MovingRemapper remapper;
        RemapContext context;
        context.remapper = &remapper;
        context.writeBack = 1;
        TypeParam::Remap(object.get(), &context);
        EXPECT_EQ(remapper.ids, stored) << "the remap visits other references than the binary form stores";
        EXPECT_EQ(context.flagsStack.count, 0u) << "remap flags left pushed";
        std::vector<int32_t> moved;
        for (int32_t id : stored) moved.push_back(MovingRemapper::Moved(id));
        EXPECT_EQ(Suite::StoredReferences(*object), moved) << "a remapped reference was not stored back";
    } else {
        GTEST_SKIP() << "copies do not remap the class";
    }
}

REGISTER_TYPED_TEST_SUITE_P(TransferRoundTrip, DefaultObjectReadsBackEqualAndWritesTheSameBytes,
                            FilledObjectReadsBackEqualAndWritesTheSameBytes,
                            BinaryThroughSchemaTreeAndCheckedReadGivesTheSameObject,
                            BinaryStreamCutAtEveryOffsetFailsCleanly,
                            CheckedStreamCutAtEveryOffsetFailsCleanly,
                            CheckedReadOfAnOlderVersionRunsTheUpgrade, ACopyRemapsEveryReference);

}  // namespace orrery::testing

// Declares TypeRoundTrip, the pattern-filled traits of Type over Type_Transfer
// with its remap; the _WITHOUT_REMAP form for a class whose stored
// references a copy keeps as they are (the renderer's).
#define ORRERY_PATTERN_ROUND_TRIP_OF(Traits, Type, label)                                                  \
    const char* const k##Type##RoundTripName = #Type;                                                    \
    struct Type##RoundTrip                                                                               \
        : ::orrery::testing::Traits<Type, k##Type##RoundTripName,                                        \
                                    decltype([](auto& o, auto& t) { Type##_Transfer(o, t); }), label> { \
        static const ::orrery::ClassRecord* Class() { return Type##_Class(); }                          \
    }
#define ORRERY_PATTERN_ROUND_TRIP(Type, label) ORRERY_PATTERN_ROUND_TRIP_OF(PatternFilledRemappedRoundTrip, Type, label)
#define ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(Type, label) \
    ORRERY_PATTERN_ROUND_TRIP_OF(PatternFilledRoundTrip, Type, label)

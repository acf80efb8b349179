// The round-trip suite over the classes whose transfers live here, and the
// check that every class in the class transfer table runs it.
#include "serialize/transfer/transfer_round_trip_suite.h"

#include <cstring>
#include <string>

#include "objects/entities/tag_layer_registry.h"
#include "objects/identity/engine_object.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/classes/data_object_transfers.h"
#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/classes/named_container_transfer.h"
#include "serialize/classes/probe_set_asset.h"
#include "serialize/serialize_module.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 303;

struct DrawOrderGroupRoundTrip
    : testing::RoundTripTransfers<DrawOrderGroup_SchemaTransfer, DrawOrderGroup_CheckedReadTransfer,
                                  DrawOrderGroup_BinaryReadTransfer, DrawOrderGroup_BinaryWriteTransfer,
                                  DrawOrderGroup_RemapTransfer> {
    using Object = DrawOrderGroup;
    static const ClassRecord* Class() { return DrawOrderGroup_Class(); }
    static Object* Create() { return new DrawOrderGroup(kLabel); }
    static void Destroy(Object* g) { delete g; }
    static void Fill(Object& g) {
        g.enabled = 0;
        g.storedValue = 0x01020304;
        g.orderLayerValue = -2;
        g.orderInLayer = 0x0506;
        g.sortAsRoot = 1;
        g.storedFlag = 0x7F;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::owner, &Object::enabled, &Object::storedValue,
                                   &Object::orderLayerValue, &Object::orderInLayer, &Object::sortAsRoot,
                                   &Object::storedFlag);
    }
    // Owner 12, enabled 1 + 3, five fields 10 + 2.
    static constexpr size_t kTrailingPadding = 2;
};

MapEntryKey Key(int32_t a, int64_t id) { return MapEntryKey{{a, 7, 0, -3}, id}; }

MapEntryValue Value(int32_t v) {
    MapEntryValue value{};
    value.referenceA = v;
    value.referenceB = -v;
    for (int i = 0; i < 4; ++i) {
        value.quad1[i] = v + i;
        value.quad2[i] = v * 3 + i;
    }
    value.pair1[1] = v * 5;
    value.pair2[0] = v * 7;
    value.value1 = v + 100;
    value.value2 = v + 1;
    value.tail.kind = 3;
    value.tail.weight = 0.5f;
    return value;
}

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

struct NamedContainerRoundTrip
    : testing::RoundTripTransfers<NamedContainer_SchemaTransfer, NamedContainer_CheckedReadTransfer,
                                  NamedContainer_BinaryReadTransfer, NamedContainer_BinaryWriteTransfer,
                                  RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>> {
    using Object = NamedContainer;
    static const ClassRecord* Class() { return NamedContainer_Class(); }
    static Object* Create() { return static_cast<NamedContainer*>(NamedContainer_Create(kLabel, 0)); }
    static void Destroy(Object* c) { Object_DeleteLabeled(c); }
    static void Fill(Object& c) {
        RefString_Assign(&c.name, "Atlas", 5, kMemoryLabelString);
        LabeledArray_PushBack(c.references, int32_t{12});
        LabeledArray_PushBack(c.references, int32_t{-4});
        const char* texts[] = {"one", "three"};
        for (const char* t : texts) ShortStringArray_EmplaceBackCStr(c.strings, &t);
        c.entries.emplace(Key(2, 0), Value(20));
        c.entries.emplace(Key(-1, 9), Value(10));
        ShortString_Assign(c.tag, "hud", 3);
        c.flag = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(std::string(a.name.chars != nullptr ? a.name.chars : ""),
                  std::string(b.name.chars != nullptr ? b.name.chars : ""));
        ASSERT_EQ(a.references.count, b.references.count);
        for (size_t i = 0; i < a.references.count; ++i) EXPECT_EQ(a.references[i], b.references[i]);
        ASSERT_EQ(a.strings.count, b.strings.count);
        for (size_t i = 0; i < a.strings.count; ++i) EXPECT_EQ(Text(a.strings[i]), Text(b.strings[i]));
        ASSERT_EQ(a.entries.size(), b.entries.size());
        for (auto x = a.entries.begin(), y = b.entries.begin(); x != a.entries.end(); ++x, ++y) {
            EXPECT_EQ(std::memcmp(&x->first, &y->first, sizeof(MapEntryKey)), 0);
            EXPECT_EQ(std::memcmp(&x->second, &y->second, sizeof(MapEntryValue)), 0);
        }
        EXPECT_EQ(Text(a.tag), Text(b.tag));
        EXPECT_EQ(a.flag, b.flag);
    }
    // The flag byte ends the stream.
    static constexpr size_t kTrailingPadding = 3;
};

template <class T>
void ExpectSameBytes(const LabeledArray<T>& a, const LabeledArray<T>& b) {
    ASSERT_EQ(a.count, b.count);
    for (size_t i = 0; i < a.count; ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(T)), 0) << "element " << i;
}

struct ProbeSetRoundTrip
    : testing::RoundTripTransfers<ProbeSetAsset_SchemaTransfer, ProbeSetAsset_CheckedRead, ProbeSetAsset_BinaryRead,
                                  ProbeSetAsset_BinaryWrite, ProbeSetAsset_RefreshBounds> {
    using Object = ProbeSetAsset;
    static const ClassRecord* Class() { return ProbeSetAsset_Class(); }
    static Object* Create() { return ProbeSetAsset_Create(kLabel); }
    static void Destroy(Object* a) {
        a->~ProbeSetAsset();
        MemoryLabel_Release(a, kLabel, __FILE__, __LINE__);
    }
    static void Fill(Object& a) {
        RefString_Assign(&a.name, "Hall", 4, kMemoryLabelString);
        ProbeCell cell{};
        for (int i = 0; i < 4; ++i) {
            cell.vertex[i] = i;
            cell.neighbour[i] = -1 - i;
        }
        for (int i = 0; i < 12; ++i) cell.matrix[i] = 0.5f * static_cast<float>(i + 1);
        LabeledArray_PushBack(a.mesh.cells, cell);
        LabeledArray_PushBack(a.mesh.hullVectors, ProbePosition{0.0f, 1.0f, 0.0f});
        ProbeRange range{};
        for (int i = 0; i < 16; ++i) range.key[i] = static_cast<uint8_t>(i + 1);
        range.firstIndex = 2;
        range.count = 3;
        LabeledArray_PushBack(a.mesh.ranges, range);
        for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) LabeledArray_PushBack(a.mesh.positions, ProbePosition{x, -x, 2 * x});
        KeyList_InsertUnique(&a.mesh.keys, ProbeKeyEntry{7, 9, 5, 0});
        CoefficientSet coefficients{};
        for (int i = 0; i < 27; ++i) coefficients.values[i] = static_cast<float>(i) - 13.0f;
        LabeledArray_PushBack(a.coefficients, coefficients);
        LabeledArray_PushBack(a.pointRecords, PointRecord{{1, 2, 3, 4}, {0.5f, 0.25f, 2.0f, 4.0f}, {9, 8, 7, 6}});
        a.flag = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(std::string(a.name.chars != nullptr ? a.name.chars : ""),
                  std::string(b.name.chars != nullptr ? b.name.chars : ""));
        ASSERT_EQ(a.mesh.cells.count, b.mesh.cells.count);
        for (size_t i = 0; i < a.mesh.cells.count; ++i) {
            EXPECT_EQ(std::memcmp(a.mesh.cells[i].vertex, b.mesh.cells[i].vertex, sizeof(int32_t) * 4), 0);
            EXPECT_EQ(std::memcmp(a.mesh.cells[i].neighbour, b.mesh.cells[i].neighbour, sizeof(int32_t) * 4), 0);
            EXPECT_EQ(std::memcmp(a.mesh.cells[i].matrix, b.mesh.cells[i].matrix, sizeof(float) * 12), 0);
        }
        ExpectSameBytes(a.mesh.hullVectors, b.mesh.hullVectors);
        ExpectSameBytes(a.mesh.ranges, b.mesh.ranges);
        ExpectSameBytes(a.mesh.positions, b.mesh.positions);
        ASSERT_EQ(a.mesh.keys.Size(), b.mesh.keys.Size());
        for (size_t i = 0; i < a.mesh.keys.Size(); ++i) {
            EXPECT_EQ(a.mesh.keys.begin[i].first, b.mesh.keys.begin[i].first);
            EXPECT_EQ(a.mesh.keys.begin[i].second, b.mesh.keys.begin[i].second);
            EXPECT_EQ(a.mesh.keys.begin[i].value, b.mesh.keys.begin[i].value);
        }
        ExpectSameBytes(a.coefficients, b.coefficients);
        ExpectSameBytes(a.pointRecords, b.pointRecords);
        EXPECT_EQ(a.flag, b.flag);
    }
    // The flag byte ends the stream, unpadded.
    static constexpr size_t kTrailingPadding = 0;
    static constexpr bool kEndsUnaligned = true;
};

// The data objects' own forms, filled from the suite's pattern.
ORRERY_PATTERN_ROUND_TRIP(SharedDataObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ProtectedFlagsObject, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NamedContainerBase, kLabel);
ORRERY_PATTERN_ROUND_TRIP(NamedContainerClient, kLabel);

using StoredClasses = ::testing::Types<DrawOrderGroupRoundTrip, NamedContainerRoundTrip, ProbeSetRoundTrip,
                                       SharedDataObjectRoundTrip, ProtectedFlagsObjectRoundTrip, NamedContainerBaseRoundTrip,
                                       NamedContainerClientRoundTrip>;

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Serialize, TransferRoundTrip, StoredClasses);
}  // namespace orrery::testing

namespace orrery {
namespace {

template <class... Traits>
bool RunsTheSuite(const ClassRecord* record, ::testing::Types<Traits...>) {
    return ((Traits::Class() == record) || ...);
}

TEST(TransferRoundTripCoverage, EveryClassInTheClassTransferTableRunsTheSuite) {
    Serialize_Install();
    const std::vector<const ClassRecord*> records = ClassTransferTable_Records();
    EXPECT_FALSE(records.empty());
    for (const ClassRecord* record : records) {
        // The registry has no checked read; its write, read and write again
        // are byte-compared in its own test.
        if (record == TagLayerRegistry_Class()) continue;
        EXPECT_TRUE(RunsTheSuite(record, StoredClasses{}))
            << record->name << " is not instantiated in the suite";
    }
    Serialize_Uninstall();
}

}  // namespace
}  // namespace orrery

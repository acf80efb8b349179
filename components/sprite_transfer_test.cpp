/*
 * Stores sprites through the binary, schema and checked transfers, reads them back, and tests id
 * remapping, destruction and creation for scripts. Fill sets known values, Written turns a sprite
 * into bytes, and ExpectFilled checks a sprite read from them, so a value changed in Fill may have
 * to change in ExpectFilled too. The layout and bad-count tests count back from the end of the
 * bytes and rest on the list sizes and text lengths that Fill sets. SpriteRoundTrip builds on the
 * same Fill and hands the sprite to the shared round-trip suite.
 */
#include "components/sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/vertex_data_transfer.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/string_field_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

using namespace orrery::testing;

constexpr uint16_t kLabel = 42;

// Owns one placed sprite for the length of a scope. Do not copy a holder: the implicit copy would
// carry the same pointer, and both destructors would then destroy the one sprite.
struct SpriteHolder {
    SpriteHolder() : sprite(Sprite_Create(kLabel)) {}
    ~SpriteHolder() {
        // The sprite lives in labelled memory, so plain delete does not apply: the destructor runs
        // first, then the memory goes back under the label it was created with.
        sprite->~Sprite();
        MemoryLabel_Release(sprite, kLabel, __FILE__, __LINE__);
    }
    Sprite* operator->() { return sprite; }
    Sprite* sprite;
};

// Expects a freshly created sprite. Members such as offset and border get a value past their first
// element, so a transfer that moves just the start of the array is noticed.
void Fill(Sprite* s) {
    RefString_Assign(&s->name, "hero", 4, kLabel);
    const float rect[4] = {1, 2, 3, 4};
    std::memcpy(s->rect, rect, 16);
    s->offset[1] = 5;
    s->border[3] = 6;
    s->pixelsToUnits = 32.0f;
    s->pivot[0] = 0.5f;
    s->extrude = 2;
    s->isPolygon = 1;
    s->renderKey = {{7, 8, 9, 10}, -11};
    // The two texts differ in length, so a reader has to honour the stored length of the first to
    // find the second.
    StringArray_Resize(s->tagNames, 2);
    ShortString_Assign(s->tagNames[0], "a", 1);
    ShortString_Assign(s->tagNames[1], "bb", 2);
    // The second outline stays empty, which covers an inner count of zero. The first one gets the
    // points (0, 0), (1, -1) and (2, -2).
    LabeledArrayOfArrays_Resize(s->outlines, 2);
    for (int i = 0; i < 3; ++i) LabeledArray_PushBack(s->outlines[0], SpritePoint{float(i), float(-i)});
    SpriteBones_Resize(s->bones, 1);
    // Lengths 3 and 5 are not multiples of four, so the stored names take 1 and 3 bytes of
    // padding. The layout and bad-count tests have these sizes written into their offsets.
    ShortString_Assign(s->bones[0].name, "abc", 3);
    ShortString_Assign(s->bones[0].parentName, "defgh", 5);
    s->bones[0].position[2] = 12;
    s->bones[0].rotation[3] = 1;
    s->bones[0].length = 13;
    // A negative parent and, below, a colour with its top bit set show whether sign and high byte
    // survive the trip.
    s->bones[0].parentId = -1;
    s->bones[0].color = 0xFF00FF00u;
    s->renderData.texCoordScale = 0.25f;
}

// List counts are checked with ASSERT before the lists are indexed, since indexing a list that
// came back short would read past its end. A failed ASSERT returns from this function alone; the
// calling test carries on with its next line.
void ExpectFilled(Sprite* s) {
    EXPECT_STREQ(RefString_CStr(&s->name), "hero");
    EXPECT_EQ(s->rect[3], 4.0f);
    EXPECT_EQ(s->offset[1], 5.0f);
    EXPECT_EQ(s->border[3], 6.0f);
    EXPECT_EQ(s->pixelsToUnits, 32.0f);
    EXPECT_EQ(s->pivot[0], 0.5f);
    EXPECT_EQ(s->extrude, 2u);
    EXPECT_EQ(s->isPolygon, 1);
    EXPECT_EQ(s->renderKey.keyId[3], 10u);
    EXPECT_EQ(s->renderKey.keyIndex, -11);
    ASSERT_EQ(s->tagNames.count, 2u);
    EXPECT_STREQ(ShortString_CStr(s->tagNames[1]), "bb");
    ASSERT_EQ(s->outlines.count, 2u);
    ASSERT_EQ(s->outlines[0].count, 3u);
    // Point i was filled as (i, -i), so the third point has y = -2.
    EXPECT_EQ(s->outlines[0][2].y, -2.0f);
    EXPECT_EQ(s->outlines[1].count, 0u);
    ASSERT_EQ(s->bones.count, 1u);
    EXPECT_STREQ(ShortString_CStr(s->bones[0].parentName), "defgh");
    EXPECT_EQ(s->bones[0].position[2], 12.0f);
    EXPECT_EQ(s->bones[0].rotation[3], 1.0f);
    EXPECT_EQ(s->bones[0].parentId, -1);
    EXPECT_EQ(s->bones[0].color, 0xFF00FF00u);
    EXPECT_EQ(s->renderData.texCoordScale, 0.25f);
}

// Runs the plain binary write into a fixture of its own and returns the bytes, so the result stays
// usable after the fixture is gone.
std::vector<uint8_t> Written(Sprite* s) {
    WriterFixture w;
    Sprite_BinaryWrite(s, &w.writer);
    return w.Bytes();
}

// Copies the value out instead of casting the pointer, because an offset into the bytes need not
// be aligned for T. There is no bounds check: offset + sizeof(T) must not exceed the size of the
// vector.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// Reads the same bytes three times, each time into a new sprite. The stream flags may change
// geometryDirty but none of the values that ExpectFilled looks at.
TEST(SpriteTransfer, BinaryRoundTripAndRebuildFlag) {
    SpriteHolder in;
    Fill(in.sprite);
    const std::vector<uint8_t> bytes = Written(in.sprite);
    struct Case {
        StreamFlags flags;
        uint8_t dirty;
    };
    // 0x4000 alone marks both geometryDirty entries. With bit 0 set as well, as in 0x4001, they
    // stay 0, as they do with no flags.
    for (const Case& c : {Case{0, 0}, Case{0x4000, 1}, Case{0x4001, 0}}) {
        ReaderFixture r(bytes, 8, c.flags);
        SpriteHolder out;
        Sprite_BinaryRead(out.sprite, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        // Ending exactly at the size of the data proves that the read consumes what the write
        // produced, with nothing left over.
        EXPECT_EQ(static_cast<size_t>(r.Position()), bytes.size());
        ExpectFilled(out.sprite);
        EXPECT_EQ(out->geometryDirty[0], c.dirty);
        EXPECT_EQ(out->geometryDirty[1], c.dirty);
    }
}

// Offsets are measured from the end of the stream, so members stored ahead of the outlines can
// change size without moving what is checked here.
TEST(SpriteTransfer, OutlinesAndBonesStoredLayout) {
    SpriteHolder in;
    Fill(in.sprite);
    const std::vector<uint8_t> bytes = Written(in.sprite);
    // The tail: outlines, bones, then an empty reference list.
    const size_t bonesSize = 4 + (4 + 3 + 1) + (4 + 5 + 3) + 12 + 16 + 4 + 4 + 4;
    // The outlines take 36 bytes: the outer count, then a count with three points of 8 bytes, then
    // the count of the empty outline. The bones above take 64: the count, two padded names of 8
    // and 12 bytes, and 40 bytes of plain values. With the 4 bytes of the last list, start lies
    // 104 bytes before the end.
    const size_t outlinesSize = 4 + (4 + 24) + 4;
    const size_t start = bytes.size() - 4 - bonesSize - outlinesSize;
    EXPECT_EQ(At<int32_t>(bytes, start), 2);
    EXPECT_EQ(At<int32_t>(bytes, start + 4), 3);
    // The points begin at start + 8, after the outer and the inner count. Two points of 8 bytes
    // precede the third, whose x is 2.
    EXPECT_EQ(At<float>(bytes, start + 8 + 16), 2.0f);
    // 4 bytes of outer count and 28 of the first outline put the second outline's count at 32.
    EXPECT_EQ(At<int32_t>(bytes, start + 32), 0);
    const size_t bones = start + outlinesSize;
    EXPECT_EQ(At<int32_t>(bytes, bones), 1);
    // The bone's name starts with its length at +4 and its characters at +8. One byte of padding
    // follows, which puts the parent name's length at +12.
    EXPECT_EQ(At<int32_t>(bytes, bones + 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + bones + 8), 3), "abc");
    EXPECT_EQ(At<int32_t>(bytes, bones + 12), 5);
    // The parent name's 5 characters start at +16 and are padded to +24, where the position
    // begins; z is 8 bytes into it.
    EXPECT_EQ(At<float>(bytes, bones + 24 + 8), 12.0f);  // position z
    EXPECT_EQ(At<int32_t>(bytes, bytes.size() - 4), 0);
}

// Stores a sprite that Fill never touched, so the stream carries the values set at creation, an
// empty name and empty lists.
TEST(SpriteTransfer, FreshSpriteKeepsItsDefaults) {
    SpriteHolder in;
    ReaderFixture r(Written(in.sprite));
    SpriteHolder out;
    // Moves the target away from its own default first; otherwise a read that skipped the field
    // would still leave 100 and pass.
    out->pixelsToUnits = 1.0f;
    Sprite_BinaryRead(out.sprite, &r.reader);
    EXPECT_EQ(out->pixelsToUnits, 100.0f);
    EXPECT_STREQ(RefString_CStr(&out->name), "");
    // Reading into the list has to leave its memory label as creation set it, since later growth
    // and release go by the label.
    EXPECT_EQ(out->outlines.label, kSpriteListLabel);
}

// Builds the sprite's schema in two ways and compares them, then lets the tree from
// Sprite_SchemaEntry steer a checked read of bytes from the plain binary write. This ties the
// schema to the real stored order: a field missing from either side would put the read out of
// step.
TEST(SpriteTransfer, SchemaEntryAndCheckedEntryRoundTrip) {
    SpriteHolder in;
    Fill(in.sprite);
    SchemaTree body;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &body, 0);
    Stream_BeginNode(&sw, "body", "Sprite", in.sprite, 0);
    Sprite_SchemaTransfer(in.sprite, &sw);
    Stream_EndNode(&sw);
    SchemaTree tree;
    // The writer is opened again on a second tree. Its first node has been closed by then, so
    // nothing from the body tree is still open.
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Sprite_SchemaEntry(in.sprite, &sw);
    EXPECT_EQ(tree.nodes.count, body.nodes.count);  // the object node stands where "body" stood
    // Node 0 is the object itself, and the first field hangs directly below it at depth 1.
    EXPECT_EQ(tree.nodes[1].depth, 1);

    const std::vector<uint8_t> bytes = Written(in.sprite);
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    // The rebuild flags must have the same effect here as in the plain read, which the
    // geometryDirty check at the end confirms.
    CheckedFieldReader_Open(&r, &source, &tree, kSpriteRebuildStreamFlags);
    SpriteHolder out;
    Sprite_CheckedEntry(out.sprite, &r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    ExpectFilled(out.sprite);
    EXPECT_EQ(out->geometryDirty[0], 1);
}

// The tree describes another object, so the checked entry finds no node for a sprite. It has to
// return without changing the sprite and without leaving a frame open, even though the source
// holds no bytes at all.
TEST(SpriteTransfer, CheckedEntryWithoutTheObjectNodeLeavesTheSprite) {
    SpriteHolder in;
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Other", "Texture", nullptr, 0);
    Stream_EndNode(&sw);
    std::vector<uint8_t> bytes;
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    // 3 is not the creation default of 100, so both a reset and a read would be noticed.
    in->pixelsToUnits = 3.0f;
    Sprite_CheckedEntry(in.sprite, &r);
    EXPECT_EQ(in->pixelsToUnits, 3.0f);
    EXPECT_TRUE(r.frames.empty());
}

// Two kinds of damaged input must end in the reader's failed state: streams cut short, and a
// stored count far larger than the data behind it.
TEST(SpriteTransfer, BadCountsFailWithoutReading) {
    SpriteHolder in;
    Fill(in.sprite);
    const std::vector<uint8_t> bytes = Written(in.sprite);
    // The step of 13 moves the cut through the positions within a four-byte word: 1, 14, 27 and 40
    // leave remainders 1, 2, 3 and 0. Cuts thus fall inside values as well as between them.
    for (size_t cut = 1; cut < bytes.size(); cut += 13) {
        ReaderFixture r(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        SpriteHolder out;
        Sprite_BinaryRead(out.sprite, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << cut;
    }
    // A huge inner outline count.
    std::vector<uint8_t> bad = bytes;
    const size_t bonesSize = 4 + 8 + 12 + 12 + 16 + 12;
    // Steps back over the last list, the 64 bytes of bones and the 36 of outlines, then forward
    // over the outer count, to the first outline's own count.
    const size_t innerCount = bytes.size() - 4 - bonesSize - (4 + 28 + 4) + 4;
    // Sets the highest byte of the little-endian count, so 3 becomes 0x7F000003, about 2.1 billion
    // points. It is still positive as a signed number, so a test for negative counts would not
    // stop it.
    bad[innerCount + 3] = 0x7F;
    ReaderFixture r(bad);
    SpriteHolder out;
    Sprite_BinaryRead(out.sprite, &r.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
}

// Stands in for the real id lookup: it notes the ids in the order the transfer presents them and
// answers with id + 100, so a remapped value can be told from the one it replaced.
class Remapper : public InstanceIdRemapper {
public:
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t) override {
        seen.push_back(id);
        *scratch = id + 100;
        // The result is handed back through the caller's scratch, which avoids returning a pointer
        // to a local.
        return scratch;
    }
    std::vector<int32_t> seen;
};

// Numbers the references 1 to 7 in the order the transfer must visit them, so the recorded list
// shows a swapped, skipped or repeated reference at once.
TEST(SpriteTransfer, RemapOrderAndFlagsOfTheGeometryMember) {
    SpriteHolder s;
    s->atlasRef = 1;
    s->renderData.mainTexture = 2;
    s->renderData.secondTexture = 3;
    TransferArray_Resize(s->renderData.namedReferences, 2);
    s->renderData.namedReferences[0].reference = 4;
    s->renderData.namedReferences[1].reference = 5;
    LabeledArray_PushBack(s->extraRefs, 6);
    LabeledArray_PushBack(s->extraRefs, 7);
    Remapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    // With writeBack set, the answers land in the fields themselves: 7 becomes 107 in extraRefs
    // and 4 becomes 104 in the first named reference.
    context.writeBack = 1;
    Sprite_RemapTransfer(s.sprite, &context);
    EXPECT_EQ(remapper.seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s->extraRefs[1], 107);
    EXPECT_EQ(s->renderData.namedReferences[0].reference, 104);
    // Flags 1 were pushed once and popped.
    EXPECT_EQ(context.flagsStack.count, 0u);
    // Popping lowers count but leaves the storage, so data[0] still shows which flags were pushed.
    // Capacity is asserted first because count is 0 and cannot vouch for the element.
    ASSERT_GE(context.flagsStack.Capacity(), 1u);
    EXPECT_EQ(context.flagsStack.data[0], 1u);
    EXPECT_EQ(context.touched, 1);
}

// Notes its id in a shared log when told that a sprite is destroyed, which makes the order of
// notification visible. The log must outlive the listener.
class Listener : public SpriteListener {
public:
    Listener(std::vector<int>* log, int id) : log_(log), id_(id) {}
    void OnSpriteDestroyed(Sprite*) override { log_->push_back(id_); }

private:
    std::vector<int>* log_;
    int id_;
};

// Checks that Sprite_Destroy tells the listeners in the order they were attached, unlinks their
// nodes, and puts the sprite's slot on the table's free list.
TEST(Sprite, DestroyNotifiesThenDetachesAndReturnsTheSlot) {
    SpriteSlotTable* table = SpriteSlotTable_Get();
    LabeledArray_PushBack(table->entries, 0u);
    // This must become entry 1, the slot the sprite claims below, so the table has to be empty
    // when the test starts.
    LabeledArray_PushBack(table->entries, 0xAB000000u | 5u);
    table->freeHead = 9;
    std::vector<int> log;
    Listener a(&log, 1), b(&log, 2);
    // The nodes belong to the caller and the sprite merely links them, so they are declared
    // outside the block in which the sprite lives.
    SpriteListenerNode na, nb;
    {
        SpriteHolder s;
        SpriteListener_Attach(s.sprite, &na, &a);
        SpriteListener_Attach(s.sprite, &nb, &b);
        s->slotHandle = 1;
        Sprite_Destroy(s.sprite);
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
        EXPECT_EQ(na.next, nullptr);
        EXPECT_EQ(nb.prev, nullptr);
        // The list is circular through its head: a head pointing at itself means that no listener
        // is left.
        EXPECT_EQ(s->listeners.next, &s->listeners);
        EXPECT_EQ(s->slotHandle, 0u);
        EXPECT_EQ(s->renderData.meshBlock, nullptr);
    }
    EXPECT_EQ(log.size(), 2u);  // the destructor found nothing more to notify
    // The freed entry keeps its top byte 0xAB, while the low bits change from 5 to the former free
    // head, 9. The head then points to entry 1, so freed slots form a chain through the entries.
    EXPECT_EQ(table->entries[1], 0xAB000009u);
    EXPECT_EQ(table->freeHead, 1u);
    // The table is shared by the whole process, so the entries pushed above are dropped before
    // another test can meet them.
    LabeledArray_FreeAndReset(table->entries);
}

// Needs the identity tables set up first, because creation registers the sprite under a generated
// id. Such ids are negative.
TEST(Sprite, CreatedForScriptsIsRegisteredUnderANewId) {
    IdentityTables_Init();
    Sprite* sprite = Sprite_CreateForScripts(kSpriteListLabel);
    EXPECT_LT(sprite->instanceId, 0);
    const int32_t id = sprite->instanceId;
    EXPECT_EQ(ResolveInstanceId(&id), sprite);
    EXPECT_EQ(Object_Label(sprite), kSpriteListLabel);
    EXPECT_EQ(sprite->pixelsToUnits, kSpriteDefaultPixelsToUnits);
    // The registration goes before the object does; otherwise the id would still resolve to
    // released memory.
    Object_UnregisterInstance(sprite);
    Sprite_Destroy(sprite);
    sprite->~Sprite();
    MemoryLabel_Release(sprite, kSpriteListLabel, __FILE__, __LINE__);
}

// The round-trip suite over the sprite: Fill above, every reference and the
// render data's values and geometry besides.
struct SpriteRoundTrip : RoundTripTransfers<Sprite_SchemaEntry, Sprite_CheckedEntry, Sprite_BinaryReadEntry,
                                            Sprite_BinaryWriteEntry, Sprite_RemapTransfer> {
    using Object = Sprite;
    // Destroy below must release under the same label that is passed here.
    static Object* Create() { return Sprite_Create(kLabel); }
    static void Destroy(Object* s) { RoundTripPlacedObject<Sprite, kLabel>::Destroy(s); }
    static void Fill(Object& s) {
        // Qualified, because the unqualified name would find this member function and not the free
        // one.
        orrery::Fill(&s);
        s.border[0] = 1.5f;
        s.pivot[1] = 0.25f;
        // The references from here down use the distinct ids -21 to -27, so two that change places
        // do not compare equal.
        s.atlasRef = -21;
        LabeledArray_PushBack(s.extraRefs, -22);
        LabeledArray_PushBack(s.extraRefs, -23);
        SpriteDrawData& d = s.renderData;
        d.mainTexture = -24;
        d.secondTexture = -25;
        TransferArray_Resize(d.namedReferences, 2);
        d.namedReferences[0].reference = -26;
        ShortString_Assign(d.namedReferences[0].name, "mask", 4);
        d.namedReferences[1].reference = -27;
        SharedVertexData* g = d.meshBlock;
        SharedVertexData_ResizeVertices(g, 2);
        // The loops follow the byte counts that the resize calls produced, not sizes assumed here.
        // The pattern counts up from 1, and the index bytes count up from 0xB0, so bytes moved
        // between the two buffers stand out.
        for (uint64_t i = 0; i < g->vertexBytes.count; ++i) g->vertexBytes[i] = static_cast<uint8_t>(i + 1);
        // Despite its name, this call sizes the index buffer, here for three indices.
        FloatPairArray_Resize(g, 3);
        for (uint64_t i = 0; i < g->indexBuffer.bytes.count; ++i) g->indexBuffer.bytes[i] = uint8_t(0xB0 + i);
        TransferArray_Resize(g->subMeshes, 1);
        g->subMeshes[0] = {{0, 0}, {1, 2, 3}, {4, 5, 6}, 1, 2, 3, 4, 5, 6};
        TransferArray_Resize(g->matrices, 1);
        // The elements run from 0.5 to 15.5 without repeats, so a transposed or shifted matrix is
        // seen.
        for (int i = 0; i < 16; ++i) g->matrices[0].m[i] = static_cast<float>(i) + 0.5f;
        const float pixelRect[4] = {1, 2, 3, 4};
        std::memcpy(d.pixelRect, pixelRect, sizeof pixelRect);
        d.rectOffset[0] = d.rectOffset[1] = 5;
        d.secondaryOffset[0] = d.secondaryOffset[1] = 6;
        d.renderFlags = 0x44;
        for (float& v : d.texCoordMapping) v = 7;
    }
    // Compares raw bytes, so T must hold neither pointers nor padding with stray contents. The
    // counts are asserted first to keep the loop from reading past the shorter array.
    template <class T>
    static void ExpectSameArray(const LabeledArray<T>& a, const LabeledArray<T>& b) {
        ASSERT_EQ(a.count, b.count);
        for (uint64_t i = 0; i < a.count; ++i)
            EXPECT_EQ(std::memcmp(&a.data[i], &b.data[i], sizeof(T)), 0) << i;
    }
    static void ExpectSameText(const ShortString& a, const ShortString& b) {
        EXPECT_STREQ(ShortString_CStr(a), ShortString_CStr(b));
    }
    // Checks what Fill sets, in groups: plain members together, texts by their characters, lists
    // by count and then by element. Both sprites need a mesh block, as it is read without a null
    // check.
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_STREQ(RefString_CStr(&a.name), RefString_CStr(&b.name));
        ExpectSameMembers(a, b, &Object::rect, &Object::offset, &Object::border, &Object::pixelsToUnits,
                          &Object::pivot, &Object::extrude, &Object::isPolygon, &Object::renderKey);
        ASSERT_EQ(a.tagNames.count, b.tagNames.count);
        for (uint64_t i = 0; i < a.tagNames.count; ++i) ExpectSameText(a.tagNames[i], b.tagNames[i]);
        EXPECT_EQ(a.atlasRef, b.atlasRef);
        const SpriteDrawData& x = a.renderData;
        const SpriteDrawData& y = b.renderData;
        ExpectSameMembers(x, y, &SpriteDrawData::mainTexture, &SpriteDrawData::secondTexture);
        ASSERT_EQ(x.namedReferences.count, y.namedReferences.count);
        for (uint64_t i = 0; i < x.namedReferences.count; ++i) {
            EXPECT_EQ(x.namedReferences[i].reference, y.namedReferences[i].reference);
            ExpectSameText(x.namedReferences[i].name, y.namedReferences[i].name);
        }
        const SharedVertexData* g = x.meshBlock;
        const SharedVertexData* h = y.meshBlock;
        EXPECT_EQ(g->vertexCount, h->vertexCount);
        ExpectSameArray(g->vertexBytes, h->vertexBytes);
        ExpectSameArray(g->indexBuffer.bytes, h->indexBuffer.bytes);
        ExpectSameArray(g->subMeshes, h->subMeshes);
        ExpectSameArray(g->matrices, h->matrices);
        ExpectSameMembers(x, y, &SpriteDrawData::pixelRect, &SpriteDrawData::rectOffset,
                          &SpriteDrawData::secondaryOffset, &SpriteDrawData::renderFlags,
                          &SpriteDrawData::texCoordMapping, &SpriteDrawData::texCoordScale);
        ASSERT_EQ(a.outlines.count, b.outlines.count);
        for (uint64_t i = 0; i < a.outlines.count; ++i) ExpectSameArray(a.outlines[i], b.outlines[i]);
        ASSERT_EQ(a.bones.count, b.bones.count);
        // Bones are compared by member and not by bytes, since they contain texts.
        for (uint64_t i = 0; i < a.bones.count; ++i) {
            const SpriteBone& p = a.bones[i];
            const SpriteBone& q = b.bones[i];
            ExpectSameText(p.name, q.name);
            ExpectSameText(p.parentName, q.parentName);
            ExpectSameMembers(p, q, &SpriteBone::position, &SpriteBone::rotation, &SpriteBone::length,
                              &SpriteBone::parentId, &SpriteBone::color);
        }
        ExpectSameArray(a.extraRefs, b.extraRefs);
    }
    static constexpr size_t kTrailingPadding = 0;  // the reference list ends it
};

}  // namespace

namespace testing {
// The leading colons matter: inside this namespace a bare testing would mean orrery::testing,
// which is not where GoogleTest keeps Types.
INSTANTIATE_TYPED_TEST_SUITE_P(Sprite, TransferRoundTrip, ::testing::Types<SpriteRoundTrip>);
}  // namespace testing
}  // namespace orrery

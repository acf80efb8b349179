// The one transfer of Sprite with its back ends (the reference remap among
// them) and class-level entries, and the stored forms of outlines and bones.
#include <cstring>

#include "components/sprite.h"
#include "gfx/render_settings_asset.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/class_transfer_entries.h"
#include "serialize/classes/sprite_key_transfer.h"
#include "serialize/transfer/string_field_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

// Its address, not its value, is the template argument of SpriteEntries below, so the variable
// needs static storage and cannot be a local.
const char* g_spriteTypeName = "Sprite";

namespace {

constexpr const char* kRotationTypeName = "Rotation";
constexpr const char* kBoneTypeName = "SpriteBone";
constexpr uint32_t kNameNodeFlags = 0x80001;

// Adapts the render data read to the callback form of CheckedFieldReader_ReadNamedStruct, which
// passes an untyped pointer first. The value must really point to a SpriteDrawData.
void RenderData_CheckedRead(void* value, CheckedFieldReader* r) {
    SpriteRenderData_CheckedRead(static_cast<SpriteDrawData*>(value), r);
}

// The nodes describe the type of a point, so a zeroed one serves and an empty list yields the same
// schema as a full one.
void PointElementNodes(SchemaTreeWriter* w) {
    const SpritePoint scratch{};
    SchemaTree_Struct2x4Nodes(w, &scratch, kSchemaArrayDataName, 0);
}

// Describes one outline as an element of the outer list: an array nested under the outer array's
// data name, whose own elements are points.
void PointList_SchemaNodes(SchemaTreeWriter* w) {
    SchemaTree_ArrayField(w, kSchemaArrayDataName, schema_type::kVector, nullptr, PointElementNodes, 0);
}

// Reads the points as one run of raw bytes, so the memory layout of SpritePoint has to equal the
// stored one. Storage grows only when the new count exceeds the capacity; a count of 0 empties the
// list and keeps its storage. The second callback fetches the data pointer after the first has
// run, because growing may move it.
void PointList_BinaryRead(LabeledArray<SpritePoint>* points, BinaryStreamReader* r) {
    BinaryStreamReader_ReadPlainArray<SpritePoint>(
        r,
        [&](size_t m) {
            if (m > points->Capacity()) LabeledArray_SetCapacity(*points, m);
            points->count = m;
        },
        [&] { return points->data; });
}

void PointList_BinaryWrite(const LabeledArray<SpritePoint>& points, BinaryStreamWriter* w) {
    // Writes the raw form that PointList_BinaryRead takes back; the two must change together.
    BinaryStreamWriter_WritePlainArray<SpritePoint>(w,
                                                    std::span<const SpritePoint>(points.data, points.count));
}

// The element the outer array opened is itself an array field.
void PointList_CheckedRead(LabeledArray<SpritePoint>* points, CheckedFieldReader* r) {
    // Goes point by point, unlike the raw binary read, since the stored element may differ from
    // the current one. The address is worked out afresh for each index, after the resize.
    CheckedFieldReader_ReadArrayWith(
        r, kSchemaArrayFieldName, schema_type::kArray, value_type_name::kStruct2x4, 1,
        static_cast<int32_t>(points->count), [&](int32_t n) { TransferArray_Resize(*points, n); },
        [&](int32_t i) { return points->data + i; }, CheckedFieldReader_ReadStruct2x4);
}

// Compares the whole flag set instead of testing a bit, so a stream carrying further flags does
// not count. Sprite_Transfer asks this after its last field and then sets both geometryDirty
// bytes.
bool RebuildRequested(StreamFlags flags) { return flags == kSpriteRebuildStreamFlags; }

}  // namespace

// ---- pieces ----------------------------------------------------------------------

void RotationField_SchemaNodes(SchemaTreeWriter* w, const float* value, const char* name, uint32_t flags) {
    Stream_BeginNode(w, name, kRotationTypeName, value, flags);
    // Has to happen while the rotation node is still the current one, which means before its
    // members are added and the node is ended.
    SchemaTreeWriter_Current(w).flags |= 0x200000;
    for (const char* field : kStructFieldNames) SchemaTree_ValueNode(w, field, int32_t{0}, 0);
    Stream_EndNode(w);
}

// Finds the field by the same type name that RotationField_SchemaNodes writes; if one changes
// alone, the stored rotation no longer matches.
void RotationField_CheckedRead(CheckedFieldReader* r, float* value, const char* name) {
    CheckedFieldReader_ReadNamedStruct(r, name, kRotationTypeName, value, CheckedFieldReader_ReadStruct4x4);
}

// The name "outlines" is fixed here and again in the checked read, and the two must agree.
void SpriteOutlines_SchemaNodes(SchemaTreeWriter* w,
                                const LabeledArray<LabeledArray<SpritePoint>>* outlines) {
    SchemaTree_ArrayField(w, "outlines", schema_type::kVector, outlines, PointList_SchemaNodes, 0);
}

// An empty outline is stored as its 4-byte count alone, so 4 is the least an element can take.
void SpriteOutlines_BinaryRead(BinaryStreamReader* r, LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    BinaryStreamReader_ReadArrayWith(
        r, 4, [&](size_t n) { LabeledArrayOfArrays_Resize(outlines, n); },
        [&](size_t i) { return &outlines[i]; }, PointList_BinaryRead);
}

void SpriteOutlines_BinaryWrite(BinaryStreamWriter* w,
                                const LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    BinaryStreamWriter_WriteArrayWith<LabeledArray<SpritePoint>>(
        w, std::span<const LabeledArray<SpritePoint>>(outlines.data, outlines.count), PointList_BinaryWrite);
}

void SpriteOutlines_CheckedRead(CheckedFieldReader* r, LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    CheckedFieldReader_ReadArrayWith(
        r, "outlines", schema_type::kVector, schema_type::kVector, 1, static_cast<int32_t>(outlines.count),
        [&](int32_t n) { LabeledArrayOfArrays_Resize(outlines, n > 0 ? static_cast<uint64_t>(n) : 0); },
        [&](int32_t i) { return &outlines[i]; }, PointList_CheckedRead);
}

// ---- bones: one transfer per bone -----------------------------------------------

namespace {

// Gives With the four forms of one field, and each back end picks the one it needs. The array
// references keep the length of 4 in the type, so a shorter array does not compile.
struct RotationCodec {
    static void Schema(SchemaTreeWriter* w, const float (&v)[4], const char* name, uint32_t flags) {
        RotationField_SchemaNodes(w, v, name, flags);
    }
    static void Checked(CheckedFieldReader* r, float (*v)[4], const char* name) {
        RotationField_CheckedRead(r, *v, name);
    }
    static void Read(BinaryStreamReader* r, float (*v)[4]) { BinaryStreamReader_ReadInt32x4(r, *v); }
    static void Write(BinaryStreamWriter* w, const float (&v)[4]) { BinaryStreamWriter_WriteInt32x4(w, v); }
};

// The order of these calls is the stored order of a bone for every back end, so moving a line
// changes the binary layout. The strings are the stored names and need not equal the members:
// parentName is kept as "boneKey" and parentId as "parentIndex".
template <class T>
void SpriteBone_Transfer(SpriteBone& b, T& t) {
    t.template With<StringFieldCodec>("boneName", b.name);
    t.template With<StringFieldCodec>("boneKey", b.parentName);
    t.Field("position", b.position);
    t.template With<RotationCodec>("rotation", b.rotation);
    t.Field("length", b.length);
    t.Field("parentIndex", b.parentId);
    t.template With<Color32Codec>("color", b.color);
}

// A bone is at least two empty strings and 36 bytes of numbers.
const auto kBoneElement = MakeRecordElement<SpriteBone>(
    kBoneTypeName, 44, [](SpriteBone& b, auto& t) { SpriteBone_Transfer(b, t); });

// Lets the generic array transfer count, resize and reach bones without knowing the list type. It
// holds a reference, so a resize acts on the caller's list and the view must not outlive it.
struct BoneElements {
    LabeledArray<SpriteBone>& bones;
    size_t Count() const { return bones.count; }
    void Resize(size_t n) { SpriteBones_Resize(bones, static_cast<int64_t>(n)); }
    SpriteBone& At(size_t i) { return bones[i]; }
};

// Serves both the stand-alone bone entries and Sprite_Transfer, so bones have the same form inside
// and outside a sprite.
template <class T>
void SpriteBones_Transfer(LabeledArray<SpriteBone>& bones, T& t) {
    t.Array("bones", schema_type::kVector, BoneElements{bones}, kBoneElement);
}

}  // namespace

// The shared bone transfer takes a mutable reference because readers use it too, hence the cast.
// The bone is dereferenced, so it must not be null.
void SpriteBone_SchemaNodes(SchemaTreeWriter* w, const SpriteBone* bone) {
    SchemaTransfer t{w};
    kBoneElement.Field(t, *const_cast<SpriteBone*>(bone));
}
void SpriteBone_CheckedRead(SpriteBone* b, CheckedFieldReader* r) { kBoneElement.Direct(r, *b); }

// Limits the count at the top before narrowing: 0x80000000 would turn negative as a 32-bit value
// and becomes 0x7FFFFFFF instead. Negative counts are passed on as they are.
void SpriteBones_Resize(LabeledArray<SpriteBone>& bones, int64_t n) {
    TransferArray_Resize(bones, static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n));
}

void SpriteBones_BinaryRead(BinaryStreamReader* r, LabeledArray<SpriteBone>& bones) {
    BinaryReadTransfer t{r};
    SpriteBones_Transfer(bones, t);
}
// The const is cast away only to fit the transfer that reading and writing share.
void SpriteBones_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<SpriteBone>& bones) {
    BinaryWriteTransfer t{w};
    SpriteBones_Transfer(const_cast<LabeledArray<SpriteBone>&>(bones), t);
}
void SpriteBones_CheckedRead(CheckedFieldReader* r, LabeledArray<SpriteBone>& bones) {
    CheckedReadTransfer t{r};
    SpriteBones_Transfer(bones, t);
}

// ---- the sprite's one transfer ------------------------------------------------------
// Its pieces with forms of their own (the name, the key, the string and
// reference lists, the outlines, the render data) are codecs over their
// transfers.

namespace {

// Reorders the arguments of the string array functions into the form With expects.
struct StringListCodec {
    using V = LabeledArray<ShortString>;
    static void Schema(SchemaTreeWriter* w, const V& v, const char* name, uint32_t flags) {
        StringArray_SchemaNodes(w, &v, name, flags);
    }
    static void Checked(CheckedFieldReader* r, V* v, const char* name) {
        StringArray_CheckedRead(r, name, *v);
    }
    static void Read(BinaryStreamReader* r, V* v) { StringArray_BinaryRead(r, *v); }
    static void Write(BinaryStreamWriter* w, const V& v) { StringArray_BinaryWrite(w, v); }
};

// The field name given to With is ignored, because the outline functions have it built in.
// Renaming the field in Sprite_Transfer alone would therefore change nothing.
struct OutlinesCodec {
    using V = LabeledArray<LabeledArray<SpritePoint>>;
    static void Schema(SchemaTreeWriter* w, const V& v, const char*, uint32_t) {
        SpriteOutlines_SchemaNodes(w, &v);
    }
    static void Checked(CheckedFieldReader* r, V* v, const char*) { SpriteOutlines_CheckedRead(r, *v); }
    static void Read(BinaryStreamReader* r, V* v) { SpriteOutlines_BinaryRead(r, *v); }
    static void Write(BinaryStreamWriter* w, const V& v) { SpriteOutlines_BinaryWrite(w, v); }
};

// The render data's body under the sprite's "renderData" record.
struct RenderDataCodec {
    // The render data transfer adds to whichever node is open, so its node is begun and ended
    // here. The flags argument is not used; the node gets 0.
    static void Schema(SchemaTreeWriter* w, const SpriteDrawData& v, const char* name, uint32_t) {
        Stream_BeginNode(w, name, kSpriteRenderDataTypeName, &v, 0);
        SpriteRenderData_SchemaTree(const_cast<SpriteDrawData*>(&v), w);
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, SpriteDrawData* v, const char* name) {
        CheckedFieldReader_ReadNamedStruct(r, name, kSpriteRenderDataTypeName, v, RenderData_CheckedRead);
    }
    static void Read(BinaryStreamReader* r, SpriteDrawData* v) { SpriteRenderData_BinaryRead(v, r); }
    // This cast matters: the write may replace a shared geometry block with a private copy, so a
    // sprite passed as const can still have its meshBlock changed.
    static void Write(BinaryStreamWriter* w, const SpriteDrawData& v) {
        SpriteRenderData_BinaryWrite(const_cast<SpriteDrawData*>(&v), w);
    }
    // The render data holds references of its own and nested JSON members, so this codec also has
    // a remap and a JSON form, which the other codecs here lack.
    static void Remap(RemapContext* c, SpriteDrawData* v) { SpriteRenderData_Remap(v, c); }
    static void Fields(SpriteDrawData& v, JsonWriteTransfer& t) { SpriteRenderData_JsonWrite(&v, t); }
};

}  // namespace

// One list of fields drives schema, checked read, binary read and write, remap and JSON, which
// keeps them in step. The order is the binary layout, and the Align calls are part of it: moving,
// adding or dropping a line changes how stored sprites are read.
template <class T>
void Sprite_Transfer(Sprite& s, T& t) {
    t.template With<RefStringFieldCodec>("name", s.name, kNameNodeFlags);
    t.template FieldOf<ValueKind::Struct4x4V2>("rect", s.rect);
    t.Field("offset", s.offset);
    t.Field("border", s.border);
    t.Field("pixelsToUnits", s.pixelsToUnits);
    t.Field("pivot", s.pivot);
    t.Field("extrude", s.extrude);
    t.Bool("isPolygon", s.isPolygon);
    // The flag before it leaves the stream off a 4-byte boundary, and the key that follows has to
    // start on one.
    t.Align();
    t.template With<SpriteKeyCodec>("renderKey", s.renderKey);
    t.template With<StringListCodec>("tagNames", s.tagNames);
    // The kind is spelled out so that the value is handled as an object reference, which the remap
    // must see, and not by its C++ type alone.
    t.template FieldOf<ValueKind::ObjectRef>("atlasRef", s.atlasRef);
    t.Align();
    t.template With<RenderDataCodec>("renderData", s.renderData);
    t.Align();
    t.template With<OutlinesCodec>("outlines", s.outlines);
    // Bones need no codec, since their transfer is itself written against T and runs directly on
    // the same back end.
    SpriteBones_Transfer(s.bones, t);
    t.template With<ObjectRefVectorCodec>("extraRefs", s.extraRefs);
    // Readers asked to rebuild mark the geometry for it.
    if constexpr (T::kReads)
        if (RebuildRequested(t.Flags())) s.geometryDirty[0] = s.geometryDirty[1] = 1;
}

// This and the next three functions each wrap a stream in its back end and run the same field
// list. They are plain functions so that SpriteEntries can take them as template arguments.
void Sprite_SchemaTransfer(Sprite* s, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    Sprite_Transfer(*s, t);
}
void Sprite_BinaryRead(Sprite* s, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    Sprite_Transfer(*s, t);
}
void Sprite_BinaryWrite(Sprite* s, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    Sprite_Transfer(*s, t);
}
void Sprite_CheckedRead(Sprite* s, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    Sprite_Transfer(*s, t);
}

// The remap visits the same fields as the other back ends, so a reference added to Sprite_Transfer
// is remapped without further code.
void Sprite_RemapTransfer(Sprite* s, RemapContext* context) { RemapTransfer_Run<Sprite, Sprite_Transfer>(s, context); }

// ---- class-level entries ---------------------------------------------------------

using SpriteEntries = ClassTransferEntries<Sprite, &g_spriteTypeName, Sprite_SchemaTransfer,
                                           Sprite_CheckedRead, Sprite_BinaryRead, Sprite_BinaryWrite>;

// The class-level entries go through SpriteEntries, which is given the type name along with the
// four plain transfers; a caller that wants the bare fields uses the plain ones.
void Sprite_SchemaEntry(Sprite* s, SchemaTreeWriter* w) { SpriteEntries::Schema(s, w); }
void Sprite_CheckedEntry(Sprite* s, CheckedFieldReader* r) { SpriteEntries::Checked(s, r); }
void Sprite_BinaryReadEntry(Sprite* s, BinaryStreamReader* r) { SpriteEntries::BinaryRead(s, r); }
void Sprite_BinaryWriteEntry(Sprite* s, BinaryStreamWriter* w) { SpriteEntries::BinaryWrite(s, w); }

// Takes a back end that the caller has already set up, where the entries for the other streams
// build their own.
void Sprite_JsonWrite(Sprite& object, JsonWriteTransfer& t) { Sprite_Transfer(object, t); }

}  // namespace orrery

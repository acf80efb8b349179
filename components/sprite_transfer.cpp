// The four transfer bodies of Sprite, its reference remap and class-level
// entries, and the stored forms of outlines and bones.
#include <cstring>

#include "components/sprite.h"
#include "gfx/render_settings_asset.h"
#include "render/light_value_transfers.h"
#include "serialize/class_transfer_entries.h"
#include "serialize/sprite_key_transfer.h"
#include "serialize/string_field_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {

const char* g_SpriteTypeName = "Sprite";

namespace {

constexpr const char* kRotationTypeName = "Rotation";
constexpr const char* kBoneTypeName = "SpriteBone";
constexpr uint32_t kNameNodeFlags = 0x80001;

void BoolNode(SchemaTreeWriter* w, const char* name) {
    SchemaTree_ValueNode(w, name, false, 0);
    Stream_MarkAligned(w);
}

void ReadBool(CheckedFieldReader* r, const char* name, uint8_t* field) {
    value_transfer_detail::ReadNamed(r, field, name, schema_type::kBool, 0, CheckedFieldReader_ReadDirect1);
}

void RenderData_CheckedRead(void* value, CheckedFieldReader* r) {
    SpriteRenderData_CheckedRead(static_cast<SpriteRenderData*>(value), r);
}

void PointElementNodes(SchemaTreeWriter* w) {
    const SpritePoint scratch{};
    SchemaTree_Struct2x4Nodes(w, &scratch, kSchemaArrayDataName, 0);
}

void PointList_SchemaNodes(SchemaTreeWriter* w) {
    SchemaTree_ArrayField(w, kSchemaArrayDataName, schema_type::kVector, nullptr, PointElementNodes, 0);
}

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
    BinaryStreamWriter_WritePlainArray<SpritePoint>(w, std::span<const SpritePoint>(points.data, points.count));
}

// The element the outer array opened is itself an array field.
void PointList_CheckedRead(LabeledArray<SpritePoint>* points, CheckedFieldReader* r) {
    CheckedFieldReader_ReadArrayWith(
        r, kSchemaArrayFieldName, schema_type::kArray, value_type_name::kStruct2x4, 1,
        static_cast<int32_t>(points->count), [&](int32_t n) { TransferArray_Resize(*points, n); },
        [&](int32_t i) { return points->data + i; }, CheckedFieldReader_ReadStruct2x4);
}

void Bone_BinaryRead(SpriteBone* b, BinaryStreamReader* r) {
    BinaryStreamReader_ReadString(r, b->name);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadString(r, b->parentName);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadInt32x3(r, b->position);
    BinaryStreamReader_ReadInt32x4(r, b->rotation);
    BinaryStreamReader_Read(r, &b->length);
    BinaryStreamReader_Read(r, &b->parentId);
    BinaryStreamReader_Read(r, &b->color);
}

void Bone_BinaryWrite(const SpriteBone& b, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteString(w, b.name);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteString(w, b.parentName);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteInt32x3(w, b.position);
    BinaryStreamWriter_WriteInt32x4(w, b.rotation);
    BinaryStreamWriter_Write(w, b.length);
    BinaryStreamWriter_Write(w, b.parentId);
    BinaryStreamWriter_Write(w, b.color);
}

bool RebuildRequested(StreamFlags flags) { return flags == kSpriteRebuildStreamFlags; }

}  // namespace

// ---- pieces ----------------------------------------------------------------------

void RotationField_SchemaNodes(SchemaTreeWriter* w, const float* value, const char* name, uint32_t flags) {
    Stream_BeginNode(w, name, kRotationTypeName, value, flags);
    SchemaTreeWriter_Current(w).flags |= 0x200000;
    for (const char* field : kStructFieldNames) SchemaTree_ValueNode(w, field, int32_t{0}, 0);
    Stream_EndNode(w);
}

void RotationField_CheckedRead(CheckedFieldReader* r, float* value, const char* name) {
    CheckedFieldReader_ReadNamedStruct(r, name, kRotationTypeName, value, CheckedFieldReader_ReadStruct4x4);
}

void SpriteOutlines_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<LabeledArray<SpritePoint>>* outlines) {
    SchemaTree_ArrayField(w, "outlines", schema_type::kVector, outlines, PointList_SchemaNodes, 0);
}

void SpriteOutlines_BinaryRead(BinaryStreamReader* r, LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    BinaryStreamReader_ReadArrayWith(
        r, 4, [&](size_t n) { LabeledArrayOfArrays_Resize(outlines, n); }, [&](size_t i) { return &outlines[i]; },
        PointList_BinaryRead);
}

void SpriteOutlines_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    BinaryStreamWriter_WriteArrayWith<LabeledArray<SpritePoint>>(
        w, std::span<const LabeledArray<SpritePoint>>(outlines.data, outlines.count), PointList_BinaryWrite);
}

void SpriteOutlines_CheckedRead(CheckedFieldReader* r, LabeledArray<LabeledArray<SpritePoint>>& outlines) {
    CheckedFieldReader_ReadArrayWith(
        r, "outlines", schema_type::kVector, schema_type::kVector, 1, static_cast<int32_t>(outlines.count),
        [&](int32_t n) { LabeledArrayOfArrays_Resize(outlines, n > 0 ? static_cast<uint64_t>(n) : 0); },
        [&](int32_t i) { return &outlines[i]; }, PointList_CheckedRead);
}

void SpriteBone_SchemaNodes(SchemaTreeWriter* w, const SpriteBone* bone) {
    Stream_BeginNode(w, kSchemaArrayDataName, kBoneTypeName, bone, 0);
    SchemaTree_StringField(w, "boneName", 0);
    SchemaTree_StringField(w, "boneKey", 0);
    SchemaTree_Struct3x4Nodes(w, bone->position, "position", 0);
    RotationField_SchemaNodes(w, bone->rotation, "rotation", 0);
    SchemaTree_ValueNode(w, "length", bone->length, 0);
    SchemaTree_ValueNode(w, "parentIndex", bone->parentId, 0);
    Color32_SchemaNodes(w, &bone->color, "color");
    Stream_EndNode(w);
}

void SpriteBone_CheckedRead(SpriteBone* b, CheckedFieldReader* r) {
    CheckedFieldReader_ReadStringField(r, "boneName", b->name);
    CheckedFieldReader_ReadStringField(r, "boneKey", b->parentName);
    CheckedFieldReader_ReadNamedStruct(r, "position", value_type_name::kStruct3x4, b->position,
                                       CheckedFieldReader_ReadStruct3x4);
    RotationField_CheckedRead(r, b->rotation, "rotation");
    CheckedFieldReader_ReadValue(r, "length", &b->length);
    CheckedFieldReader_ReadValue(r, "parentIndex", &b->parentId);
    CheckedFieldReader_ReadNamedColor32(r, "color", &b->color);
}

void SpriteBones_Resize(LabeledArray<SpriteBone>& bones, int64_t n) {
    TransferArray_Resize(bones, static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n));
}

void SpriteBones_BinaryRead(BinaryStreamReader* r, LabeledArray<SpriteBone>& bones) {
    // A bone is at least two empty strings and 36 bytes of numbers.
    BinaryStreamReader_ReadArrayWith(
        r, 44, [&](size_t n) { SpriteBones_Resize(bones, static_cast<int64_t>(n)); },
        [&](size_t i) { return &bones[i]; }, Bone_BinaryRead);
}

void SpriteBones_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<SpriteBone>& bones) {
    BinaryStreamWriter_WriteArrayWith<SpriteBone>(w, std::span<const SpriteBone>(bones.data, bones.count),
                                                  Bone_BinaryWrite);
}

void SpriteBones_CheckedRead(CheckedFieldReader* r, LabeledArray<SpriteBone>& bones) {
    CheckedFieldReader_ReadArrayWith(
        r, "bones", schema_type::kVector, kBoneTypeName, 1, static_cast<int32_t>(bones.count),
        [&](int32_t n) { SpriteBones_Resize(bones, n); }, [&](int32_t i) { return &bones[i]; }, SpriteBone_CheckedRead);
}

void ObjectRefVector_CheckedField(CheckedFieldReader* r, LabeledArray<int32_t>& array, const char* name) {
    CheckedFieldReader_ReadArrayWith(
        r, name, schema_type::kVector, kObjectRefVectorElementType, 1, static_cast<int32_t>(array.count),
        [&](int32_t n) { ObjectRefArray_ResizeZeroFill(array, n); }, [&](int32_t i) { return array.data + i; },
        [](int32_t* id, CheckedFieldReader* cr) { CheckedFieldReader_ReadObjectRef(id, cr); });
}

void ObjectRefVector_RemapTransfer(RemapContext* context, LabeledArray<int32_t>& array) {
    for (int32_t& id : array) RemapContext_RemapObjectRef(&id, context);
}

// ---- bodies ----------------------------------------------------------------------

void Sprite_SchemaTransfer(Sprite* s, SchemaTreeWriter* w) {
    static const char kScratchChar = 0;
    Stream_BeginNode(w, "name", schema_type::kString, &s->name, kNameNodeFlags);
    SchemaTree_StringNodes(w, &kScratchChar, 1);
    Stream_MarkAligned(w);
    Stream_EndNode(w);
    SchemaTree_Struct4x4V2Nodes(w, s->rect, "rect", 0);
    SchemaTree_Struct2x4Nodes(w, s->offset, "offset", 0);
    SchemaTree_Struct4x4Nodes(w, s->border, "border", 0);
    SchemaTree_ValueNode(w, "pixelsToUnits", s->pixelsToUnits, 0);
    SchemaTree_Struct2x4Nodes(w, s->pivot, "pivot", 0);
    SchemaTree_ValueNode(w, "extrude", s->extrude, 0);
    BoolNode(w, "isPolygon");
    SpriteKey_SchemaNodes(w, &s->renderKey, "renderKey");
    StringArray_SchemaNodes(w, &s->tagNames, "tagNames", 0);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, s->atlasRef, "atlasRef", 0);
    Stream_MarkAligned(w);
    Stream_BeginNode(w, "renderData", kSpriteRenderDataTypeName, &s->renderData, 0);
    SpriteRenderData_SchemaTree(&s->renderData, w);
    Stream_EndNode(w);
    Stream_MarkAligned(w);
    SpriteOutlines_SchemaNodes(w, &s->outlines);
    SchemaTree_ArrayField(w, "bones", schema_type::kVector, &s->bones, [](SchemaTreeWriter* sw) {
        static SpriteBone scratch{};
        SpriteBone_SchemaNodes(sw, &scratch);
    });
    ObjectRefVector_SchemaNodes(w, &s->extraRefs, "extraRefs", 0);
}

void Sprite_BinaryRead(Sprite* s, BinaryStreamReader* r) {
    BinaryStreamReader_ReadRefString(r, &s->name);
    BinaryStreamReader_ReadInt32x4(r, s->rect);
    BinaryStreamReader_ReadInt32x2(r, s->offset);
    BinaryStreamReader_ReadInt32x4(r, s->border);
    BinaryStreamReader_Read(r, &s->pixelsToUnits);
    BinaryStreamReader_ReadInt32x2(r, s->pivot);
    BinaryStreamReader_Read(r, &s->extrude);
    BinaryStreamReader_Read(r, &s->isPolygon);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadInt32x4(r, s->renderKey.keyId);
    BinaryStreamReader_Read(r, &s->renderKey.keyIndex);
    StringArray_BinaryRead(r, s->tagNames);
    BinaryStreamReader_ReadObjectRef(&s->atlasRef, r);
    BinaryStreamReader_Align(r);
    SpriteRenderData_BinaryRead(&s->renderData, r);
    BinaryStreamReader_Align(r);
    SpriteOutlines_BinaryRead(r, s->outlines);
    SpriteBones_BinaryRead(r, s->bones);
    ObjectRefVector_BinaryRead(r, s->extraRefs);
    if (RebuildRequested(r->flags)) s->geometryDirty[0] = s->geometryDirty[1] = 1;
}

void Sprite_BinaryWrite(Sprite* s, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteRefString(w, &s->name);
    BinaryStreamWriter_WriteInt32x4(w, s->rect);
    BinaryStreamWriter_WriteInt32x2(w, s->offset);
    BinaryStreamWriter_WriteInt32x4(w, s->border);
    BinaryStreamWriter_Write(w, s->pixelsToUnits);
    BinaryStreamWriter_WriteInt32x2(w, s->pivot);
    BinaryStreamWriter_Write(w, s->extrude);
    BinaryStreamWriter_Write(w, s->isPolygon);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteInt32x4(w, s->renderKey.keyId);
    BinaryStreamWriter_Write(w, s->renderKey.keyIndex);
    StringArray_BinaryWrite(w, s->tagNames);
    BinaryStreamWriter_WriteObjectRef(&s->atlasRef, w);
    BinaryStreamWriter_Align(w);
    SpriteRenderData_BinaryWrite(&s->renderData, w);
    BinaryStreamWriter_Align(w);
    SpriteOutlines_BinaryWrite(w, s->outlines);
    SpriteBones_BinaryWrite(w, s->bones);
    BinaryStreamWriter_WriteObjectRefArray(w, s->extraRefs);
}

void Sprite_CheckedRead(Sprite* s, CheckedFieldReader* r) {
    CheckedFieldReader_ReadRefStringMember(r, "name", &s->name);
    CheckedFieldReader_ReadNamedStruct(r, "rect", value_type_name::kStruct4x4V2, s->rect,
                                       CheckedFieldReader_ReadStruct4x4V2);
    CheckedFieldReader_ReadNamedStruct(r, "offset", value_type_name::kStruct2x4, s->offset,
                                       CheckedFieldReader_ReadStruct2x4);
    CheckedFieldReader_ReadNamedStruct(r, "border", value_type_name::kStruct4x4, s->border,
                                       CheckedFieldReader_ReadStruct4x4);
    CheckedFieldReader_ReadValue(r, "pixelsToUnits", &s->pixelsToUnits);
    CheckedFieldReader_ReadNamedStruct(r, "pivot", value_type_name::kStruct2x4, s->pivot,
                                       CheckedFieldReader_ReadStruct2x4);
    CheckedFieldReader_ReadValue(r, "extrude", &s->extrude);
    ReadBool(r, "isPolygon", &s->isPolygon);
    SpriteKey_CheckedRead(r, "renderKey", &s->renderKey);
    StringArray_CheckedRead(r, "tagNames", s->tagNames);
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &s->atlasRef, "atlasRef");
    CheckedFieldReader_ReadNamedStruct(r, "renderData", kSpriteRenderDataTypeName, &s->renderData,
                                       RenderData_CheckedRead);
    SpriteOutlines_CheckedRead(r, s->outlines);
    SpriteBones_CheckedRead(r, s->bones);
    ObjectRefVector_CheckedField(r, s->extraRefs, "extraRefs");
    if (RebuildRequested(r->flags)) s->geometryDirty[0] = s->geometryDirty[1] = 1;
}

void Sprite_RemapTransfer(Sprite* s, RemapContext* context) {
    context->touched = 0;
    RemapContext_RemapObjectRef(&s->atlasRef, context);
    RemapContext_RemapObjectRef(&s->renderData.texture, context);
    RemapContext_RemapObjectRef(&s->renderData.secondTexture, context);
    NamedObjectRefs_Remap(context, s->renderData.namedRefs);
    RemapContext_ReferenceFreeMember(context);
    ObjectRefVector_RemapTransfer(context, s->extraRefs);
}

// ---- class-level entries ---------------------------------------------------------

using SpriteEntries = ClassTransferEntries<Sprite, &g_SpriteTypeName, Sprite_SchemaTransfer, Sprite_CheckedRead,
                                           Sprite_BinaryRead, Sprite_BinaryWrite>;

void Sprite_SchemaEntry(Sprite* s, SchemaTreeWriter* w) { SpriteEntries::Schema(s, w); }
void Sprite_CheckedEntry(Sprite* s, CheckedFieldReader* r) { SpriteEntries::Checked(s, r); }
void Sprite_BinaryReadEntry(Sprite* s, BinaryStreamReader* r) { SpriteEntries::BinaryRead(s, r); }
void Sprite_BinaryWriteEntry(Sprite* s, BinaryStreamWriter* w) { SpriteEntries::BinaryWrite(s, w); }

}  // namespace orrery

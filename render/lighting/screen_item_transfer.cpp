#include <cstring>

#include "render/transfers/light_value_transfers.h"
#include "render/lighting/screen_item_asset.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

namespace {

constexpr const char* kElementTypeName = "ScreenItemElement";
// Three values, the colour and four flag bytes.
constexpr uint64_t kElementBytes = 3 * 4 + 16 + 4;

template <class T>
void Element_Transfer(ScreenItemElement& e, T& t) {
    t.Field("m_Cell", e.cell);
    t.Field("m_Position", e.position);
    t.Field("m_Size", e.size);
    t.template With<ColorCodec>("m_Color", e.color);
    t.Bool("m_Tint", e.tint);
    t.Bool("m_Rotate", e.rotate);
    t.Bool("m_SizeByBrightness", e.sizeByBrightness);
    t.Bool("m_FadeTint", e.fadeTint);
    t.Align();
}

const auto kElement = MakeRecordElement<ScreenItemElement>(
    kElementTypeName, kElementBytes, [](ScreenItemElement& e, auto& t) { Element_Transfer(e, t); });

template <class T>
void Elements_Transfer(LabeledArray<ScreenItemElement>& elements, T& t) {
    t.Array("m_Elements", schema_type::kVector, LabeledArrayElements<ScreenItemElement>{elements}, kElement);
}

template <class T>
void Asset_Transfer(ScreenItemAsset& a, T& t) {
    t.template With<StringFieldCodec>("m_Name", a.name);
    t.template FieldOf<ValueKind::ObjectRef>("m_Texture", a.textureId);
    t.Field("m_LayoutMode", a.layoutMode);
    t.Field("m_Value", a.value);
    Elements_Transfer(a.elements, t);
    t.Bool("m_FogFade", a.fogFade);
    t.Align();
}

template <class T>
void Component_Transfer(ScreenItemComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.template FieldOf<ValueKind::ObjectRef>("m_Asset", c.assetId);
    t.template With<ColorCodec>("m_Color", c.color);
    t.Field("m_Brightness", c.brightness);
    t.Field("m_FadeSpeed", c.fadeSpeed);
    t.Field("m_Range", c.range);
    t.template With<MaskStruct>("m_IgnoreLayers", c.layerMask);
    t.Bool("m_Directional", c.directional);
    t.Align();
}

}  // namespace

void ScreenItemComponent_SchemaTreeTransfer(ScreenItemComponent* c, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kScreenItemComponentTypeName, c, [&] {
        SchemaTransfer t{writer};
        Component_Transfer(*c, t);
    });
}
void ScreenItemComponent_CheckedRead(ScreenItemComponent* c, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kScreenItemComponentTypeName, c, [&] {
        CheckedReadTransfer t{reader};
        Component_Transfer(*c, t);
    });
}
void ScreenItemComponent_BinaryRead(ScreenItemComponent* c, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Component_Transfer(*c, t);
}
void ScreenItemComponent_BinaryWrite(ScreenItemComponent* c, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Component_Transfer(*c, t);
}

void ScreenItemAsset_SchemaTreeTransfer(ScreenItemAsset* a, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kScreenItemAssetTypeName, a, [&] {
        SchemaTransfer t{writer};
        Asset_Transfer(*a, t);
    });
}
void ScreenItemAsset_CheckedRead(ScreenItemAsset* a, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kScreenItemAssetTypeName, a, [&] {
        CheckedReadTransfer t{reader};
        Asset_Transfer(*a, t);
    });
}
void ScreenItemAsset_BinaryRead(ScreenItemAsset* a, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Asset_Transfer(*a, t);
}
void ScreenItemAsset_BinaryWrite(ScreenItemAsset* a, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Asset_Transfer(*a, t);
}

void ScreenItemElement_SchemaTreeTransfer(ScreenItemElement* e, SchemaTreeWriter* writer) {
    SchemaTransfer t{writer};
    Element_Transfer(*e, t);
}
void ScreenItemElement_CheckedRead(ScreenItemElement* e, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    Element_Transfer(*e, t);
}
void ScreenItemElements_CheckedRead(LabeledArray<ScreenItemElement>* elements, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    Elements_Transfer(*elements, t);
}
void ScreenItemElement_BinaryRead(ScreenItemElement* e, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Element_Transfer(*e, t);
}
void ScreenItemElement_BinaryWrite(ScreenItemElement* e, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Element_Transfer(*e, t);
}

void ScreenItemComponent_JsonWrite(ScreenItemComponent& object, JsonWriteTransfer& t) {
    Component_Transfer(object, t);
}

void ScreenItemAsset_JsonWrite(ScreenItemAsset& object, JsonWriteTransfer& t) { Asset_Transfer(object, t); }

}  // namespace orrery

// The screen-item component and the asset its items are drawn from. An
// asset strings sprite elements along the line from an item towards the
// view centre, each taking one cell of the asset's texture; the component
// holds what its item in the screen-item set starts from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

struct ScreenItemElement {
    int32_t cell;    // the texture cell of the element
    float position;  // along the axis: 0 the item, 1 the view centre
    float size;
    float color[4];
    uint8_t tint;              // multiplied by the item colour
    uint8_t rotate;            // turned with the axis
    uint8_t sizeByBrightness;  // the size follows the brightness
    uint8_t fadeTint;          // the tint follows the faded brightness (with tint only)
};
static_assert(sizeof(ScreenItemElement) == 32);
static_assert(offsetof(ScreenItemElement, color) == 12);
static_assert(offsetof(ScreenItemElement, tint) == 28);

inline constexpr const char* kScreenItemAssetTypeName = "ScreenItemAsset";
inline constexpr const char* kScreenItemComponentTypeName = "ScreenItemComponent";

class ScreenItemAsset : public EngineObject {
public:
    explicit ScreenItemAsset(uint16_t label);
    ~ScreenItemAsset() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return ShortString_CStr(name); }
    void SetName(const char* text) override;

    ShortString name;
    int32_t textureId = 0;
    int32_t layoutMode = 0;  // how the cells lie on the texture (ScreenItemAtlas_CellRect)
    float value = 0.0f;
    LabeledArray<ScreenItemElement> elements;
    uint8_t fogFade = 0;  // elements fade with the fog along the view axis
};

ClassRecord* ScreenItemAsset_Class();

// One element (0, 0, 0.5, colour 0, flags 1, 1, 1, 0), layout mode 1, value 0.
void ScreenItemAsset_InitDefault(ScreenItemAsset* asset);

inline constexpr uint32_t kScreenItemNoSlot = 0xFFFFFFFFu;

// While enabled the component keeps one item in the engine's set
// (g_screenItemSet), refreshed from it and its entity's transform each
// frame; disabled or destroyed, it gives the item back.
class ScreenItemComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ScreenItemComponent(uint16_t label) : BaseComponent(label) {}
    ~ScreenItemComponent() override;
    void Activate() override;
    void Deactivate() override;

    uint32_t itemSlot = kScreenItemNoSlot;

    int32_t assetId = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float brightness = 1.0f;  // the item's scale
    float fadeSpeed = 3.0f;
    float range = 0.0f;
    uint32_t layerMask = 0xFFFFFFFFu;  // the layers that hide the item
    uint8_t directional = 0;
};
ClassRecord* ScreenItemComponent_Class();

// Copies every enabled component's values into its item: colour, asset,
// layer mask, scale (the component's brightness), fade speed, and the
// entity's world position (a directional item: its forward axis). Main
// thread, before the set's items are drawn.
struct ScreenItemSet;
void ScreenItemComponents_Refresh(ScreenItemSet* set);

// The stored forms: the component after the base component (asset
// reference, colour, three values, the layer mask as a versioned bit field,
// the directional byte padded to 4); the asset (name, texture reference,
// layout mode, value, the element array, the fog byte padded to 4). Element
// counts past what the stream holds fail the read before any resize.
void ScreenItemComponent_SchemaTreeTransfer(ScreenItemComponent* component, SchemaTreeWriter* writer);
void ScreenItemComponent_CheckedRead(ScreenItemComponent* component, CheckedFieldReader* reader);
void ScreenItemComponent_BinaryRead(ScreenItemComponent* component, BinaryStreamReader* reader);
void ScreenItemComponent_BinaryWrite(ScreenItemComponent* component, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ScreenItemComponent_JsonWrite(ScreenItemComponent& object, JsonWriteTransfer& t);
void ScreenItemAsset_SchemaTreeTransfer(ScreenItemAsset* asset, SchemaTreeWriter* writer);
void ScreenItemAsset_CheckedRead(ScreenItemAsset* asset, CheckedFieldReader* reader);
void ScreenItemAsset_BinaryRead(ScreenItemAsset* asset, BinaryStreamReader* reader);
void ScreenItemAsset_BinaryWrite(ScreenItemAsset* asset, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ScreenItemAsset_JsonWrite(ScreenItemAsset& object, JsonWriteTransfer& t);
// One element's fields at the current node; the element array under
// "m_Elements" (count, then the array resized with its own label, then each
// element).
void ScreenItemElement_SchemaTreeTransfer(ScreenItemElement* element, SchemaTreeWriter* writer);
void ScreenItemElement_CheckedRead(ScreenItemElement* element, CheckedFieldReader* reader);
void ScreenItemElements_CheckedRead(LabeledArray<ScreenItemElement>* elements, CheckedFieldReader* reader);
void ScreenItemElement_BinaryRead(ScreenItemElement* element, BinaryStreamReader* reader);
void ScreenItemElement_BinaryWrite(ScreenItemElement* element, BinaryStreamWriter* writer);

}  // namespace orrery

/*
 * Passes a material's fields through one templated routine, Material_Transfer, which serves both
 * directions: T::kReads tells a read from a write. Most fields go to the transfer object directly,
 * and the sequence of those calls is the stored order. The property sheet takes a detour through a
 * list of plain records: SheetValues flattens the sheet before a write, and ReplaceSheet builds a
 * fresh sheet from the records after a read.
 */
#include "gfx/material_transfer.h"

#include <utility>
#include <vector>

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

constexpr uint16_t kMaterialSheetLabel = 58;

// One property of the sheet: its kind, its name id and its values' bytes.
struct StoredSheetValue {
    int32_t kind = 0;
    int32_t nameId = 0;
    std::vector<uint8_t> bytes;
};

// Entries of one kind lie side by side in the sheet, from kindStart[kind] up to but not including
// kindStart[kind + 1]. With starts 0, 2, 3, kind 0 owns entries 0 and 1 and kind 1 owns entry 2. A
// null sheet gives an empty list.
std::vector<StoredSheetValue> SheetValues(const PropertySheet* sheet) {
    std::vector<StoredSheetValue> values;
    if (sheet == nullptr) return values;
    for (int kind = 0; kind < kPropertyKindCount; ++kind) {
        if (kind == kPropertyKindTexture) continue;
        for (int64_t i = sheet->kindStart[kind]; i < sheet->kindStart[kind + 1]; ++i) {
            PropertyValuesView view{};
            PropertySheet_ValuesAt(sheet, &view, i, kind);
            const auto* data = static_cast<const uint8_t*>(view.data);
            const size_t size = view.count * PropertyKind_ValueSize(kind);
            // An entry without data keeps its kind and name but has no bytes, so ReplaceSheet
            // drops it on the way back.
            values.push_back({kind, sheet->names.data[i],
                              data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>()});
        }
    }
    return values;
}

// The sheet becomes a new one holding exactly the stored values; a sheet
// shared with copies is let go, not written. A value of no kind, of the
// texture kind, whose bytes are no whole number of values or that the
// sheet's offsets cannot reach is dropped.
void ReplaceSheet(Material& c, const std::vector<StoredSheetValue>& values) {
    // The old sheet goes even when the list is empty; the material then ends with no sheet at all.
    if (c.properties.sheet != nullptr) RefCounted_Release(&c.properties.sheet->refHeader);
    c.properties.sheet = nullptr;
    if (values.empty()) return;
    PropertySheet* sheet = PropertySheet_MakeUnique(&c.properties.sheet, kMaterialSheetLabel);
    if (sheet == nullptr) return;
    for (const StoredSheetValue& v : values) {
        // The kind comes from the stream, so it is checked before it is used to look up a value
        // size.
        if (v.kind < 0 || v.kind >= kPropertyKindCount || v.kind == kPropertyKindTexture) continue;
        const size_t size = PropertyKind_ValueSize(v.kind);
        const size_t count = v.bytes.size() / size;
        // With values of 16 bytes, 48 bytes make 3 values, while 40 bytes leave a remainder of 8
        // and are dropped.
        if (count == 0 || v.bytes.size() % size != 0 || count > kPropertyDescriptorCountMask) continue;
        // Offsets into the values are 28 bits: a sheet holds no more.
        if (sheet->data.count + v.bytes.size() > kPropertyDescriptorOffsetMask) continue;
        PropertySheet_SetArray(sheet, v.nameId, v.kind, v.bytes.data(), static_cast<uint32_t>(count));
    }
}

template <class T>
void Properties_Field(T& t, Material& c) {
    // On a write the list is filled from the sheet first; on a read it starts empty and the record
    // array fills it.
    std::vector<StoredSheetValue> values;
    if constexpr (!T::kReads) values = SheetValues(c.properties.sheet);
    RecordArray_Field(t, "properties", "MaterialProperty", values, [](StoredSheetValue& v, auto& r) {
        r.Field("kind", v.kind);
        r.Field("nameId", v.nameId);
        PlainArray_Field(r, "values", v.bytes);
        // The byte list can have any length, so the record is aligned before the next one starts.
        r.Align();
    }, 12);
    if constexpr (T::kReads) ReplaceSheet(c, values);
}

template <class T>
void NameList_Field(T& t, const char* name, LabeledArray<ShortString>& names) {
    t.Array(name, "vector", LabeledArrayElements<ShortString>{names}, CodecElement<StringFieldCodec, ShortString>{4});
}

using KeyValueIds = std::pair<int32_t, int32_t>;

}  // namespace

template <class T>
void Material_Transfer(Material& c, T& t) {
    t.Version(kMaterialVersion);
    t.Field("sortValue", c.sortValue);
    t.template FieldOf<ValueKind::ObjectRef>("shader", c.shaderId);
    t.Field("entryCount", c.entryCount);
    MapRecords_Field(t, "savedIntegers", "SavedInteger", c.savedIntegers, [](int32_t& id, int32_t& value, auto& r) {
        r.Field("id", id);
        r.Field("value", value);
    }, 8);
    t.Field("flagC", c.flagC);
    t.Bool("flagB", c.flagB);
    // The two flags are single bytes; aligning here comes before the 4-byte integer.
    t.Align();
    t.Field("integerA", c.integerA);
    Properties_Field(t, c);
    NameList_Field(t, "nameListA", c.nameListA);
    NameList_Field(t, "nameListB", c.nameListB);
    RecordArray_Field(t, "tags", "MaterialTag", c.tags, [](KeyValueIds& tag, auto& r) {
        r.Field("key", tag.first);
        r.Field("value", tag.second);
    }, 8);
    PlainArray_Field(t, "enabledKeywords", c.enabledKeywords);
    PlainArray_Field(t, "disabledPassTags", c.disabledPassTags);
    RecordArray_Field(t, "textures", "MaterialTexture", c.textures, [](KeyValueIds& texture, auto& r) {
        r.Field("propertyId", texture.first);
        r.template FieldOf<ValueKind::ObjectRef>("texture", texture.second);
    }, 4 + kStoredReferenceMinimumBytes);
    t.template With<StringFieldCodec>("text", c.textBlock.textTarget.text);
    t.template FieldOf<ValueKind::ObjectRef>("definition", c.definitionId);
    // Raised after the last field, so a user comparing version snapshots sees the material as
    // changed.
    if constexpr (T::kReads) ++c.version;
}

ORRERY_INSTANTIATE_TRANSFER(Material, Material_Transfer);

}  // namespace orrery

/*
 * Writes the stored fields of two object classes into a writer's current value, in a fixed order
 * that also fixes the order of the text. Small helpers turn plain names and values into the
 * pointer arguments the writer takes.
 */
#include "serialize/json/object_json_transfer.h"

#include <cstring>

#include "serialize/transfer/base_component_transfer.h"

namespace orrery {
namespace {

// Keeps the caller's pointer, which only has to last for the write, because the writer copies
// member names into its tree.
FieldName Name(const char* text) { return FieldName{text, static_cast<uint32_t>(std::strlen(text))}; }

// Passes transfer flags 0, so these fields are written even when the writer leaves out skippable
// ones.
void WriteInt(ValueWriter* writer, const char* name, int32_t value) {
    const FieldName field = Name(name);
    ValueWriter_WriteInt(*writer, &value, &field, 0);
}

void WriteBool(ValueWriter* writer, const char* name, uint8_t value) {
    const FieldName field = Name(name);
    ValueWriter_WriteBool(*writer, &value, &field);
}

}  // namespace

void GameEntity_JsonTransfer(GameEntity* entity, ValueWriter* writer) {
    ShortString name;
    ShortString_InitWithLabel(name, kMemoryLabelTemp);
    // The name must not be null, since its length is taken with strlen.
    const char* text = entity->GetName();
    ShortString_Assign(name, text, std::strlen(text));
    const FieldName field = Name("name");
    ValueWriter_WriteString(*writer, name, &field);
    ShortString_Destroy(name);
    WriteInt(writer, "layer", entity->layer);
    WriteInt(writer, "tag", static_cast<int32_t>(entity->tag));
    WriteBool(writer, "activeSelf", entity->activeSelf);
}

void DrawOrderGroup_JsonTransfer(DrawOrderGroup* group, ValueWriter* writer) {
    WriteBool(writer, kEnabledFieldName, group->enabled);
    WriteInt(writer, "storedValue", group->storedValue);
    WriteInt(writer, "orderLayer", group->orderLayerValue);
    WriteInt(writer, "orderInLayer", group->orderInLayer);
    WriteBool(writer, "sortAsRoot", group->sortAsRoot);
    WriteBool(writer, "storedFlag", group->storedFlag);
}

}  // namespace orrery

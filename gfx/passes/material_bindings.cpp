/*
 * Turns binding names into packed ids and uses those ids to read and write floats in a renderer's
 * property block. Parsing does the string work once; reads and writes then only split the id into
 * property and component. Plain floats and vector components are stored as different property
 * kinds, so the id's top bit selects the lookup. Writes first make the block private and end with
 * a change notification, while reads neither copy nor add anything.
 */
#include "gfx/passes/material_bindings.h"

#include <cstring>
#include <string>

#include "objects/identity/change_notification.h"
#include "serialize/properties/property_sheet.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {

// The size of the array counts the terminating zero, hence 10 - 1 = 9.
constexpr size_t kPrefixLength = sizeof kMaterialBindingPrefix - 1;
static_assert(kPrefixLength == 9);
constexpr uint16_t kPropertyBlockLabel = 30;

// Component case of each letter a..z: 0 keeps component 3, 1 gives 2, 2
// gives 1, 3 gives 0, 4 is no component.
constexpr uint8_t kLetterCases[26] = {
    0, 1, 4, 4, 4, 4, 2, 4, 4, 4, 4, 4, 4,  // a b c d e f g h i j k l m
    4, 4, 4, 4, 3, 4, 4, 4, 4, 0, 3, 2, 1,  // n o p q r s t u v w x y z
};

// The mask clears the top four bits, which leaves them free for the float, colour and component
// marks.
uint32_t PropertyIdOf(const std::string& name) {
    int32_t id = kPropertyNameNone;
    InitGlobalFromLiteral(&id, name.c_str());
    return uint32_t(id) & kMaterialBindingPropertyMask;
}

// The renderer's block as a property sheet; the bindings are its only writer.
PropertySheet* Sheet(const RendererComponent* r) { return static_cast<PropertySheet*>(r->propertyBlock); }

// Returns a pointer into the sheet's own storage, so use it at once, before the sheet changes
// again. With add false, a missing property gives null and the sheet stays as it was.
float* VectorLane(PropertySheet* sheet, int32_t propertyId, int32_t lane, bool add) {
    int64_t index = SortedIndexRange_Find(sheet, propertyId, kPropertyKindVector);
    if (index < 0) {
        if (!add) return nullptr;
        index = PropertySheet_AddProperty(sheet, propertyId, kPropertyKindVector, 1);
    }
    PropertyValuesView view{};
    PropertySheet_ValuesAt(sheet, &view, index, kPropertyKindVector);
    return view.data != nullptr && view.count > 0 ? static_cast<float*>(view.data) + lane : nullptr;
}

}  // namespace

bool MaterialBindingId_Parse(const char* binding, uint32_t* outId) {
    // The prefix is checked, never skipped blindly: a shorter or other name
    // is not a material binding.
    if (binding == nullptr || std::strncmp(binding, kMaterialBindingPrefix, kPrefixLength) != 0) return false;
    const char* rest = binding + kPrefixLength;
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr) {
        // The name was the bare prefix, with no property after it.
        if (*rest == '\0') return false;
        *outId = PropertyIdOf(rest) | kMaterialBindingPlainFloat;
        return true;
    }
    // The order matters: dot[2] is read only once dot[1] is known not to be the terminator. As the
    // first dot is used, a property name containing a dot fails here too.
    if (dot == rest || dot[1] == '\0' || dot[2] != '\0') return false;
    const char letter = dot[1];
    if (letter < 'a' || letter > 'z') return false;
    const uint8_t c = kLetterCases[letter - 'a'];
    if (c == 4) return false;
    uint32_t id = PropertyIdOf(std::string(rest, size_t(dot - rest))) | (3u << 28);
    if (letter == 'a' || letter == 'b' || letter == 'g' || letter == 'r') id |= kMaterialBindingColor;
    // For 'g' the table gives case 2, so the component is 3 - 2 = 1; with the colour bit the top
    // four bits become 0x5. Case 0 keeps the 3 set above.
    if (c != 0) id = (id & ~(3u << 28)) | (uint32_t(3 - c) << 28);
    *outId = id;
    return true;
}

uint32_t MaterialBindingId_GetName(uint32_t id) {
    const int32_t property = int32_t(id & kMaterialBindingPropertyMask);
    // Only the property bits are replaced; the top four bits carry over unchanged.
    return PropertyIdOf(PropertyName_ToString(&property)) | (id & ~kMaterialBindingPropertyMask);
}

int32_t BindingName_FindBracketIndex(const char* name, const char* pattern) {
    if (name == nullptr || pattern == nullptr) return -1;
    const char* open = std::strchr(name, '[');
    const char* close = std::strchr(name, ']');
    if (open == nullptr || close == nullptr || close < open) return -1;
    const size_t before = size_t(open - name);
    // Comparing lengths first demands the whole text before the bracket, so "material[3]" does not
    // match the pattern "materials".
    if (std::strlen(pattern) != before || std::strncmp(name, pattern, before) != 0) return -1;
    if (close == open + 1) return -1;
    int64_t value = 0;
    for (const char* c = open + 1; c < close; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the number
        // is: eleven nines are refused at the tenth.
        if (value > 0x7FFFFFFF) return -1;
    }
    return int32_t(value);
}

void MaterialBinding_SetFloat(uint32_t id, RendererComponent* r, float value) {
    PropertySheet* sheet = Sheet(r);
    PropertySheet_MakeUnique(&sheet, kPropertyBlockLabel);
    // Stored back at once, since making the sheet unique may have replaced it with another one.
    r->propertyBlock = sheet;
    if (sheet == nullptr) return;
    const int32_t property = int32_t(id & kMaterialBindingPropertyMask);
    if ((id & kMaterialBindingPlainFloat) != 0) {
        PropertySheet_SetFloat(sheet, property, value, 0);
    } else if (float* lane = VectorLane(sheet, property, MaterialBindingId_Component(id), true)) {
        *lane = value;
    }
    ChangeNotify_Fire(r);
}

float MaterialBinding_GetFloat(uint32_t id, const RendererComponent* r) {
    PropertySheet* sheet = Sheet(r);
    if (sheet == nullptr) return 0.0f;
    const int32_t property = int32_t(id & kMaterialBindingPropertyMask);
    if ((id & kMaterialBindingPlainFloat) != 0) {
        PropertyValuesView view{};
        PropertySheet_FindValues(sheet, &view, property, kPropertyKindFloat);
        return view.data != nullptr && view.count > 0 ? *static_cast<const float*>(view.data) : 0.0f;
    }
    // Passing false keeps a read from adding the property to a block that other renderers may
    // share.
    const float* lane = VectorLane(sheet, property, MaterialBindingId_Component(id), false);
    return lane != nullptr ? *lane : 0.0f;
}

}  // namespace orrery

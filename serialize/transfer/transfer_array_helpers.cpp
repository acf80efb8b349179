/*
 * Builds copies of the array elements that hold strings: each string is first initialised, then
 * assigned the source's text, and the numbers are copied directly.
 */
#include "serialize/transfer/transfer_array_helpers.h"

#include <cstddef>

namespace orrery {

void LabeledArrayElement_ConstructCopy(NamedObjectRef* element, const NamedObjectRef& source, MemoryLabel) {
    // Must precede the assign, which needs an initialised string to write into.
    ShortString_InitWithLabel(element->name, source.name.label);
    ShortString_Assign(element->name, ShortString_CStr(source.name), ShortString_Size(source.name));
    element->reference = source.reference;
    // Set to zero, not taken from the source.
    element->padding = 0;
}

void LabeledArrayElement_ConstructCopy(SpriteBone* element, const SpriteBone& source, MemoryLabel) {
    ShortString_InitWithLabel(element->name, source.name.label);
    ShortString_Assign(element->name, ShortString_CStr(source.name), ShortString_Size(source.name));
    ShortString_InitWithLabel(element->parentName, source.parentName.label);
    ShortString_Assign(element->parentName, ShortString_CStr(source.parentName),
                       ShortString_Size(source.parentName));
    constexpr size_t kNumbers = offsetof(SpriteBone, position);  // the ten 4-byte values after the names
    // Copies 120 - 80 = 40 bytes, up to the end of the struct, so a string member added after
    // position would be copied as raw bytes.
    std::memcpy(reinterpret_cast<char*>(element) + kNumbers,
                reinterpret_cast<const char*>(&source) + kNumbers, sizeof(SpriteBone) - kNumbers);
}

}  // namespace orrery

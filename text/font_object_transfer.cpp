/*
 * Transfers a font object as its raw file bytes, with incoming bytes handed to
 * FontObject_AssignBytes instead of being written into the held data.
 */
#include "text/font_object_transfer.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

template <class T>
void FontObject_Transfer(FontObject& c, T& t) {
    t.Version(kFontObjectVersion);
    // An object without font data is passed on as null with count 0.
    const LabeledArray<uint8_t>* bytes = c.fontData != nullptr ? &c.fontData->bytes : nullptr;
    OwnedBytes_Field(t, "bytes", bytes != nullptr ? bytes->data : nullptr, bytes != nullptr ? bytes->count : 0,
                     [&](const uint8_t* data, uint64_t count) { FontObject_AssignBytes(&c, data, count); });
}

ORRERY_INSTANTIATE_TRANSFER(FontObject, FontObject_Transfer);

}  // namespace orrery

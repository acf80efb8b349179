// The stored form of a font object, the project's own, version 1: the font
// file's bytes. The faces opened from them belong to the face service and
// are opened again when the copy is loaded.
#pragma once

#include "serialize/transfer/transfer.h"
#include "text/face_service.h"

namespace orrery {

inline constexpr int16_t kFontObjectVersion = 1;

ORRERY_DECLARE_TRANSFER(FontObject);

}  // namespace orrery

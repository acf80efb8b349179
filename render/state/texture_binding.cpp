/*
 * Stores a texture and its dimension in a binding record and reports a dimension that differs from
 * the one the record demands. The stores happen before the check, so a mismatch changes the log
 * and not the binding. The name table serves the message text alone.
 */
#include "render/state/texture_binding.h"

#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

constexpr int kMismatchLine = 41;
// The position is the code: 2 gives "Tex2D" and 4 gives "Cube", so a new name belongs at the index
// equal to its code.
constexpr const char* kDimensionNames[] = {"None", "Any",        "Tex2D",    "Tex3D",
                                           "Cube", "Tex2DArray", "CubeArray"};

}  // namespace

const char* TextureDimension_Name(int32_t dimension) {
    constexpr int32_t count = static_cast<int32_t>(sizeof kDimensionNames / sizeof kDimensionNames[0]);
    return dimension >= 0 && dimension < count ? kDimensionNames[dimension] : "Unknown";
}

void TargetModePair_SetChecked(TextureBinding* binding, int32_t textureId, int32_t dimension, int32_t value,
                               int32_t flag, const int32_t* propertyId) {
    binding->textureId = textureId;
    binding->dimension = dimension;
    // Id 0 with dimension 0 means nothing is bound and passes. Id 0 with dimension 2 is still
    // checked.
    if ((textureId != 0 || dimension != 0) && binding->requiredDimension != kTextureDimensionAny &&
        dimension != binding->requiredDimension) {
        std::string message;
        FormatString(message, "Texture of dimension %s bound where %s is required by property %s",
                     TextureDimension_Name(dimension), TextureDimension_Name(binding->requiredDimension),
                     PropertyName_ToString(propertyId));
        // The record points into the message string, which therefore has to live until LogReport
        // returns.
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = kMismatchLine;
        record.kind = kLogKindError;
        LogReport(record);
    }
    binding->value = value;
    // Just 1 counts as set; 2 or -1 is stored as 0.
    binding->flag = flag == 1 ? 1 : 0;
}

}  // namespace orrery

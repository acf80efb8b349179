/*
 * Fills the record in place; the required dimension is only read by the check and changed only by
 * the reset, so its user sets it beforehand.
 */
#include "gfx/textures/target_mode_pair.h"

#include <string>

#include "services/logging/log_report.h"

namespace orrery {

void TargetModePair_Reset(TargetModePair* record) { *record = TargetModePair{}; }

const char* TextureDimension_Name(uint32_t dimension) {
    static const char* const kNames[] = {"None", "Any", "2D", "3D", "Cube", "2DArray", "CubeArray"};
    return dimension < 7 ? kNames[dimension] : "?";
}

void TargetModePair_SetChecked(TargetModePair* record, uint32_t textureId, uint32_t dimension, uint32_t value,
                               int32_t flag, const char* name) {
    record->textureId = textureId;
    record->dimension = dimension;
    // Id 0 means no texture, so clearing never logs. Required 2 with a given 4 reports Cube where
    // 2D is needed.
    if (textureId != 0 && record->requiredDimension != 1 && record->requiredDimension != dimension) {
        const std::string message = std::string("Texture of dimension ") + TextureDimension_Name(dimension) +
                                    " set for '" + (name != nullptr ? name : "") + "', which needs " +
                                    TextureDimension_Name(record->requiredDimension);
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
    }
    record->value = value;
    // Any flag other than 1 becomes 0, which keeps the reset value 0xFFFFFFFF distinct from a
    // stored one.
    record->flag = flag == 1 ? 1u : 0u;
}

}  // namespace orrery

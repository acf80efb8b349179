#include "render/passes/render_utils.h"

#include <cmath>

#include "core/numeric_conversions.h"
#include "services/global_settings.h"

namespace orrery {

bool Matrix4_TransformPoint(const float* m, float x, float y, float z, float out[3]) {
    const float in[4] = {x, y, z, 1.0f};
    float v[4];
    Matrix4_TransformVector4(m, in, v);
    if (!(std::fabs(v[3]) > kTransformPointMinW)) {
        out[0] = out[1] = out[2] = 0.0f;
        return false;
    }
    for (int i = 0; i < 3; ++i) out[i] = v[i] / v[3];
    return true;
}

void Matrix4_TransformVector4(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

void Color_ToActiveSpace(const float in[4], float out[4]) {
    const bool linear = GlobalColorSpace() == kColorSpaceLinear;
    for (int i = 0; i < 3; ++i) out[i] = linear ? Srgb_ToLinear(in[i]) : in[i];
    out[3] = in[3];
}

}  // namespace orrery

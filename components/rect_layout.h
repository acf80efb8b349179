// The 2D rectangle-layout component, a transform variant: a rectangle
// computed from five 2-float layout pairs. Its pair setters go through the
// rectangle-layout service so that stored values are current before they are
// compared and the rectangle follows every change.
//
// Scripts know the pairs 0 to 4 as layouts A to E; layout C is derived and
// brought up to date before it is read.
//
// Threads: the component's owner thread only; g_rectLayoutNesting is a
// plain counter raised for the duration of each layout update.
#pragma once

#include <cstdint>

#include "math/vector_types.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class RectLayoutComponent : public EngineObject {
public:
    explicit RectLayoutComponent(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    float rect[4] = {};      // x, y, width, height
    Vector2f pairs[5] = {};  // layout pairs 0 to 4
    uint8_t rectDirty = 0;   // the rectangle must be recomputed before it is read
    uint8_t optionFlag = 0;  // 0 or 1
};

// Plain: its layout is computed, not stored.
ClassRecord* RectLayoutComponent_Class();

extern int32_t g_rectLayoutNesting;

// Address of pair 2, after a refresh (the one pair whose reads refresh).
Vector2f* RectLayout_GetPair2(RectLayoutComponent* component);
// The rectangle, brought up to date (a dirty one is recomputed without
// notifying).
const float* RectLayout_GetRect(RectLayoutComponent* component);

// Stores layout pair `Pair` (0 to 4): false when both floats are within 10
// units in the last place of the stored ones, true after storing, recomputing
// and notifying.
template <int Pair>
bool RectLayout_SetVector(RectLayoutComponent* component, const float* value);

extern template bool RectLayout_SetVector<0>(RectLayoutComponent*, const float*);
extern template bool RectLayout_SetVector<1>(RectLayoutComponent*, const float*);
extern template bool RectLayout_SetVector<2>(RectLayoutComponent*, const float*);
extern template bool RectLayout_SetVector<3>(RectLayoutComponent*, const float*);
extern template bool RectLayout_SetVector<4>(RectLayoutComponent*, const float*);

}  // namespace orrery

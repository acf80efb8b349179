// CaptureProbe: the component that captures its surroundings into a texture
// for reflections: camera-like settings, a box around its owner, an
// importance, and a texture mode (stored, rendered at run time or custom).
// The blend order ranks probe candidates for a point. Main thread.
#pragma once

#include <cstdint>

#include "objects/component.h"

namespace orrery {

class CaptureProbe : public BaseComponent {
public:
    explicit CaptureProbe(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;

    // In memory order; the stream order is another one (see the transfers).
    int32_t enumA = 0;
    int32_t mode = 0;  // 0 stored texture, 1 rendered at run time, 2 custom
    int32_t enumB = 0;
    int32_t enumC = 0;
    int32_t intA = 128;
    int32_t enumD = 0;
    int16_t importance = 1;
    float boxSize[3] = {10.0f, 10.0f, 10.0f};
    float boxOffset[3] = {0.0f, 0.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float floatA = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint32_t uintA = 1;
    float backgroundColor[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    int32_t storedTexture = 0;
    int32_t customTexture = 0;
    float intensity = 1.0f;
    float floatB = 1.0f;
    bool flagA = true;
    bool flagB = false;
    bool flagC = false;
    bool flagD = true;
    int32_t runtimeValue = -1;  // not stored
};

inline constexpr const char* kCaptureProbeTypeName = "CaptureProbe";
inline constexpr int16_t kCaptureProbeVersion = 2;
// Weights closer than this (squared difference) count as equal.
inline constexpr float kCaptureProbeWeightEpsilon = 1.0e-5f;

ClassRecord* CaptureProbe_Class();

// One candidate of a blend: the probe and its weight.
struct CaptureProbeCandidate {
    CaptureProbe* probe;
    float weight;
    uint32_t extra;
};
static_assert(sizeof(CaptureProbeCandidate) == 16);

// The probe's box centre: its owner's world position plus boxOffset (the
// offset alone when the owner has no transform).
void CaptureProbe_Centre(const CaptureProbe* probe, float out[3]);
// True when a ranks before b for the query point: greater importance, then
// greater weight, then the nearer centre.
bool CaptureProbe_BlendOrderLess(const float* queryPoint, const CaptureProbeCandidate& a,
                                 const CaptureProbeCandidate& b);

}  // namespace orrery

/*
 * Ranks probes for blending at a query point and supplies the probe's class record. The comparison
 * settles on importance, then weight, and works out world centres through the owners' transforms
 * only when both tie.
 */
#include "components/capture_probe.h"

#include "math/transform_component.h"

namespace orrery {

CaptureProbe::CaptureProbe(uint16_t label) : BaseComponent(label) {}

ClassRecord* CaptureProbe_Class() {
    // Built once, on the first call; later calls and ClassDescriptor return the same record, so a
    // class index assigned to it is seen by both.
    static ClassRecord record = [] {
        ClassRecord r{};
        r.name = kCaptureProbeTypeName;
        r.commonText = "";
        r.namespaceText = "";
        r.classIndex = kClassIndexUnassigned;
        return r;
    }();
    return &record;
}

const ClassRecord* CaptureProbe::ClassDescriptor() const { return CaptureProbe_Class(); }

void CaptureProbe_Centre(const CaptureProbe* probe, float out[3]) {
    float position[3] = {0, 0, 0};
    if (probe->owner != nullptr) {
        if (TransformComponent* transform = GameEntity_TransformComponent(probe->owner)) {
            Float4 world{};
            TransformTree_WorldPosition(transform->transform, &world);
            position[0] = world.x;
            position[1] = world.y;
            position[2] = world.z;
        }
    }
    // The offset is added along the world axes: the owner's rotation and scale do not affect it.
    for (int i = 0; i < 3; ++i) out[i] = position[i] + probe->boxOffset[i];
}

bool CaptureProbe_BlendOrderLess(const float* q, const CaptureProbeCandidate& a,
                                 const CaptureProbeCandidate& b) {
    if (a.probe->importance != b.probe->importance) return a.probe->importance > b.probe->importance;
    const float dw = a.weight - b.weight;
    // Weights 0.5 and 0.501 give a squared gap of about 1e-6, under 1e-5, so the centres decide; a
    // gap above about 0.0032 is settled here.
    if (dw * dw > kCaptureProbeWeightEpsilon) return a.weight > b.weight;
    float ca[3], cb[3];
    CaptureProbe_Centre(a.probe, ca);
    CaptureProbe_Centre(b.probe, cb);
    float da = 0, db = 0;
    for (int i = 0; i < 3; ++i) {
        da += (ca[i] - q[i]) * (ca[i] - q[i]);
        db += (cb[i] - q[i]) * (cb[i] - q[i]);
    }
    return da < db;
}

}  // namespace orrery

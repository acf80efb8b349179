#include "render/camera/camera_lens.h"

namespace orrery {

void CameraLens_Reset(CameraLens* lens, int32_t gateFit) {
    lens->sensitivity = 200;
    lens->exposureTime = 0.005f;
    lens->fNumber = 16.0f;
    lens->focusDistance = 10.0f;
    lens->focalLength = 50.0f;
    lens->bladeCount = 5;
    lens->fNumberRange[0] = 2.0f;
    lens->fNumberRange[1] = 11.0f;
    lens->lensFactors[0] = 0.25f;
    lens->lensFactors[1] = 0.0f;
    lens->sensorSize[0] = 36.0f;
    lens->sensorSize[1] = 24.0f;
    lens->lensShift[0] = lens->lensShift[1] = 0.0f;
    lens->gateFit = gateFit;
}

}  // namespace orrery

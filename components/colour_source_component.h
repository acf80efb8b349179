// A component that takes its colour from one of several sources: a plain
// colour, a colour gradient or an object source, with a second object source
// that a matrix override or an option byte can stand in for. Setting one
// source switches its competitors off. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

struct ObjectSourceRecord {
    EngineObject* object;  // null for none
    int32_t a;
    int32_t b;
    float c[4];
    float d[4];
    float e;
};

// The upper bound of the clamped value and the lower bound of value O.
inline constexpr float kColourSourceLimit = 1.0f;
inline constexpr float kColourSourceDefaultMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ColourSourceComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ColourSourceComponent(uint16_t label);
    ~ColourSourceComponent() override;

    float clampedValue = 0.0f;
    float value = 0.0f;
    ColorRGBAf colour1 = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorGradient gradient{};
    uint8_t gradientInUse = 0;
    uint8_t secondByte = 0;
    uint8_t source1InUse = 0;
    ObjectSourceRecord source1{};
    ObjectSourceRecord source2{};
    uint8_t source2InUse = 0;
    uint8_t source2Option = 0;
    uint8_t matrixOverride = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t valueM = 0;
    int32_t valueN = 0;
    float valueO = kColourSourceLimit;
    LabeledArray<float> floats;
    float lastFloat = 0.0f;
    ColorRGBAf colour2 = {1.0f, 1.0f, 1.0f, 1.0f};
};

ClassRecord* ColourSourceComponent_Class();

}  // namespace orrery

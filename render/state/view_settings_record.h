// The camera-style settings of a render-side view object: lens block, angle
// and size, clear colour, clip planes, targets and option flags. Its
// defaults are those a new camera starts with (near 0.3, far 1000, the blue
// clear colour), so a view and a camera agree until either is changed.
// ViewSettings_Construct writes everything, the matrices included;
// ViewSettings_Reset puts back the defaults and leaves the matrices.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "render/camera/camera_lens.h"

namespace orrery {

// The lens first; its gate fit is the project's default for new views.
struct ViewSettingsRecord : CameraLens {
    int32_t flagWord;
    float viewMatrices[4][16];  // written by the constructor only
    float angle;
    float angleCompanion;
    float furtherMatrices[4][16];  // written by the constructor only
    int32_t modePair[2];
    int32_t option1;
    float clearColor[4];
    float clearColorCompanion[4];
    int32_t targetId;
    int32_t integerValue;
    float size;
    float nearClip;
    float farClip;
    int32_t secondTargetId;
    float scalePair[2];
    int32_t projectDefaultMode;  // copied from the project's render settings
    float projectDefaultVector[3];
    uint8_t flagByte;
    uint8_t optionBytes[2];
    int32_t optionWord;
    uint8_t moreOptionBytes[5];
    void* trailing;
    // Set by the constructor only.
    ShortString name;
    uint64_t reserved[16];
    uint8_t byteQuad[4];
    float lensScale[2];
};

// The matrix every view and further matrix starts as.
extern const float kViewSettingsMatrix[16];

ViewSettingsRecord* ViewSettings_Construct(ViewSettingsRecord* record);
// Returns the gate fit it copied from the project's render settings.
int32_t ViewSettings_Reset(ViewSettingsRecord* record);

// The render-side object that embeds a view's settings.
class ViewObject : public EngineObject {
public:
    explicit ViewObject(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    ~ViewObject() override;

    ViewSettingsRecord settings;
    int32_t fields[3] = {0, 0, 0};
    uint8_t enabled = 1;
    LabeledArray<int32_t> items;  // capacity 25 under the object's label
};
ClassRecord* ViewObject_Class();

ViewObject* ViewObject_Construct(void* memory, uint16_t label);
void ViewObject_Reset(ViewObject* object);

// Two small reference-counted objects of the view area, made by their
// factories with the object header and a count of 1.
class SmallObjectA : public EngineObject {
public:
    explicit SmallObjectA(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint16_t referenceCount = 1;
    uint8_t reserved[14] = {};
};
ClassRecord* SmallObjectA_Class();
static_assert(sizeof(SmallObjectA) == 48);

class SmallObjectB : public EngineObject {
public:
    explicit SmallObjectB(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint16_t referenceCount = 1;
    int32_t value = 0;
    float factor = 3.0f;
    int32_t targetId = -1;  // none
};
ClassRecord* SmallObjectB_Class();
static_assert(sizeof(SmallObjectB) == 48);

SmallObjectA* SmallObjectA_Create(uint16_t label);
SmallObjectB* SmallObjectB_Create(uint16_t label);

}  // namespace orrery

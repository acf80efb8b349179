/*
 * Fills view settings with defaults in two ways: construction, which writes the whole record, and
 * a reset, which takes some values from the project's render settings. Both go through the same
 * two helpers for the values they share. The view object constructs its embedded settings and owns
 * their name and an item list, while the small objects are placed in labelled memory by their
 * factories.
 */
#include "render/state/view_settings_record.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

#include "gfx/render_settings.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ViewObject, RootClassDescriptor_Get(), 3767, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(SmallObjectA, RootClassDescriptor_Get(), 3768,
                                "a reference count and reserved bytes only")
ORRERY_ENGINE_CLASS(SmallObjectB, RootClassDescriptor_Get(), 3769, kClassStored)

const float kViewSettingsMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

inline constexpr uint16_t kViewObjectItemCapacity = 25;

// The lens block with the gate fit given, angle, clip planes and targets:
// what both the constructor and the reset write.
void WriteSharedDefaults(ViewSettingsRecord* r, int32_t gateFit) {
    CameraLens_Reset(r, gateFit);
    r->angle = 60.0f;
    r->angleCompanion = 0.0f;
    r->targetId = -1;
    r->integerValue = 0;
    r->size = 5.0f;
    r->nearClip = 0.3f;
    r->farClip = 1000.0f;
    r->secondTargetId = -1;
}

// Both paths use this too, so a changed option default applies to constructed and reset records
// alike.
void WriteOptions(ViewSettingsRecord* r) {
    r->flagByte = 1;
    r->optionBytes[0] = r->optionBytes[1] = 1;
    r->optionWord = 1;
    r->moreOptionBytes[0] = r->moreOptionBytes[1] = r->moreOptionBytes[2] = 0;
    r->moreOptionBytes[3] = r->moreOptionBytes[4] = 1;
}

}  // namespace

// Does not read the project's render settings: gate fit, default mode and default vector start at
// zero and take the project's values at the first reset.
ViewSettingsRecord* ViewSettings_Construct(ViewSettingsRecord* r) {
    ShortString_InitEmptyLabel75(r->name);
    WriteSharedDefaults(r, 0);
    r->flagWord = 0;
    // Each m is a reference to a float[16], so sizeof gives the 64 bytes of one matrix and not the
    // size of a pointer.
    for (auto& m : r->viewMatrices) std::memcpy(m, kViewSettingsMatrix, sizeof(m));
    for (auto& m : r->furtherMatrices) std::memcpy(m, kViewSettingsMatrix, sizeof(m));
    r->modePair[0] = 0;
    r->modePair[1] = 3;
    r->option1 = 1;
    // A record that was only constructed clears to transparent black; the blue background comes
    // with the reset.
    std::memset(r->clearColor, 0, sizeof(r->clearColor));
    std::memset(r->clearColorCompanion, 0, sizeof(r->clearColorCompanion));
    r->scalePair[0] = 1.0f;
    r->scalePair[1] = 0.0f;
    r->projectDefaultMode = 0;
    std::memset(r->projectDefaultVector, 0, sizeof(r->projectDefaultVector));
    WriteOptions(r);
    r->trailing = nullptr;
    std::memset(r->reserved, 0, sizeof(r->reserved));
    const uint8_t quad[4] = {0, 1, 0, 1};
    std::memcpy(r->byteQuad, quad, sizeof(quad));
    r->lensScale[0] = 0.022f;
    r->lensScale[1] = 10.0f;
    return r;
}

// Leaves the name, matrices, reserved words, byte quad and lens scale as they are, so the record
// must have been constructed before for those to hold meaningful values.
int32_t ViewSettings_Reset(ViewSettingsRecord* r) {
    WriteSharedDefaults(r, RenderSettings_Current().defaultGateFit);
    r->flagWord = 0;
    r->modePair[0] = 0;
    r->modePair[1] = 3;
    r->option1 = 1;
    // The camera's default background: 49/255, 77/255, 121/255, transparent.
    r->clearColor[0] = 0.19215687f;
    r->clearColor[1] = 0.3019608f;
    r->clearColor[2] = 0.4745098f;
    r->clearColor[3] = 0.0f;
    r->scalePair[0] = 1.0f;
    r->scalePair[1] = 0.0f;
    // These are copies, so a later change of the project's settings reaches the record at its next
    // reset.
    r->projectDefaultMode = RenderSettings_Current().projectDefaultMode;
    std::memcpy(r->projectDefaultVector, RenderSettings_Current().projectDefaultVector,
                sizeof(r->projectDefaultVector));
    WriteOptions(r);
    r->trailing = nullptr;
    return r->gateFit;
}

// The settings are constructed and not reset, so a new object holds the project's values only
// after ViewObject_Reset.
ViewObject::ViewObject(uint16_t label) : EngineObject(label) {
    ViewSettings_Construct(&settings);
    LabeledArray_Init(items, label);
    LabeledArray_Reserve(items, kViewObjectItemCapacity, true);
}

// The item storage and the name are released by hand here, matching what the constructor set up.
ViewObject::~ViewObject() {
    LabeledArray_Free(items);
    ShortString_Destroy(settings.name);
}

// The caller provides memory large and aligned enough for a ViewObject, and later runs the
// destructor and frees that memory itself.
ViewObject* ViewObject_Construct(void* memory, uint16_t label) { return new (memory) ViewObject(label); }

void ViewObject_Reset(ViewObject* object) { ViewSettings_Reset(&object->settings); }

// Allocation and construction are separate steps, so the object is ended the same way: call its
// destructor, then release the memory under the same label, not with delete.
SmallObjectA* SmallObjectA_Create(uint16_t label) {
    return new (MemoryLabel_Allocate(sizeof(SmallObjectA), 8, label, __FILE__, 15)) SmallObjectA(label);
}

SmallObjectB* SmallObjectB_Create(uint16_t label) {
    return new (MemoryLabel_Allocate(sizeof(SmallObjectB), 8, label, __FILE__, __LINE__)) SmallObjectB(label);
}

}  // namespace orrery

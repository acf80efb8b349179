/*
 * Prepares a device for drawing a full-screen pass to one or both eyes and puts its stereo state
 * back afterwards. StereoPassSetup_Begin picks a mode from the device and the target, and the eye
 * count, the per-eye writes and StereoPassSetup_End all act on the mode kept in the
 * StereoPassSetup. Device state changes between Begin and End, so each Begin needs its End, with
 * the restore values read before the pass. The draw context's keyword mask is kept in step with
 * the chosen mode.
 */
#include "gfx/passes/stereo_pass_setup.h"

#include <cstring>

#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "serialize/properties/property_sheet.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

// Each row of four here is one matrix column. x 0 maps to -1 and x 1 to 2 - 1 = 1; z 1 maps to -1
// and z -100 to 1.98 - 0.98 = 1.
const float UnitSquareOrtho[16] = {2.0f, 0.0f, 0.0f,          0.0f, 0.0f,  2.0f,  0.0f,       0.0f,
                                   0.0f, 0.0f, -0.019801980f, 0.0f, -1.0f, -1.0f, -0.980198f, 1.0f};
const float IdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

uint64_t StereoKeywordBit(int32_t mode) {
    switch (mode) {
        case 1:
            return kStereoKeywordMode1;
        case 2:
            return kStereoKeywordMode2;
        case 3:
            return kStereoKeywordMode3;
        default:
            return 0;
    }
}

bool TargetIsEyeTexture(RenderTargetObject* target, int32_t eye) {
    RenderTargetTexture* texture = XrDevice_GetEyeTexture(g_xrDevice, eye);
    // Surfaces are compared by address. The null checks matter: without them a target and an eye
    // texture that both lack a surface would count as a match.
    const DeviceSurfaceRecord* surface = target != nullptr ? target->GetColorSurface() : nullptr;
    return texture != nullptr && surface != nullptr && surface == texture->colorSurface.get();
}

void SetVector(PropertySheet* sheet, int32_t id, const float* value) {
    // A missing property is added first, so the sheet ends up holding the vector either way. The
    // copy is four floats, 16 bytes.
    int64_t index = SortedIndexRange_Find(sheet, id, kPropertyKindVector);
    if (index < 0) index = PropertySheet_AddProperty(sheet, id, kPropertyKindVector, 1);
    PropertyValuesView view{};
    PropertySheet_ValuesAt(sheet, &view, index, kPropertyKindVector);
    if (view.data != nullptr && view.count > 0) std::memcpy(view.data, value, 16);
}

}  // namespace

void StereoKeywordBits_Set(PassDrawContext* holder, int32_t mode, uint8_t value) {
    const uint64_t bit = StereoKeywordBit(mode);
    if (bit == 0 || holder == nullptr) return;
    // The bit is cleared before it is set, so the result does not depend on its old state. Only
    // bit 0 of `value` counts: 1 sets the bit, 2 clears it.
    holder->keywordMask = (holder->keywordMask & ~bit) | ((value & 1) != 0 ? bit : 0);
}

StereoPassSetup* StereoPassSetup_Begin(StereoPassSetup* setup, GraphicsDevice* device,
                                       PassDrawContext* keywordHolder, uint32_t sourceId,
                                       RenderTargetObject* target, int32_t extra,
                                       StereoPassRestore* restore) {
    *setup = StereoPassSetup{};
    setup->device = device;
    setup->keywordHolder = keywordHolder;
    // Kept as a snapshot so that the eye count and the keyword clean-up work from the same value
    // as this choice.
    setup->deviceStereoMode = device->GetStereoMode();
    setup->deviceStereoKind = device->GetStereoKind();
    // Must be read before the branches below change the target mode.
    if (restore != nullptr) *restore = {GfxDevice_GetStereoEye(device), GfxDevice_GetStereoTargetMode(device)};

    const int32_t kind = target != nullptr ? target->GetStereoKind() : 0;
    const bool displayEyes = kind == 3 && g_xrDevice != nullptr && g_xrDevice->displayKind == 1;
    // `extra` of -1 lets a stereo target select a mode even when the device itself is not in
    // stereo.
    if (setup->deviceStereoMode != 0 || extra == -1) {
        if (sourceId == 0 && kind == 0) {
            GfxDevice_SetStereoTargetMode(device, 0);
            StereoKeywordBits_Set(keywordHolder, setup->deviceStereoMode, 0);
        } else if (target != nullptr && (kind == 2 || displayEyes)) {
            device->BeginStereoPass();
            // The slice count decides: one slice is drawn eye by eye (mode 1), two or more use
            // mode 2.
            setup->mode = target->GetSliceCount() > 1 ? 2 : 1;
            GfxDevice_SetStereoTargetMode(device, setup->mode);
            // The device's bit goes first. When both modes are equal, say 2 and 2, the reverse
            // order would clear the bit just set.
            StereoKeywordBits_Set(keywordHolder, setup->deviceStereoMode, 0);
            StereoKeywordBits_Set(keywordHolder, setup->mode, 1);
        } else if (setup->deviceStereoMode != 0) {
            GfxDevice_SetStereoTargetMode(device, 0);
        }
    }

    if (setup->mode != 0) {
        // Read before the loop below can switch the value off, so that End can write the old one
        // back.
        setup->savedAux = GfxDevice_GetStereoAuxValue(device) ? 1 : 0;
        if (g_xrDevice != nullptr)
            for (int32_t eye = 0; eye < 2; ++eye)
                if (TargetIsEyeTexture(target, eye)) GfxDevice_SetStereoAuxValue(device, false);
        device->SetWorldMatrix(IdentityMatrix, 0);
    }
    // Depends on the mode chosen above, so it has to come after the branches.
    UnitSquareOrtho_Load(device, setup->mode != 0);
    return setup;
}

void UnitSquareOrtho_Load(GraphicsDevice* device, bool perEye) {
    if (!perEye) {
        device->SetProjectionMatrix(UnitSquareOrtho);
        device->SetViewMatrix(IdentityMatrix);
        return;
    }
    for (int32_t eye = 0; eye < 2; ++eye) {
        device->SetEyeMatrix(eye, 0, UnitSquareOrtho);
        device->SetEyeMatrix(eye, 1, IdentityMatrix);
    }
}

int32_t StereoPassSetup_EyeCount(const StereoPassSetup& setup) {
    // The device's own mode wins: device mode 2 with setup mode 1 still gives one run, while
    // device mode 1 with setup mode 1 gives two.
    if (setup.deviceStereoMode == 2 || setup.deviceStereoMode == 3) return 1;
    return setup.mode == 1 ? 2 : 1;
}

void StereoPassSetup_WriteColorProperties(StereoPassSetup* setup, int32_t eye, PropertySheet* sheet) {
    // Zeros are written when no XR device is active, so the sheet does not keep a vector from an
    // earlier pass.
    float vector[4] = {0, 0, 0, 0};
    if (g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice))
        std::memcpy(vector, g_xrDevice->stereoVectors[eye == 0 ? 0 : 1], sizeof vector);
    // The device counts eyes from 1 here: loop eye 0 selects 1 and loop eye 1 selects 2.
    if (setup->mode == 1) GfxDevice_SetStereoEye(setup->device, eye == 0 ? 1 : 2);
    if (sheet == nullptr) return;
    // The stereo vector is not a colour, so it is stored as given.
    for (int32_t id : kStereoVectorPropertyIds) SetVector(sheet, id, vector);
}

void StereoPassSetup_End(StereoPassSetup* setup, const StereoPassRestore& restore) {
    GraphicsDevice* device = setup->device;
    if (setup->mode != 0) {
        GfxDevice_SetStereoAuxValue(device, setup->savedAux != 0);
        device->EndStereoPass();
        if (GfxDevice_GetStereoEye(device) != restore.stereoEye) GfxDevice_SetStereoEye(device, restore.stereoEye);
        StereoKeywordBits_Set(setup->keywordHolder, setup->mode, 0);
        StereoKeywordBits_Set(setup->keywordHolder, setup->deviceStereoMode, 0);
    }
    // Outside the mode check because Begin can set the target mode to 0 while leaving `mode` at 0.
    if (GfxDevice_GetStereoTargetMode(device) != restore.stereoTargetMode)
        GfxDevice_SetStereoTargetMode(device, restore.stereoTargetMode);
}

}  // namespace orrery

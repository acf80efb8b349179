// Stereo output of a full-screen pass. Before the eye loop the set-up picks
// the stereo mode from the device and the target, tells the device, marks
// the mode in the draw context's keyword mask and loads a unit-square
// orthographic projection (per eye in stereo); in the loop it selects the eye
// and writes the stereo vector; at the end it undoes what it set.
//
//   StereoPassSetup setup;
//   StereoPassSetup_Begin(&setup, device, &context, sourceId, target, 0);
//   for (int eye = 0; eye < StereoPassSetup_EyeCount(setup); ++eye) {
//       StereoPassSetup_WriteColorProperties(&setup, eye, sheet);
//       ... draw ...
//   }
//   StereoPassSetup_End(&setup, saved);
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"

namespace orrery {

class RenderTargetObject;
class PropertySheet;

// What a pass draws for: the keyword mask its shaders see and the byte that
// marks a clear in progress.
struct PassDrawContext {
    uint64_t keywordMask = 0;
    uint8_t insideClear = 0;
};

// Keyword bits of the stereo modes 1, 2 and 3.
inline constexpr uint64_t kStereoKeywordMode1 = 1ull << 28;
inline constexpr uint64_t kStereoKeywordMode2 = 1ull << 30;
inline constexpr uint64_t kStereoKeywordMode3 = 1ull << 31;

// x and y in [0, 1] to clip space, near -1, far 100 (column-major).
extern const float UnitSquareOrtho[16];
extern const float IdentityMatrix[16];

// Loads UnitSquareOrtho as the projection and identity as the view: for
// eyes 0 and 1 as eye matrices when perEye, else as the single matrices.
void UnitSquareOrtho_Load(GraphicsDevice* device, bool perEye);

// Property ids of the four global stereo vectors.
inline constexpr int32_t kStereoVectorPropertyIds[4] = {0x5E700001, 0x5E700002, 0x5E700003, 0x5E700004};

struct StereoPassSetup {
    GraphicsDevice* device = nullptr;
    PassDrawContext* keywordHolder = nullptr;
    int32_t mode = 0;  // 0 none, 1 two eyes one slice, 2 more than one slice, 3 (callers)
    int32_t deviceStereoMode = 0;
    int32_t deviceStereoKind = 0;
    uint8_t savedAux = 0;
};

// What StereoPassSetup_End puts back: the device's stereo eye and target mode
// before the set-up began.
struct StereoPassRestore {
    int32_t stereoEye = 0;
    int32_t stereoTargetMode = 0;
};

// Clears the mode's bit and sets it to bit 0 of value; modes other than 1, 2
// and 3 touch nothing.
void StereoKeywordBits_Set(PassDrawContext* holder, int32_t mode, uint8_t value);

StereoPassSetup* StereoPassSetup_Begin(StereoPassSetup* setup, GraphicsDevice* device,
                                       PassDrawContext* keywordHolder, uint32_t sourceId,
                                       RenderTargetObject* target, int32_t extra,
                                       StereoPassRestore* restore = nullptr);
// Eyes the loop runs: once when the device draws both at once (modes 2 and
// 3), twice for the eye-by-eye mode, else once.
int32_t StereoPassSetup_EyeCount(const StereoPassSetup& setup);
// Selects the eye (mode 1) and writes the eye's stereo vector into the four
// global vector properties of the sheet.
void StereoPassSetup_WriteColorProperties(StereoPassSetup* setup, int32_t eye, PropertySheet* sheet);
void StereoPassSetup_End(StereoPassSetup* setup, const StereoPassRestore& restore);

}  // namespace orrery

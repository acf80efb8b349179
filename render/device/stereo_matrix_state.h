// Per-eye camera matrices for mono (eye 2) and two-eye stereo (eyes 0 and 1)
// rendering: two GPU constant-block images with a fixed per-eye layout that
// shaders read, CPU copies of the same matrices, and every change pushed to a
// ConstantSink. Owned and driven by the render thread that owns the device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/graphics_device.h"
#include "render/device/render_device_state.h"
#include "math/vector_types.h"

namespace orrery {

// Matrix kinds accepted by the setters.
inline constexpr int32_t kEyeMatrixProjection = 0;
inline constexpr int32_t kEyeMatrixView = 1;
inline constexpr int32_t kEyeMatrixFurther4 = 4;
inline constexpr int32_t kEyeMatrixFurther5 = 5;
inline constexpr int32_t kEyeMatrixFurther16 = 16;
inline constexpr int32_t kEyeMatrixFurther17 = 17;

inline constexpr int32_t kEyeMono = 2;

// Shader-visible layout of one block; index [e] is the slot (eye 0/1, or 0
// for mono).
struct EyeConstantBlock {
    float projection[2][16];      // 0 / 64, after device adjustment
    float view[2][16];            // 128 / 192
    float inverseView[2][16];     // 256 / 320
    float viewProjection[2][16];  // 384 / 448
    float further16[2][16];       // 512 / 576
    float further17[2][16];       // 640 / 704
    float further4[2][16];        // 768 / 832
    float further5[2][16];        // 896 / 960
    float position[2][4];         // 1024 / 1040: column 3 of the kind-5 matrix, w = 1
    float constants[2][4];        // 1056 / 1072, set when attaching
};
static_assert(sizeof(EyeConstantBlock) == 1088);
static_assert(offsetof(EyeConstantBlock, view) == 128);
static_assert(offsetof(EyeConstantBlock, inverseView) == 256);
static_assert(offsetof(EyeConstantBlock, viewProjection) == 384);
static_assert(offsetof(EyeConstantBlock, further16) == 512);
static_assert(offsetof(EyeConstantBlock, further17) == 640);
static_assert(offsetof(EyeConstantBlock, further4) == 768);
static_assert(offsetof(EyeConstantBlock, further5) == 896);
static_assert(offsetof(EyeConstantBlock, position) == 1024);
static_assert(offsetof(EyeConstantBlock, constants) == 1056);

// Block ids under which the two blocks are bound and registered.
inline constexpr uint64_t kMonoEyeBlockId = 0x4D4F4E4F45594531ull;
inline constexpr uint64_t kStereoEyeBlockId = 0x53544552454F4531ull;

// Receives the uploads of a StereoMatrixState (in the order of use).
class ConstantSink {
public:
    virtual ~ConstantSink();
    // eye < 0: no eye given.
    virtual void SetRectangle(const DeviceRect& rect, int32_t eye) = 0;
    virtual void SetSecondValue(const DeviceRect& value) = 0;
    virtual int32_t SelectEye(int32_t eye, bool flag) = 0;
    virtual void BindBlock(int32_t eye, uint64_t blockId, const void* block) = 0;
    virtual void UploadVector(bool stereo, uint32_t offset, const float* vector4) = 0;
    virtual void UploadMatrix(bool stereo, uint32_t offset, const float* matrix16) = 0;
};

// CPU copies of one slot.
struct EyeMatrixCopies {
    float projection[16];  // adjusted
    float view[16];
    float derived[16];
    float viewProjection[16];
    float further16[16];
    float further17[16];
    float further4[16];
    float further5[16];
    float rawProjection[16];  // before adjustment
};

struct StereoMatrixState {
    EyeConstantBlock monoBlock;
    EyeConstantBlock stereoBlock;
    LabeledArray<uint8_t> pending;
    uint8_t eyeState[64];
    DeviceRect eyeRects[2];
    EyeMatrixCopies copies[2];
    int32_t currentEye;
    ConstantSink* sink;
    GraphicsDevice* device;
    RenderDeviceState* deviceState;  // eye state and device matrices (the global one after Init)
    uint8_t stereoFlag;              // a view given for eye 2 also becomes the view of eyes 0 and 1
    uint8_t secondFlag;
};

StereoMatrixState* StereoMatrixState_Init(StereoMatrixState* state);
void StereoMatrixState_Attach(StereoMatrixState* state, ConstantSink* sink, GraphicsDevice* device);
void StereoMatrixState_SetMode(StereoMatrixState* state, int32_t mode);
void StereoMatrixState_SetEyeRect(StereoMatrixState* state, int32_t eye, const DeviceRect& rect,
                                  bool skipSink);
// Recomputes projection · view of the eye's slot; returns the slot's byte
// offset (64e).
uint32_t StereoEyeMatrices_Update(StereoMatrixState* state, int32_t eye, bool skipUpload);
void StereoMatrixState_SetEyeMatrix(StereoMatrixState* state, int32_t eye, int32_t kind,
                                    const Matrix4x4f& matrix, bool flag);
void StereoMatrixState_SetBlockMatrix(StereoMatrixState* state, int32_t eye, int32_t kind,
                                      const Matrix4x4f& matrix);
void StereoMatrixState_UploadDeviceMatrices(StereoMatrixState* state);
void StereoMatrixState_UploadDeviceViewMatrices(StereoMatrixState* state);
void StereoMatrixState_BeginFrame(StereoMatrixState* state);
int32_t StereoMatrixState_ToggleEye(StereoMatrixState* state);
void StereoMatrixState_UploadStereoEye(StereoMatrixState* state);

// The sink used until one is attached: accepts and ignores every call.
ConstantSink* StereoMatrixState_DefaultSink();

}  // namespace orrery

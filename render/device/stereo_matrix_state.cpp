/*
 * Keeps the camera matrices of the mono eye and the two stereo eyes twice: as CPU copies and as
 * images of two shader constant blocks. StereoMatrixState_SetEyeMatrix writes the copies,
 * StereoMatrixState_SetBlockMatrix writes a block and uploads the changed part, and the bulk
 * uploads refill blocks from the device state and the copies. Uploads go to a ConstantSink as a
 * block choice plus a byte offset. Init must come first, since it installs the ignoring sink that
 * lets later code call the sink without a null check; Attach then supplies the real sink and
 * device. Stereo and eye modes live in the shared RenderDeviceState, not here.
 */
#include "render/device/stereo_matrix_state.h"

#include <cstring>

#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kStereoArrayLabel = 77;

// The block constants set when attaching: the mono block takes the first for
// both vectors, the stereo block the second and the third (per-eye offsets of
// a side-by-side target: scale and bias of each half).
constexpr float kMonoEyeConstant[4] = {1.0f, 1.0f, 0.0f, 0.0f};
// With x scaled by 0.5 and no bias, the range 0 to 1 becomes 0 to 0.5, the left half.
constexpr float kLeftEyeConstant[4] = {0.5f, 1.0f, 0.0f, 0.0f};
// The bias of 0.5 moves the same range to 0.5 to 1, the right half.
constexpr float kRightEyeConstant[4] = {0.5f, 1.0f, 0.5f, 0.0f};

// Uploaded into the stereo block's projection and product of the eye that a
// single-eye frame does not render, so nothing draws into it.
constexpr float kCollapsedEyeMatrix[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Stands in until a real sink is attached. It holds no data, so one instance can serve every
// state.
class IgnoringSink final : public ConstantSink {
public:
    void SetRectangle(const DeviceRect&, int32_t) override {}
    void SetSecondValue(const DeviceRect&) override {}
    int32_t SelectEye(int32_t, bool) override { return 0; }
    void BindBlock(int32_t, uint64_t, const void*) override {}
    void UploadVector(bool, uint32_t, const float*) override {}
    void UploadMatrix(bool, uint32_t, const float*) override {}
};

// Maps an eye to its array index: 0 gives 0, 1 gives 1, and mono (2) gives 0. Mono therefore
// shares slot 0 of the copies and rectangles with eye 0, while the constant blocks stay separate.
inline int Slot(int32_t eye) { return eye == kEyeMono ? 0 : (eye & 1); }
inline bool IsStereoEye(int32_t eye) { return eye != kEyeMono; }
inline EyeConstantBlock& BlockFor(StereoMatrixState* s, int32_t eye) {
    return eye == kEyeMono ? s->monoBlock : s->stereoBlock;
}
// The field must lie inside the given block, otherwise the offset is meaningless. For example,
// view[1] gives 128 + 64 = 192, matching the layout the shaders read.
inline uint32_t OffsetIn(const EyeConstantBlock& block, const void* field) {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(field) -
                                 reinterpret_cast<const uint8_t*>(&block));
}
inline void Copy16(float* dst, const float* src) { std::memcpy(dst, src, 16 * sizeof(float)); }

// The stereo flag and the block must agree, because the sink is told only the flag and the offset,
// not which block the offset was measured in.
void UploadBlockMatrix(StereoMatrixState* s, bool stereo, const EyeConstantBlock& block, const float* field) {
    s->sink->UploadMatrix(stereo, OffsetIn(block, field), field);
}

// Changes the matrix in place, so a caller that still needs the unadjusted projection must copy it
// first. Without a device the general routine is used with both options 0.
void AdjustProjection(StereoMatrixState* s, float* matrix) {
    if (s->device) {
        s->device->AdjustProjection(matrix);
    } else {
        Matrix4x4_AdjustProjection(matrix, 0, 0);
    }
}

void LogUnsupportedKind() { LogReport_Simple("Unsupported stereo matrix kind", __FILE__, __LINE__); }

// Rectangles of the eye a two-eye frame renders: the stored rectangle, then
// the second value when the device asks for it.
void PassStoredRectangles(StereoMatrixState* s, int32_t eye) {
    s->sink->SetRectangle(s->eyeRects[Slot(eye)], eye);
    // The second value is always the rectangle of eye 1, whichever eye the first call was for.
    if (s->device && s->device->WantsSecondStereoValue()) s->sink->SetSecondValue(s->eyeRects[1]);
}

}  // namespace

ConstantSink::~ConstantSink() = default;

// The function-local static is created on first use and lives until the program ends, so states
// may keep the pointer.
ConstantSink* StereoMatrixState_DefaultSink() {
    static IgnoringSink sink;
    return &sink;
}

StereoMatrixState* StereoMatrixState_Init(StereoMatrixState* s) {
    std::memset(&s->monoBlock, 0, sizeof(s->monoBlock));
    std::memset(&s->stereoBlock, 0, sizeof(s->stereoBlock));
    s->pending = LabeledArray<uint8_t>{};
    LabeledArray_Init(s->pending, kStereoArrayLabel);
    std::memset(s->eyeState, 0, sizeof(s->eyeState));
    std::memset(s->eyeRects, 0, sizeof(s->eyeRects));
    std::memset(s->copies, 0, sizeof(s->copies));
    s->currentEye = kEyeMono;
    // From here on the sink is never null: Attach replaces it only with a non-null one.
    s->sink = StereoMatrixState_DefaultSink();
    s->device = nullptr;
    s->deviceState = RenderDeviceState_Get();
    s->stereoFlag = 0;
    // Starts at 1; only StereoMatrixState_BeginFrame can lower it to 0.
    s->secondFlag = 1;
    return s;
}

void StereoMatrixState_Attach(StereoMatrixState* s, ConstantSink* sink, GraphicsDevice* device) {
    // A null sink keeps the one already in place, whereas a null device does replace the stored
    // device.
    if (sink) s->sink = sink;
    s->device = device;
    // The constants are written before each block is bound, so the sink receives an image that
    // already contains them.
    std::memcpy(s->monoBlock.constants[0], kMonoEyeConstant, 16);
    std::memcpy(s->monoBlock.constants[1], kMonoEyeConstant, 16);
    s->sink->BindBlock(0, kMonoEyeBlockId, &s->monoBlock);
    std::memcpy(s->stereoBlock.constants[0], kLeftEyeConstant, 16);
    std::memcpy(s->stereoBlock.constants[1], kRightEyeConstant, 16);
    s->sink->BindBlock(1, kStereoEyeBlockId, &s->stereoBlock);
    // Without a device the blocks are still filled and bound; only the registration and the
    // device's stereo set-up are left out.
    if (!device) {
        s->currentEye = kEyeMono;
        return;
    }
    device->RegisterConstantBlock(kMonoEyeBlockId, sizeof(EyeConstantBlock));
    device->RegisterConstantBlock(kStereoEyeBlockId, sizeof(EyeConstantBlock));
    // These two device kinds do not get the three stereo constants; the registration and target
    // calls below run for every kind.
    if (device->GetCapabilities().deviceKind != kDeviceKindNoStereoConstantsB &&
        device->GetCapabilities().deviceKind != kDeviceKindNoStereoConstantsA) {
        const uint8_t zeros[16] = {};
        const int32_t zero = 0, one = 1;
        device->SetStereoConstant(0, zeros, sizeof(zeros));
        device->SetStereoConstant(1, &zero, sizeof(zero));
        device->SetStereoConstant(2, &one, sizeof(one));
    }
    device->RegisterStereoConstant(16);
    device->SetStereoTarget(0);
    s->currentEye = kEyeMono;
    device->SetStereoTarget(3);
}

void StereoMatrixState_SetMode(StereoMatrixState* s, int32_t mode) {
    GraphicsDevice* device = s->device;
    if (mode != 0) {
        // Any stereo mode starts with eye 0, so the first StereoMatrixState_ToggleEye moves on to
        // eye 1.
        s->currentEye = 0;
        if (mode == 1 && device) s->sink->SetRectangle(device->GetEyeRect(0), -1);
    } else {
        s->currentEye = kEyeMono;
        // Looks at the mode being left, so it must run before stereoMode is overwritten below.
        // Leaving mode 1 gives the sink the mono rectangle again; leaving mode 2 or 3 sends none.
        if (device && s->deviceState->eyes.stereoMode == 1)
            s->sink->SetRectangle(device->GetEyeRect(kEyeMono), -1);
    }
    if (device) {
        s->deviceState->eyes.stereoMode = mode;
        // Raised on every call with a device, even if the mode is the same as before.
        s->deviceState->eyes.stereoModeChanged = 1;
    }
}

void StereoMatrixState_SetEyeRect(StereoMatrixState* s, int32_t eye, const DeviceRect& rect, bool skipSink) {
    // The rectangle is stored whatever the mode, for later use by the frame start or the eye
    // toggle. A mono rectangle lands in slot 0 and replaces that of eye 0.
    s->eyeRects[Slot(eye)] = rect;
    // Only the eye in use is passed on at once, so setting the other eye's rectangle does not
    // disturb the current one.
    if (!skipSink && s->device && s->deviceState->eyes.stereoMode == 1 && eye == s->currentEye) {
        s->sink->SetRectangle(s->device->GetEyeRect(eye), eye);
    }
}

uint32_t StereoEyeMatrices_Update(StereoMatrixState* s, int32_t eye, bool skipUpload) {
    const int e = Slot(eye);
    EyeMatrixCopies& c = s->copies[e];
    // The CPU product is refreshed on every call; skipUpload holds back only the block's product.
    Matrix4x4_Multiply(c.projection, c.view, c.viewProjection);
    if (!skipUpload) {
        EyeConstantBlock& block = BlockFor(s, eye);
        // Multiplies the block's own matrices, not the copies. The two can differ, because
        // StereoMatrixState_SetEyeMatrix does not write projection or view into a block.
        Matrix4x4_Multiply(block.projection[e], block.view[e], block.viewProjection[e]);
        UploadBlockMatrix(s, IsStereoEye(eye), block, block.viewProjection[e]);
    }
    return 64u * static_cast<uint32_t>(e);
}

void StereoMatrixState_SetEyeMatrix(StereoMatrixState* s, int32_t eye, int32_t kind, const Matrix4x4f& matrix,
                                    bool flag) {
    const int e = Slot(eye);
    EyeMatrixCopies& c = s->copies[e];
    switch (kind) {
        case kEyeMatrixProjection:
            // The raw matrix is kept beside the adjusted one because
            // StereoMatrixState_UploadDeviceMatrices needs both. The product is not renewed here:
            // it follows with the next view or with that upload, so set the projection before the
            // view.
            Copy16(c.rawProjection, matrix.m);
            Copy16(c.projection, matrix.m);
            AdjustProjection(s, c.projection);
            break;
        case kEyeMatrixView:
            Copy16(c.view, matrix.m);
            // The flag is handed on as skipUpload; the other kinds ignore it.
            StereoEyeMatrices_Update(s, eye, flag);
            break;
        case kEyeMatrixFurther4:
            Copy16(c.further4, matrix.m);
            break;
        case kEyeMatrixFurther5:
            Copy16(c.further5, matrix.m);
            break;
        case kEyeMatrixFurther16:
            Copy16(c.further16, matrix.m);
            break;
        case kEyeMatrixFurther17:
            Copy16(c.further17, matrix.m);
            break;
        default:
            LogUnsupportedKind();
            // Leaves before the sharing step, so an unknown kind changes no matrix.
            return;
    }
    // Only a view is shared: a projection or further matrix of the mono eye
    // must not overwrite the eyes' views.
    if (s->stereoFlag && eye == kEyeMono && kind == kEyeMatrixView) {
        // Slot 0 already holds this view from the switch, but the earlier update concerned the
        // mono block. Repeating it for eyes 0 and 1 also fills slot 1 and, unless the flag is set,
        // renews both products in the stereo block.
        for (int32_t stereoEye = 0; stereoEye < 2; ++stereoEye) {
            Copy16(s->copies[stereoEye].view, matrix.m);
            StereoEyeMatrices_Update(s, stereoEye, flag);
        }
    }
}

void StereoMatrixState_SetBlockMatrix(StereoMatrixState* s, int32_t eye, int32_t kind,
                                      const Matrix4x4f& matrix) {
    const int e = Slot(eye);
    const bool stereo = IsStereoEye(eye);
    EyeConstantBlock& block = BlockFor(s, eye);
    float* target = nullptr;
    switch (kind) {
        case kEyeMatrixProjection:
            Copy16(block.projection[e], matrix.m);
            // Adjusted before the upload, so shaders see only the adjusted form. The block's
            // viewProjection stays as it was until the view is set next.
            AdjustProjection(s, block.projection[e]);
            UploadBlockMatrix(s, stereo, block, block.projection[e]);
            return;
        case kEyeMatrixView:
            Copy16(block.view[e], matrix.m);
            Matrix4x4_Invert(block.view[e], block.inverseView[e]);
            UploadBlockMatrix(s, stereo, block, block.view[e]);
            UploadBlockMatrix(s, stereo, block, block.inverseView[e]);
            UploadBlockMatrix(s, stereo, block, block.viewProjection[e]);
            // Runs after the new view is in the block, so the uploaded product combines it with
            // the projection set last. Setting the view first and the projection second would
            // leave a product made with the older projection.
            StereoEyeMatrices_Update(s, eye, false);
            return;
        case kEyeMatrixFurther16:
            target = block.further16[e];
            break;
        case kEyeMatrixFurther17:
            target = block.further17[e];
            break;
        case kEyeMatrixFurther4:
            target = block.further4[e];
            break;
        case kEyeMatrixFurther5:
            target = block.further5[e];
            break;
        default:
            LogUnsupportedKind();
            return;
    }
    Copy16(target, matrix.m);
    UploadBlockMatrix(s, stereo, block, target);
    // The matrix is column-major, so elements 12 to 14 are its translation. A matrix that moves by
    // (1, 2, 3) gives position (1, 2, 3, 1), uploaded at offset 1024 for slot 0 or 1040 for slot
    // 1.
    if (kind == kEyeMatrixFurther5) {
        float* position = block.position[e];
        position[0] = matrix.m[12];
        position[1] = matrix.m[13];
        position[2] = matrix.m[14];
        position[3] = 1.0f;
        s->sink->UploadVector(stereo, OffsetIn(block, position), position);
    }
}

void StereoMatrixState_UploadDeviceMatrices(StereoMatrixState* s) {
    GraphicsDevice* device = s->device;
    if (!device) return;
    EyeConstantBlock& mono = s->monoBlock;
    // The mono matrices come straight from the device state, with no adjustment or multiplication
    // here, so its viewProjection must already be up to date.
    Copy16(mono.projection[0], s->deviceState->matrices.projection);
    UploadBlockMatrix(s, false, mono, mono.projection[0]);
    Copy16(mono.viewProjection[0], s->deviceState->matrices.viewProjection);
    UploadBlockMatrix(s, false, mono, mono.viewProjection[0]);
    // In mono mode the stereo block is neither changed nor uploaded.
    if (s->deviceState->eyes.stereoMode == 0) return;
    EyeConstantBlock& stereo = s->stereoBlock;
    for (int i = 0; i < 2; ++i) {
        EyeMatrixCopies& c = s->copies[i];
        // Both products are recomputed, which picks up a projection set after the last view. The
        // one from the raw projection stays on the CPU in derived; the adjusted one goes to the
        // shaders.
        Matrix4x4_Multiply(c.projection, c.view, c.viewProjection);
        Matrix4x4_Multiply(c.rawProjection, c.view, c.derived);
        Copy16(stereo.projection[i], c.projection);
        Copy16(stereo.viewProjection[i], c.viewProjection);
        UploadBlockMatrix(s, true, stereo, stereo.projection[i]);
        UploadBlockMatrix(s, true, stereo, stereo.viewProjection[i]);
    }
}

// Fills only the mono block. The inverse is copied from the device state rather than computed, so
// view, inverseView and viewProjection there must belong together.
void StereoMatrixState_UploadDeviceViewMatrices(StereoMatrixState* s) {
    GraphicsDevice* device = s->device;
    if (!device) return;
    EyeConstantBlock& mono = s->monoBlock;
    Copy16(mono.view[0], s->deviceState->matrices.view);
    Copy16(mono.inverseView[0], s->deviceState->matrices.inverseView);
    Copy16(mono.viewProjection[0], s->deviceState->matrices.viewProjection);
    UploadBlockMatrix(s, false, mono, mono.view[0]);
    UploadBlockMatrix(s, false, mono, mono.inverseView[0]);
    UploadBlockMatrix(s, false, mono, mono.viewProjection[0]);
}

void StereoMatrixState_BeginFrame(StereoMatrixState* s) {
    GraphicsDevice* device = s->device;
    if (device) {
        const int32_t b = s->deviceState->eyes.eyeMode;
        if ((s->deviceState->eyes.stereoMode == 2 || s->deviceState->eyes.stereoMode == 3) &&
            b != kStereoEyeNone) {
            // Becomes 0 only for eye mode 1; modes 0 and 2 give 1.
            s->secondFlag = b != 1;
            EyeConstantBlock& stereo = s->stereoBlock;
            // Picks the slot to collapse: eye mode 0 gives slot 0, 1 gives slot 1 and 2 gives slot
            // 0 again.
            const int e = b & 1;
            // This matrix sends every point to (0, 0, 0, 1), so triangles shrink to no area. It
            // overwrites the real matrices in the block, which must be written again before that
            // slot can draw.
            Copy16(stereo.projection[e], kCollapsedEyeMatrix);
            Copy16(stereo.viewProjection[e], kCollapsedEyeMatrix);
            UploadBlockMatrix(s, true, stereo, stereo.projection[e]);
            UploadBlockMatrix(s, true, stereo, stereo.viewProjection[e]);
            if (b == 2) PassStoredRectangles(s, 0);
        } else if (s->deviceState->eyes.stereoMode == 1 &&
                   (device->GetCapabilities().deviceKind == kDeviceKindNoStereoConstantsB ||
                    device->GetCapabilities().deviceKind == kDeviceKindMultiView) &&
                   s->currentEye < 2) {
            // The currentEye < 2 test above protects this index: mono is 2 and eyeRects has two
            // entries.
            s->sink->SetRectangle(s->eyeRects[s->currentEye], s->currentEye);
        }
    }
    // Runs on every path, even without a device, so the sink always learns the current eye at the
    // start of a frame.
    s->sink->SelectEye(s->currentEye, false);
}

int32_t StereoMatrixState_ToggleEye(StereoMatrixState* s) {
    const int32_t old = s->currentEye;
    // Eye 0 leads to 1; eye 1 and mono both lead to 0.
    const int32_t next = old == 0 ? 1 : 0;
    s->currentEye = next;
    // Sends the next eye's rectangle under the old eye's number, before SelectEye below makes the
    // switch.
    s->sink->SetRectangle(s->eyeRects[next], old);
    if (s->device && s->device->WantsSecondStereoValue()) s->sink->SetSecondValue(s->eyeRects[next]);
    // The result is whatever the sink answers; the default sink returns 0.
    return s->sink->SelectEye(next, true);
}

void StereoMatrixState_UploadStereoEye(StereoMatrixState* s) {
    GraphicsDevice* device = s->device;
    if (!device) return;
    const int32_t b = s->deviceState->eyes.eyeMode;
    // The same condition under which StereoMatrixState_BeginFrame collapses a slot; in other modes
    // there is nothing to send again.
    if ((s->deviceState->eyes.stereoMode != 2 && s->deviceState->eyes.stereoMode != 3) || b == kStereoEyeNone)
        return;
    s->secondFlag = 1;
    EyeConstantBlock& stereo = s->stereoBlock;
    const int e = b & 1;
    // Sends what the block holds now for the slot collapsed at frame start. The real matrices must
    // have been put back before this call, or the collapsed ones are uploaded again.
    UploadBlockMatrix(s, true, stereo, stereo.projection[e]);
    UploadBlockMatrix(s, true, stereo, stereo.viewProjection[e]);
    if (b == 2) PassStoredRectangles(s, 0);
}

}  // namespace orrery

/*
 * Queues captures of environment probes and carries them out, either whole or spread over several
 * frames. A request becomes one entry in wholeCaptures or a run of entries in steps: render faces,
 * filter the first level, filter the rest and finish. The frame update asks for captures of the
 * probes that refresh continually, rebuilds the records and then works through the queues, taking
 * at most one step per call. While a capture is under way the probe holds a context with two work
 * textures from the manager's pool; finishing copies the result out and gives the context back.
 */
#include "render/probes/probe_capture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "gfx/device/device_member.h"
#include "gfx/render_target_texture.h"
#include "image/texture_format_table.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/render_pass_steps.h"
#include "render/probes/capture_services.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "services/frame/time_service.h"

namespace orrery {

namespace {

// The record borrows the message's characters, so it is valid only during this call. The line
// comes from the caller, so the log names the place that warned; a null context is logged as id 0.
void Warn(const std::string& message, const EngineObject* context, int line) {
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindWarning;
    record.instanceId = context != nullptr ? context->instanceId : 0;
    LogReport(record);
}

std::string ProbeName(const EnvironmentProbe* probe) {
    return std::string("'") + Object_GetName(probe) + "'";
}

// Compares pointers only and never looks inside the probe. A null manager counts as not
// registered, so callers can pass the result of EnvironmentProbeManager_Get unchecked.
bool IsRegistered(const EnvironmentProbeManager* m, const EnvironmentProbe* probe) {
    if (m == nullptr) return false;
    for (uint64_t i = 0; i < m->probes.count; ++i)
        if (m->probes.data[i] == probe) return true;
    return false;
}

int32_t FrameCount() { return static_cast<int32_t>(TimeService_Get()->frameCounter); }

// The probe's wish alone is not enough: the device's default HDR format must also be a float
// format. Texture format and context key both go through this test, so they agree.
bool HdrOn(const EnvironmentProbe* probe) {
    return probe->hdr &&
           TextureFormat_IsFloat(static_cast<uint32_t>(g_capabilityRecord.defaultHdrColorFormat));
}

bool CaptureMipsWanted() { return (g_capabilityRecord.captureFlags & 0x40u) != 0; }

// Takes the id by value, so the resolver works on a local copy. The result is null when the object
// is of another type.
RenderTargetTexture* ResolveRenderTexture(int32_t id) {
    return dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&id));
}

// The first step of a capture acquires the context and later steps find it on the probe, which is
// how faces rendered in one frame reach the filter in another. m must not be null when the probe
// holds no context.
ProbeCaptureContext* ContextOf(EnvironmentProbeManager* m, EnvironmentProbe* probe) {
    if (probe->captureContext == nullptr)
        probe->captureContext = EnvironmentProbeManager_AcquireContext(m, probe);
    return probe->captureContext;
}

bool HasMips(const RenderTargetTexture* texture) {
    return texture != nullptr && (texture->desc.flags & kRtFlagMipmapped) != 0;
}

// Does nothing when the work texture has no mipmaps, since there are no further levels to fill.
void Filter(EnvironmentProbe* probe, int32_t first, int32_t count, bool flag) {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (m == nullptr) return;
    ProbeCaptureContext* ctx = ContextOf(m, probe);
    if (HasMips(ctx->textureA))
        CubeTexture_FilterLevels(ctx->textureA, ctx->textureB, true, kProbeAllFaces, first, count, flag);
}

}  // namespace

void EnvironmentProbe_OnSettingsChanged(EnvironmentProbe* probe) {
    probe->needsUpdate = true;
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (probe->mode == 1 && probe->refreshMode == 1 && IsRegistered(m, probe))
        EnvironmentProbeManager_Enqueue(m, kProbeStepWhole, probe, kProbeAllFaces);
}

void EnvironmentProbe_OnActivated(EnvironmentProbe* probe) {
    Component_UpdateActiveState(probe, 1);
    probe->needsUpdate = true;
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (probe->mode == 1 && probe->refreshMode == 0 && m != nullptr)
        EnvironmentProbeManager_Enqueue(m, kProbeStepWhole, probe, kProbeAllFaces);
    // Switching hdr off after the enqueue above is harmless to that capture, because HdrOn tests
    // the format again when the capture runs.
    if (probe->mode == 1 && probe->hdr &&
        !TextureFormat_IsFloat(static_cast<uint32_t>(g_capabilityRecord.defaultHdrColorFormat))) {
        Warn("Environment probe " + ProbeName(probe) + " cannot capture in HDR here; it captures without HDR",
             probe, __LINE__);
        probe->hdr = false;
    }
}

// Returns the frame number of the request. A probe that is not registered gets a warning but no
// early return; its fields are still updated, and the enqueue calls then refuse it.
int32_t EnvironmentProbe_RequestCapture(EnvironmentProbe* probe, int32_t slicing, const int32_t* target) {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (!IsRegistered(m, probe))
        Warn("Environment probe " + ProbeName(probe) + " is not enabled; its capture request is dropped",
             probe, kProbeNotEnabledLine);
    // A request already under way wins: the caller gets that request's frame, and the new target
    // and slicing are ignored.
    if (probe->capturePending) return probe->captureRequestFrame;
    probe->capturePending = false;
    probe->captureContext = nullptr;
    probe->targetTexture = target != nullptr ? *target : 0;
    probe->needsUpdate = true;
    if (m != nullptr) {
        // Slicing 2 queues one whole capture, and Enqueue itself marks it pending. Slicing 1
        // queues six single-face steps plus two filter steps, so at one step per update it takes
        // at least eight updates; other values render all faces in one step and need at least
        // three.
        if (slicing == 2) {
            EnvironmentProbeManager_Enqueue(m, kProbeStepWhole, probe, kProbeAllFaces);
        } else {
            if (slicing == 1) {
                for (uint32_t face = 0; face < 6; ++face)
                    EnvironmentProbeManager_Enqueue(m, kProbeStepRenderFaces, probe, 1u << face);
            } else {
                EnvironmentProbeManager_Enqueue(m, kProbeStepRenderFaces, probe, kProbeAllFaces);
            }
            // The filters must be queued after the faces, because steps run first in, first out
            // and the filters read what the faces rendered.
            EnvironmentProbeManager_Enqueue(m, kProbeStepFilterFirst, probe, kProbeAllFaces);
            EnvironmentProbeManager_Enqueue(m, kProbeStepFilterRest, probe, kProbeAllFaces);
            // Only a request that was queued is pending; otherwise nothing
            // would ever clear the flag again.
            if (IsRegistered(m, probe) && m->acceptingRequests) probe->capturePending = true;
        }
    }
    probe->captureRequestFrame = FrameCount();
    return probe->captureRequestFrame;
}

// Whole captures are kept to one per probe, so a repeated request is dropped silently. Steps are
// not compared with what is queued; RequestCapture keeps a second run out through capturePending.
void EnvironmentProbeManager_Enqueue(EnvironmentProbeManager* m, ProbeCaptureStep step,
                                     EnvironmentProbe* probe, uint32_t faceMask) {
    if (!IsRegistered(m, probe)) return;
    // Closed while the manager runs captures, so a capture cannot add to the queues that the
    // update is walking.
    if (!m->acceptingRequests) {
        Warn("Environment probe " + ProbeName(probe) + " asked for a capture while captures run; dropped",
             probe, __LINE__);
        return;
    }
    if (step == kProbeStepWhole) {
        for (uint64_t i = 0; i < m->wholeCaptures.count; ++i)
            if (m->wholeCaptures.data[i].probe == probe) return;
        probe->capturePending = true;
        LabeledArray_PushBack(m->wholeCaptures, ProbeCaptureRequest{probe, faceMask, step});
        return;
    }
    m->steps.push_back({probe, faceMask, step});
}

// Runs every whole capture that is ready, then at most one step. Returns true only when that step
// was the final filter of a sliced capture; whole captures do not affect the result.
bool EnvironmentProbeManager_Update(EnvironmentProbeManager* m) {
    m->realtimeLevelValue = QualityLevels_Current().realtimeProbes;
    // Leaves both queues as they are, so requests wait until the quality level allows them.
    // Returning before acceptingRequests is cleared also keeps the manager open.
    if (m->realtimeLevelValue == 0) return false;
    m->acceptingRequests = 0;
    bool result = false;
    for (uint64_t i = 0; i < m->wholeCaptures.count;) {
        // Copied, because the entry may move or disappear while the capture runs.
        const ProbeCaptureRequest request = m->wholeCaptures.data[i];
        if (request.probe->refreshMode != 0 || Scene_IsReadyForCapture()) {
            ProbeCaptureRequest_Execute(&request);
            // The capture may have removed entries itself; find it again.
            if (i < m->wholeCaptures.count && m->wholeCaptures.data[i].probe == request.probe) {
                // Closes the gap and keeps the order: with four entries and i = 1, the last two
                // move down by one. The index stays put, since the next request now lies at i.
                std::memmove(m->wholeCaptures.data + i, m->wholeCaptures.data + i + 1,
                             (m->wholeCaptures.count - i - 1) * sizeof(ProbeCaptureRequest));
                --m->wholeCaptures.count;
            }
            GraphicsDevice_FlushCommands();
        } else {
            // A probe with refreshMode 0 stays queued until the scene is ready, and the requests
            // behind it still get their turn.
            ++i;
        }
    }
    if (!m->steps.empty()) {
        const ProbeCaptureRequest front = m->steps.front();
        result = result || front.step == kProbeStepFilterRest;
        ProbeCaptureRequest_Execute(&front);
        // Tested again because running the step may have emptied the queue.
        if (!m->steps.empty()) m->steps.pop_front();
    }
    m->acceptingRequests = 1;
    return result;
}

// Asks again each frame, which costs little while a capture is pending because RequestCapture
// returns early. The records are rebuilt before the update, since rendering faces may patch them
// by recordIndex.
bool EnvironmentProbes_FrameUpdate() {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    if (m == nullptr) return false;
    for (uint64_t i = 0; i < m->probes.count; ++i) {
        EnvironmentProbe* probe = m->probes.data[i];
        if (probe->mode == 1 && probe->refreshMode == 1)
            EnvironmentProbe_RequestCapture(probe, probe->timeSlicingMode, nullptr);
    }
    EnvironmentProbeManager_RebuildRecords(m);
    return EnvironmentProbeManager_Update(m);
}

bool ProbeCaptureRequest_Execute(const ProbeCaptureRequest* request) {
    EnvironmentProbeManager* m = EnvironmentProbeManager_Get();
    EnvironmentProbe* probe = request->probe;
    switch (request->step) {
        case kProbeStepRenderFaces:
            ProbeCapture_RenderFaces(m, probe, request->faceMask);
            break;
        case kProbeStepFilterFirst:
            ProbeCapture_FilterFirstLevel(probe);
            break;
        case kProbeStepFilterRest:
            ProbeCapture_FilterRemainingLevels(probe);
            // Finishing belongs to the last filter step, so a sliced capture publishes its result
            // only once all its levels have been filtered.
            ProbeCapture_Finish(m, probe);
            break;
        case kProbeStepWhole:
            // Each round ends by publishing its result in the probe's record, so with a count of 2
            // or more the next round can show the reflections captured by the one before.
            for (int32_t i = 0; i < g_environmentSettings.captureRepeatCount; ++i) {
                ProbeCapture_RenderFaces(m, probe, kProbeAllFaces);
                ProbeCapture_FilterFirstLevel(probe);
                ProbeCapture_FilterRemainingLevels(probe);
                ProbeCapture_Finish(m, probe);
            }
            break;
        default:
            break;
    }
    return true;
}

// Renders into the probe's work texture. faceMask matters only for captureType 0; captureType 1
// makes one orthographic capture, and other values render nothing.
void ProbeCapture_RenderFaces(EnvironmentProbeManager* m, EnvironmentProbe* probe, uint32_t faceMask) {
    if (m == nullptr) return;
    const int32_t n = g_environmentSettings.captureRepeatCount;
    if (n == 1) {
        // One pass: the probes show no reflections to the capture.
        for (uint64_t i = 0; i < m->probes.count; ++i) {
            // Only the shared records are patched, not the probes: texture 0 replaces the handle
            // and fixed decode values replace the stored ones. A recordIndex outside the array is
            // skipped.
            const EnvironmentProbe* other = m->probes.data[i];
            if (other->captureType != 0 || other->recordIndex >= m->records.count) continue;
            EnvironmentProbeRecord& record = m->records.data[other->recordIndex];
            float unused[4];
            ProbeTexture_HandleAndDecode(0, 1.0f, &record.textureHandle, unused);
            std::copy_n(kProbeCaptureDecodeValues, 4, record.decodeValues);
        }
    }
    ProbeCaptureContext* ctx = ContextOf(m, probe);
    if (probe->captureType == 0)
        ProbeCapture_RenderCubeFaces(probe, ctx->textureA, faceMask, probe->captureCullingOption ? 1 : 0);
    else if (probe->captureType == 1)
        ProbeCapture_RenderOrthographic(probe, ctx->textureA, 0, probe->captureCullingOption ? 1 : 0);
    // Puts back the records blanked above; without it, ordinary rendering would go on without
    // reflections.
    if (n == 1) EnvironmentProbeManager_RebuildRecords(m);
}

// Level 1 is filtered apart from the levels from 2 on, so a sliced capture can spread the work
// over two updates.
void ProbeCapture_FilterFirstLevel(EnvironmentProbe* probe) { Filter(probe, 1, 1, false); }
void ProbeCapture_FilterRemainingLevels(EnvironmentProbe* probe) { Filter(probe, 2, -1, true); }

// Copies the work texture to the requested target or, without one, to the probe's own capture
// texture, and then closes the capture.
void ProbeCapture_Finish(EnvironmentProbeManager* m, EnvironmentProbe* probe) {
    if (m == nullptr) return;
    ProbeCaptureContext* ctx = ContextOf(m, probe);
    int32_t targetId = probe->targetTexture;
    auto* target = dynamic_cast<TextureBase*>(ResolveInstanceId(&targetId));
    if (target != nullptr) {
        CubeTexture_BlitWithMaterial(ctx->textureA, ctx->textureA, 1, target);
        // With an outside target the probe's own texture is no longer needed and is destroyed,
        // unless it is that very target.
        if (probe->captureTexture != nullptr && probe->captureTexture != target) {
            Object_Destroy(probe->captureTexture);
            probe->captureTexture = nullptr;
        }
        ++target->updateCount;
    } else {
        // Created on first use and kept for later captures; the update count tells users that the
        // content has changed.
        if (probe->captureTexture == nullptr)
            probe->captureTexture = EnvironmentProbe_CreateCaptureTexture(probe, CaptureMipsWanted());
        CubeTexture_BlitWithMaterial(ctx->textureA, ctx->textureA, 1, probe->captureTexture);
        ++probe->captureTexture->updateCount;
    }
    probe->captureTextureValid = true;
    // Lets RequestCapture queue this probe again.
    probe->capturePending = false;
    probe->lastCaptureFrame = FrameCount();
    EnvironmentProbeManager_UpdateRecord(m, probe, probe->recordIndex);
    probe->needsUpdate = false;
    // Once marked free, the context may go to any probe with the same key, so this probe must drop
    // its pointer in the same breath.
    ctx->isFree = 1;
    probe->captureContext = nullptr;
}

// Hands out a free context whose key matches, or builds a new one and adds it to the pool. The key
// hashes the device key, capture type, size, HDR state and colour space, so probes that agree on
// these take turns with the same textures.
ProbeCaptureContext* EnvironmentProbeManager_AcquireContext(EnvironmentProbeManager* m,
                                                            EnvironmentProbe* probe) {
    Hash128 key{{0, 0}};
    const uint64_t deviceKey = GraphicsDevice_GetCaptureKey();
    Hash128_Append(&key, &deviceKey, 8);
    Hash128_Append(&key, &probe->captureType, 4);
    const RenderTargetTexture* target = ResolveRenderTexture(probe->targetTexture);
    // A target's width takes precedence over the probe's resolution, just as when the texture is
    // created. The size is hashed before it is clamped.
    const int32_t size = target != nullptr ? target->desc.width : probe->resolution;
    Hash128_Append(&key, &size, 4);
    const uint8_t hdrOn = HdrOn(probe) ? 1 : 0;
    Hash128_Append(&key, &hdrOn, 1);
    const int32_t colorSpace = GlobalColorSpace();
    Hash128_Append(&key, &colorSpace, 4);
    const uint8_t linearLdr = colorSpace == kColorSpaceLinear && !hdrOn ? 1 : 0;
    Hash128_Append(&key, &linearLdr, 1);
    for (uint64_t i = 0; i < m->contexts.count; ++i) {
        ProbeCaptureContext* c = m->contexts.data[i];
        if (c->isFree && c->key[0] == key.words[0] && c->key[1] == key.words[1]) {
            c->isFree = 0;
            return c;
        }
    }
    void* memory = MemoryLabel_Allocate(sizeof(ProbeCaptureContext), alignof(ProbeCaptureContext),
                                        kProbeManagerLabel, __FILE__, __LINE__);
    // Built in place in labelled memory, so it must be destroyed explicitly and freed through the
    // same label, not with delete.
    auto* c = new (memory) ProbeCaptureContext();
    c->key[0] = key.words[0];
    c->key[1] = key.words[1];
    c->isFree = 0;
    c->textureA = EnvironmentProbe_CreateCaptureTexture(probe, CaptureMipsWanted());
    c->textureB = EnvironmentProbe_CreateCaptureTexture(probe, CaptureMipsWanted());
    c->ownsTextures = 1;
    LabeledArray_PushBack(m->contexts, c);
    return c;
}

RenderTargetTexture* EnvironmentProbe_CreateCaptureTexture(EnvironmentProbe* probe, bool mipsWanted) {
    const bool hdrOn = HdrOn(probe);
    const int32_t format =
        hdrOn ? g_capabilityRecord.defaultHdrColorFormat : g_capabilityRecord.defaultColorFormat;
    const int32_t dimension = probe->captureType == 0 ? 4 : 2;
    int32_t size = probe->resolution;
    bool mips = mipsWanted;
    // A target overrides the size and can only take mipmaps away: they are made when both the
    // caller and the target have them.
    if (const RenderTargetTexture* target = ResolveRenderTexture(probe->targetTexture)) {
        size = target->desc.width;
        mips = mipsWanted && (target->desc.flags & kRtFlagMipmapped) != 0;
    }
    // A size out of range is clamped with a warning instead of failing, so the caller still gets a
    // texture.
    if (size < kProbeCaptureMinSize) {
        Warn("Environment probe capture size is below " + std::to_string(kProbeCaptureMinSize) + "; " +
                 ProbeName(probe) + " captures at that size",
             probe, __LINE__);
        size = kProbeCaptureMinSize;
    } else if (size > kProbeCaptureMaxSize) {
        Warn("Environment probe capture size is above " + std::to_string(kProbeCaptureMaxSize) + "; " +
                 ProbeName(probe) + " captures at that size",
             probe, __LINE__);
        size = kProbeCaptureMaxSize;
    }
    auto* texture =
        static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(kProbeCaptureTextureLabel, 0));
    Object_RegisterNewInstance(texture);
    RenderTargetTexture_SetWidth(texture, size);
    RenderTargetTexture_SetHeight(texture, size);
    RenderTargetTexture_SetColorFormat(texture, format);
    RenderTargetTexture_SetDepthFormat(texture, 0);
    RenderTargetTexture_SetDimension(texture, dimension);
    RenderTargetTexture_SetDescFlagBit2(
        texture,
        (TextureFormatTable_Entry(static_cast<uint32_t>(format)).flags & kFormatFlagSrgbVariant) != 0);
    RenderTargetTexture_SetMipmapped(texture, mips);
    RenderTargetTexture_SetDescFlagBit1(texture, false);
    if (mips) {
        if (texture->sampler.filterMode != 2) texture->sampler.filterMode = 2;
        if (texture->sampler.samplerLevel != 0) texture->sampler.samplerLevel = 0;
    }
    // Comes last, since the surfaces are made from the size, format and flags set above.
    RenderTargetTexture_CreateSurfaces(texture);
    return texture;
}

}  // namespace orrery

/*
 * Creates device pipeline states for recorded usages ahead of drawing. Each variant is resolved to
 * a program of its live shader, then each unfinished usage becomes one device request, chained
 * through a ring of fences that bounds how many chains run side by side. Without a ring, only
 * programs are looked up and progress counts variants instead of usages. The counts warmed and
 * skipped live in the collection and carry progress from call to call; their sum is compared with
 * the total to tell when warm-up is complete.
 */
#include "render/state/pass_state_warm_up.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/shader_system.h"
#include "gfx/device/shared_vertex_data.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"
#include "gfx/render_settings.h"

namespace orrery {

namespace {

// Gives null for id 0, for an id that resolves to nothing, and for an object that is not a shader,
// so callers need a single check.
Shader* LiveShader(int32_t instanceId) {
    if (instanceId == 0) return nullptr;
    return dynamic_cast<Shader*>(ResolveInstanceId(&instanceId));
}

void Report(const char* message, const PassStateCollection* c) {
    LogReport_Simple(message, __FILE__, __LINE__, c->instanceId);
}

// A fence is the pair: the same job pointer with another id counts as a different fence.
bool SameFence(JobFence a, JobFence b) { return a.job == b.job && a.id == b.id; }

// What the recording was made with against what runs now; reported, never
// stopping: a mismatched collection still warms up what it can.
void CheckRecordedFor(const PassStateCollection* c) {
    // The three checks are independent, so one collection can give up to three reports.
    if (c->settingA != GetGraphicsDeviceCapabilities().deviceKind)
        Report("The pass-state collection was recorded on another kind of graphics device", c);
    if (c->settingB != 2) Report("The pass-state collection was not recorded in the current format", c);
    if (std::strcmp(ShortString_CStr(c->description), SettingsProfile_CurrentName()) != 0)
        Report("The pass-state collection was recorded with another settings profile", c);
}

// Packs bits 1, 2 and 3 into 0, 1 and 2, and moves bit 5 to 4; other input bits are dropped. For
// example 0x2A, with bits 1, 3 and 5 set, becomes 0x15.
uint32_t SubpassFlags(uint32_t bits) {
    return (bits >> 1 & 1u) | (bits >> 2 & 1u) << 1 | (bits >> 3 & 1u) << 2 | (bits >> 5 & 1u) << 4;
}

}  // namespace

// Returns -1 when the recorded variant no longer fits the shader that is loaded. The pass index is
// checked before the sub-pass index because the sub-pass count is asked for that pass.
int32_t PassVariantEntry_ResolveProgram(const PassVariantEntry& e, ShaderProgramInfo* info) {
    Shader* shader = LiveShader(e.source);
    if (shader == nullptr) return -1;
    if (e.indexA < 0 || e.indexA >= ShaderSystem_PassCount(*shader)) return -1;
    if (e.indexB < 0 || e.indexB >= ShaderSystem_SubpassCount(*shader, e.indexA)) return -1;
    // The entry keeps its switches as text, so the bits are worked out afresh in the live shader's
    // own switch space.
    const SwitchBits bits = ShaderSystem_SwitchSetFromText(*shader, ShortString_CStr(e.textC));
    return ShaderSystem_GetProgram(shader, e.indexA, e.indexB, bits, info);
}

// Returns false without writing out or using the dependency, which leaves completing that fence to
// the caller. On success the fence goes to the device along with the request.
bool PipelineRequest_Build(PassStateCollection* c, JobFence* out, GraphicsDevice* device,
                           const PassStateUsage& usage, const ShaderProgramInfo& program,
                           JobFence dependency) {
    DevicePipelineRequest request{};
    std::memcpy(request.programInfo, &program, sizeof request.programInfo);

    uint32_t streamCount = 0;
    // Unlike the pass layout and render state below, a missing vertex layout is no failure: the
    // request keeps its zero vertex input and a stream count of 0.
    if (auto* layout = c->vertexLayouts.Find(usage.layoutKey); layout != c->vertexLayouts.End()) {
        const VertexLayoutDesc& l = layout->value.desc;
        streamCount = static_cast<uint32_t>(l.layoutValue);
        if (streamCount != 0) {
            // Channels the program reads, less the ones it supplies itself.
            uint32_t mask = (program.inputWord >> 4 & 0xFFFFu) & ~(program.inputWord >> 20);
            // Only channels in the mask are copied and the rest stay zero, so channels the program
            // ignores cannot make two inputs differ. An input word of 0x00100030 reads channels 0
            // and 1 but supplies 0 itself, which leaves mask 2, channel 1 alone.
            uint32_t channels[kPipelineChannelCount] = {};
            for (uint32_t i = 0; i < kPipelineChannelCount; ++i)
                if ((mask >> i & 1u) != 0) std::memcpy(&channels[i], &l.channels[i], 4);
            if (mask >= 256)
                mask = 0xFF0;
            else if (mask >= 64)
                mask |= 0xF0;
            request.vertexInput = device->CreateVertexInput(channels, mask);
        }
    }

    auto* passBucket = c->renderPasses.Find(usage.renderPassKey);
    if (passBucket == c->renderPasses.End()) {
        Report("A usage's pass layout is missing from the pass-state collection", c);
        return false;
    }
    const PassLayoutRecord& pass = passBucket->value;
    // Loaded counts are bounded by the fixed arrays whatever the data said.
    const uint32_t attachments = std::min<uint32_t>(static_cast<uint32_t>(pass.passValues[0]), 8u);
    // The cast to unsigned comes before the limit, so a negative count such as -1 turns into a
    // huge one and ends up as 16.
    const uint32_t subpasses = std::min<uint32_t>(static_cast<uint32_t>(pass.passValues[1]), 16u);
    if (attachments == 0 || subpasses == 0) {
        Report("A pass layout without attachments or sub-passes makes no pipeline state", c);
        return false;
    }
    // Looked up before the state objects below are requested, so a usage without its record asks
    // the device for none of them.
    auto* stateBucket = c->renderStates.Find(usage.stateKey);
    if (stateBucket == c->renderStates.End()) {
        Report("A usage's render state is missing from the pass-state collection", c);
        return false;
    }
    for (uint32_t i = 0; i < subpasses; ++i) {
        const SubpassDesc& s = pass.subpasses[i];
        DeviceSubpassDesc& d = request.subpasses[i];
        d.flags = static_cast<uint8_t>(SubpassFlags(s.subpassValue));
        d.firstCount = static_cast<uint8_t>(std::min<uint32_t>(static_cast<uint32_t>(s.listA.used), 8u));
        d.secondCount = static_cast<uint8_t>(std::min<uint32_t>(static_cast<uint32_t>(s.listB.used), 8u));
        // The whole list is copied, unused entries included; the limited counts above say how many
        // are meant.
        std::memcpy(d.first, s.listA.entries, sizeof d.first);
        std::memcpy(d.second, s.listB.entries, sizeof d.second);
    }
    request.subpassCount = subpasses;
    // Copies the full attachment array; the number in use travels in bits 24 to 27 of the pass
    // word.
    std::memcpy(request.attachments, pass.attachments, sizeof request.attachments);

    // The four states are cut out of the block by byte position: blend 0 to 65, raster 68 to 81,
    // depth 84 and 85, stencil 86 to 97. Moving a field in the block means changing these numbers
    // too.
    const auto* block = reinterpret_cast<const uint8_t*>(&stateBucket->value.desc);
    request.blend = device->CreateStateObject(DeviceStateKind::kBlend, block, 66);
    request.depth = device->CreateStateObject(DeviceStateKind::kDepth, block + 84, 2);
    request.stencil = device->CreateStateObject(DeviceStateKind::kStencil, block + 86, 12);
    request.raster = device->CreateStateObject(DeviceStateKind::kRaster, block + 68, 14);

    request.drawValues[0] = static_cast<int32_t>(usage.kind);
    request.drawValues[1] = static_cast<int32_t>(usage.enumA);
    request.drawValues[2] = static_cast<int32_t>(usage.enumB);
    request.drawValues[3] = static_cast<int32_t>(usage.enumC);
    request.drawValues[4] = static_cast<int32_t>(usage.enumD);
    request.drawFloats[0] = usage.floatA;
    request.drawFloats[1] = usage.floatB;
    // Skips the two counts at the front, so v(0) is the third pass value.
    const auto v = [&](int i) { return static_cast<uint32_t>(pass.passValues[2 + i]); };
    // Each value is masked to its width, so -1 takes up just its own four bits. Pass values 1, 1,
    // 3, 1, -1, 2, 4 with one stream pack to 0x3112F104.
    request.passWord = (v(4) & 0xFFu) | (v(1) & 0xFu) << 8 | (v(2) & 0xFu) << 12 | (v(3) & 0xFu) << 16 |
                       (streamCount & 0xFu) << 20 | (attachments & 0xFu) << 24 | (v(0) & 0xFu) << 28;
    request.lowBits = static_cast<uint8_t>(usage.valueE & 0xF);
    // The usage's flag bytes 1 to 4 are its bytes 56 to 59.
    request.flags = static_cast<uint8_t>((usage.flagA != 0 ? 1u : 0u) | (usage.flagB != 0 ? 2u : 0u) |
                                         (usage.flagC != 0 ? 4u : 0u) | (usage.flagD != 0 ? 8u : 0u) | 0x10u);
    *out = device->CreatePipelineState(request, dependency);
    return true;
}

// Keeps its place by position, not by marks: with 3 warmed, 1 skipped and a budget of 2, it passes
// over entries 0 to 3, handles 4 and 5, and stops at a sum of 6. This relies on the table yielding
// the same order between calls.
void PassStateCollection_WarmUpImmediate(PassStateCollection* c, uint64_t budget, const void* /*dummy*/) {
    const uint64_t start = c->warmed + c->skipped;
    uint64_t index = 0;
    for (auto& bucket : c->passes) {
        if (c->warmed + c->skipped == start + budget) return;
        if (index++ < start) continue;
        ShaderProgramInfo info{};
        const int32_t program = PassVariantEntry_ResolveProgram(bucket.value, &info);
        bool usable = program >= 0 && info.ready != 0;
        // The full-screen kind draws through the main thread's global source texture.
        if (usable && info.kind == 1 && !MainThread_IsCurrent()) {
            Report("A full-screen program can only be warmed up on the main thread", c);
            usable = false;
        }
        // Exactly one count grows per visited entry, which keeps their sum equal to the position
        // reached.
        if (usable)
            ++c->warmed;
        else
            ++c->skipped;
    }
}

JobFence PassStateCollection_WarmUp(PassStateCollection* c, uint64_t budget, JobFence dependency) {
    CheckRecordedFor(c);
    // A combined fence is completed up front and replaced by an empty one, so the loop below only
    // deals with a plain dependency.
    if (JobFence_IsCombined(dependency)) {
        JobFence_Complete(JobScheduler_Global(), dependency, 1);
        dependency = JobFence{};
    }
    GraphicsDevice* device = GetGraphicsDevice();
    // The ring as allocated bounds the slots, whatever the size field says.
    const uint64_t ring = c->ringSize > 0 ? c->fenceRing.count : 0;
    if (ring == 0 || device == nullptr) {
        // The path without a ring hands out no fences to chain on, so the dependency is completed
        // before any of its work.
        if (dependency.job != nullptr) JobFence_Complete(JobScheduler_Global(), dependency, 1);
        if (device == nullptr || device->GetCapabilities().deviceKind == kNullDeviceKind) return JobFence{};
        // Size of one dummy vertex: the component count in bits 24 to 27 times the size of the
        // format in bits 16 to 23.
        const uint32_t stride = (kDummyVertexChannelWord >> 24 & 0xFu) *
                                VertexFormat_ComponentSize(kDummyVertexChannelWord >> 16 & 0xFF);
        void* dummy = device->BeginTransientVertices(stride, 3);
        if (dummy != nullptr) {
            std::memset(dummy, 0, 3ull * stride);
            device->CommitTransientVertices();
        }
        PassStateCollection_WarmUpImmediate(c, budget, dummy);
        return JobFence{};
    }
    // The budget is measured from here: entering with 10 warmed and a budget of 4 stops at 14.
    // Skipped usages do not use it up.
    const uint64_t atEntry = c->warmed;
    for (auto& bucket : c->passes) {
        PassVariantEntry& e = bucket.value;
        ShaderProgramInfo info{};
        if (PassVariantEntry_ResolveProgram(e, &info) < 0) {
            // Counted once: the skipped usages are done as far as warm-up goes.
            for (auto& usage : e.stateKeys) {
                if (usage.done != 0) continue;
                usage.done = 1;
                ++c->skipped;
            }
            continue;
        }
        for (auto& usage : e.stateKeys) {
            // Finished usages are passed over before the budget is looked at, so a later call
            // picks up where the last one stopped.
            if (usage.done != 0) continue;
            if (c->warmed - atEntry == budget) goto finished;
            // Slots are taken in turn, and a request waits for the one before it in its slot. With
            // two slots, starting at 0, requests 0, 2 and 4 form one chain and 1 and 3 the other.
            JobFence& slot = c->fenceRing[static_cast<uint64_t>(c->ringIndex) % ring];
            JobFence after = slot;
            // Combining is left out when both are the same fence, for instance when both are still
            // empty.
            if (!SameFence(slot, dependency)) {
                const JobFence both[2] = {slot, dependency};
                after = JobSystem_CombineFences(JobScheduler_Global(), both, 2);
            }
            JobFence made{};
            // A request that cannot be made still releases what it would have waited for.
            if (!PipelineRequest_Build(c, &made, device, usage.key, info, after))
                JobFence_Complete(JobScheduler_Global(), after, 1);
            // After a failed build this stores an empty fence, since the old one has been
            // completed. The usage is marked done and counted either way, so it is not tried
            // again.
            slot = made;
            c->ringIndex = static_cast<int32_t>((static_cast<uint64_t>(c->ringIndex) + 1) % ring);
            usage.done = 1;
            ++c->warmed;
        }
    }
finished:
    if (c->fenceRing.count == 0) return JobFence{};
    const JobFence first = c->fenceRing[0];
    // If all slots match, as when no request was made on an empty ring, that one fence says
    // everything and no combined fence is created.
    const bool allSame = std::all_of(c->fenceRing.begin(), c->fenceRing.end(),
                                     [&](const JobFence& f) { return SameFence(f, first); });
    if (allSame) return first;
    return JobSystem_CombineFences(JobScheduler_Global(), c->fenceRing.begin(),
                                   static_cast<uint32_t>(c->fenceRing.count));
}

uint64_t PassStateCollection_WarmUpTotal(const PassStateCollection* c) {
    // The unit must match what the warm-up path counts: usages with a ring, variants without one.
    return c->ringSize > 0 ? PassStateCollection_TotalUsages(c) : c->passes.count;
}

JobFence PassStateCollection_WarmUpAll(PassStateCollection* c, JobFence dependency) {
    return PassStateCollection_WarmUp(c, PassStateCollection_WarmUpTotal(c), dependency);
}

JobFence PassStateCollection_WarmUpProgressive(PassStateCollection* c, int32_t budget, JobFence dependency) {
    // A negative budget becomes 0 here; cast directly to unsigned, it would be a nearly endless
    // one.
    return PassStateCollection_WarmUp(c, budget > 0 ? static_cast<uint64_t>(budget) : 0u, dependency);
}

bool PassStateCollection_IsWarmedUp(const PassStateCollection* c) {
    const uint64_t total = PassStateCollection_WarmUpTotal(c);
    // An empty collection has a total of 0 and so does not count as warmed up.
    return total != 0 && c->warmed + c->skipped == total;
}

}  // namespace orrery

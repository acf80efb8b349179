#include "library/export_table.h"
#include "services/hooks/hook_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include "gfx/device/recording_device.h"
#include "library/frame_loop.h"
#include "library/script_host.h"
#include "library/startup.h"
#include "nodes/node_container.h"
#include "nodes/tree_node_handle.h"
#include "scripting/script_runtime_api.h"
#include "services/jobs/main_thread.h"
#include "services/names/entry_points.h"

namespace orrery {

// A host builds these records from the export table's header alone; the
// entry points read them as the library's own, so the two must not drift.
static_assert(sizeof(OrreryStringView) == sizeof(ScriptStringView) &&
              alignof(OrreryStringView) == alignof(ScriptStringView));
static_assert(offsetof(OrreryStringView, data) == offsetof(ScriptStringView, data) &&
              offsetof(OrreryStringView, length) == offsetof(ScriptStringView, length));
static_assert(std::is_same_v<decltype(OrreryStringView::data), decltype(ScriptStringView::data)>);
static_assert(sizeof(OrreryContainerNodeHandle) == sizeof(nodes::ContainerNodeHandle) &&
              alignof(OrreryContainerNodeHandle) == alignof(nodes::ContainerNodeHandle));
static_assert(offsetof(OrreryContainerNodeHandle, index) == offsetof(nodes::ContainerNodeHandle, index) &&
              offsetof(OrreryContainerNodeHandle, version) == offsetof(nodes::ContainerNodeHandle, version));
static_assert(sizeof(OrreryLinkHandle) == sizeof(nodes::LinkHandle) &&
              alignof(OrreryLinkHandle) == alignof(nodes::LinkHandle));
static_assert(offsetof(OrreryLinkHandle, index) == offsetof(nodes::LinkHandle, index) &&
              offsetof(OrreryLinkHandle, version) == offsetof(nodes::LinkHandle, version));
static_assert(sizeof(OrreryTreeNodeHandle) == sizeof(TreeNodeHandle) &&
              alignof(OrreryTreeNodeHandle) == alignof(TreeNodeHandle));
static_assert(offsetof(OrreryTreeNodeHandle, index) == offsetof(TreeNodeHandle, index) &&
              offsetof(OrreryTreeNodeHandle, generation) == offsetof(TreeNodeHandle, generation));

namespace {

std::mutex g_lifecycleMutex;
size_t g_stepsStarted = 0;
bool g_initialised = false;

void StopSteps(size_t count) {
    auto steps = Library_StartupSteps();
    while (count > 0) {
        --count;
        if (steps[count].stop != nullptr) steps[count].stop();
    }
}

const char* Version() { return ORRERY_VERSION; }

int Initialise(const OrreryConfiguration* configuration) {
    std::lock_guard lock(g_lifecycleMutex);
    if (g_initialised) return ORRERY_ALREADY_INITIALISED;
    Library_SetConfiguration(configuration);
    // The thread that starts the library runs its frames and scripts: the
    // main thread every main-thread test and label choice compares against.
    MainThread_Record();
    auto steps = Library_StartupSteps();
    for (g_stepsStarted = 0; g_stepsStarted < steps.size(); ++g_stepsStarted) {
        const StartupStep& step = steps[g_stepsStarted];
        if (step.start != nullptr && !step.start()) {
            StopSteps(g_stepsStarted);
            g_stepsStarted = 0;
            return ORRERY_STARTUP_FAILED;
        }
    }
    g_initialised = true;
    return ORRERY_OK;
}

void Shutdown() {
    std::lock_guard lock(g_lifecycleMutex);
    if (!g_initialised) return;
    ScriptHost_Detach();
    StopSteps(g_stepsStarted);
    g_stepsStarted = 0;
    g_initialised = false;
}

void* FindEntryPoint(const char* name) { return EntryPoints_Find(name); }

size_t Describe(char* buffer, size_t capacity) {
    std::lock_guard lock(g_lifecycleMutex);
    char scratch[1];
    if (buffer == nullptr || capacity == 0) {
        buffer = scratch;
        capacity = 1;
    }
    char head[256];
    const int length = std::snprintf(
        head, sizeof head, "Orrery %s\nstate: %s\nstart-up steps: %zu\nentry points: %zu\n", ORRERY_VERSION,
        g_initialised ? "initialised" : "not initialised", g_stepsStarted, EntryPoints_Count());
    std::string text(head, length < 0 ? 0 : static_cast<size_t>(length));
    // What a host may give the library, and what the library does without it.
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next())
        for (const HookField& field : b->Fields())
            if (field.hostNote != nullptr) {
                text += "host hook ";
                text += b->Name();
                text += '.';
                text += field.name;
                text += ": ";
                text += field.hostNote;
                text += '\n';
            }
    const size_t copied = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return text.size();
}

const OrreryScriptHost* AttachScriptRuntime() {
    std::lock_guard lock(g_lifecycleMutex);
    return g_initialised && !Library_HostScriptRuntimeConfigured() ? ScriptHost_Attach() : nullptr;
}

int32_t RunFrame(double seconds) {
    std::lock_guard lock(g_lifecycleMutex);
    return g_initialised ? Library_RunFrame(seconds) : -1;
}

void LastFrameStats(OrreryFrameStats* out) {
    if (out == nullptr) return;
    std::lock_guard lock(g_lifecycleMutex);
    const LibraryFrameStats& last = Library_LastFrameStats();
    OrreryFrameStats stats{sizeof(OrreryFrameStats), 0, 0, 0, 0};
    if (g_initialised) {
        stats.camerasRendered = last.camerasRendered;
        stats.drawCalls = last.drawCalls;
        stats.deviceFrame = last.deviceFrame;
        stats.drawRecordBytes = last.drawRecordBytes;
    }
    // Fields past the host's size are the host's own.
    std::memcpy(out, &stats, std::min<size_t>(out->size, sizeof stats));
}

size_t DumpFrame(uint64_t frame, char* buffer, size_t capacity) {
    std::lock_guard lock(g_lifecycleMutex);
    const RecordingGraphicsDevice* device = g_initialised ? Library_RecordingDevice() : nullptr;
    const std::string dump = device != nullptr ? device->DumpFrame(frame) : std::string();
    if (buffer != nullptr && capacity > 0) {
        const size_t n = std::min(dump.size(), capacity - 1);
        std::memcpy(buffer, dump.data(), n);
        buffer[n] = '\0';
    }
    return dump.size();
}

constexpr OrreryExportTable kExportTable = {
    sizeof(OrreryExportTable),
    ORRERY_EXPORT_TABLE_VERSION,
    &Version,
    &Initialise,
    &Shutdown,
    &FindEntryPoint,
    &Describe,
    &AttachScriptRuntime,
    &RunFrame,
    &LastFrameStats,
    &DumpFrame,
};

}  // namespace
}  // namespace orrery

extern "C" const OrreryExportTable* orrery_GetExportTable(void) { return &orrery::kExportTable; }

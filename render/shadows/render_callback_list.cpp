/*
 * Puts typed signatures over the generic callback list: function pointers are cast to the list's
 * types when added or removed and cast back just before the call. Both ways of adding check for a
 * full list first. It also holds the power-of-two rounding and the labelled creation of an engine
 * object.
 */
#include "render/shadows/render_callback_list.h"

#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(RenderObject432, RootClassDescriptor_Get(), 3766,
                                "zeroed words its owner fills at run time; no entry point sets them")
namespace {

constexpr int kFullListLine = 64;

bool ReportIfFull(const RenderCallbackList* list) {
    if (list->count < kCallbackListCapacity) return false;
    std::string text;
    FormatString(text, "Render callback list is full (%u callbacks); the new callback is not added",
                 static_cast<unsigned>(kCallbackListCapacity));
    LogReport_Simple(text.c_str(), __FILE__, kFullListLine, -1);
    return true;
}

}  // namespace

void RenderCallbackList_Invoke(RenderCallbackList* list, void* object, void* renderContext) {
    CallbackList_InvokeEach(list, [&](const CallbackEntry& entry) {
        // A function may only be called through its real type, so this flag has to select the same
        // signature the entry was added with.
        if (entry.withUserData)
            reinterpret_cast<RenderCallbackWithDataFn>(entry.function)(entry.userData, object, renderContext);
        else
            reinterpret_cast<RenderCallbackFn>(entry.function)(object, renderContext);
    });
}

void RenderCallbackList_Add(RenderCallbackList* list, RenderCallbackFn callback) {
    if (ReportIfFull(list)) return;
    CallbackList_Add(list, reinterpret_cast<CallbackFn>(callback), nullptr, nullptr);
}

void RenderCallbackList_Add(RenderCallbackList* list, RenderCallbackWithDataFn callback, void* userData) {
    if (ReportIfFull(list)) return;
    CallbackList_Add(list, nullptr,
                     reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(callback)), userData);
}

void RenderCallbackList_Remove(RenderCallbackList* list, RenderCallbackFn callback) {
    CallbackList_Remove(list, reinterpret_cast<CallbackFn>(callback), nullptr);
}

uint32_t NearestPowerOfTwo(uint32_t a) {
    if (a <= 1) return a;
    // Held in 64 bits so that doubling past 2^31 reaches 2^32 and ends the loop; in 32 bits it
    // would wrap to 0 and never finish.
    uint64_t upper = 1;
    while (upper < a) upper <<= 1;
    const uint64_t lower = upper >> 1;
    // 2^32 does not fit the result: the lower power is the nearest one left.
    if (upper > UINT32_MAX) return static_cast<uint32_t>(lower);
    // The added 1 sends ties down: for 6 the distances are 2 and 2, and 2 < 3 picks 4. For 7, 3 <
    // 2 fails and picks 8. An exact power such as 16 has upper equal to itself, and 8 < 1 fails,
    // so it is returned unchanged.
    return static_cast<uint32_t>(a - lower < upper - a + 1 ? lower : upper);
}

RenderObject432* RenderObject432_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(RenderObject432), 8, label, __FILE__, __LINE__);
    // The label goes to the allocation and into the object's header, and the two must agree
    // because the object is later freed by the label it carries.
    return new (memory) RenderObject432(label);
}

}  // namespace orrery

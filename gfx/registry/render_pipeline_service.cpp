/*
 * Keeps a process-wide list of listener pointers without duplicates; each operation holds the
 * list's lock for its whole search or change, and the listeners themselves are neither owned nor
 * read.
 */
#include "gfx/registry/render_pipeline_service.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orrery {

namespace {

struct ListenerList {
    std::mutex lock;
    std::vector<RenderPipelineListener*> listeners;
};

ListenerList& List() {
    static auto* list = new ListenerList();  // lives for the process
    return *list;
}

}  // namespace

void RenderPipeline_RegisterListener(RenderPipelineListener* listener) {
    if (listener == nullptr) return;
    ListenerList& list = List();
    std::lock_guard lock(list.lock);
    // Search and append share one lock, so two threads registering the same listener cannot both
    // add it.
    if (std::find(list.listeners.begin(), list.listeners.end(), listener) == list.listeners.end())
        list.listeners.push_back(listener);
}

void RenderPipeline_UnregisterListener(RenderPipelineListener* listener) {
    ListenerList& list = List();
    std::lock_guard lock(list.lock);
    // The kept pointers move forward in their order and the tail is cut off; a null or unknown
    // listener leaves the list as it was.
    list.listeners.erase(std::remove(list.listeners.begin(), list.listeners.end(), listener),
                         list.listeners.end());
}

bool RenderPipeline_HasListener(const RenderPipelineListener* listener) {
    ListenerList& list = List();
    std::lock_guard lock(list.lock);
    return std::find(list.listeners.begin(), list.listeners.end(), listener) != list.listeners.end();
}

size_t RenderPipeline_ListenerCount() {
    ListenerList& list = List();
    std::lock_guard lock(list.lock);
    return list.listeners.size();
}

}  // namespace orrery

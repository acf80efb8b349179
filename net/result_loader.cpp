/*
 * Makes result objects, finds them again by instance id, and runs the life of the loaders that
 * scripts hold by address. ResultObject_Create registers what it makes, so the id can later be
 * resolved through the instance id map. A loader keeps its own copy of the source text and counts
 * as held from ResultLoader_New to ResultLoader_Destroy. ResultLoader_BuildResult works from its
 * arguments alone and records nothing in a loader.
 */
#include "net/result_loader.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ResultObject, RootClassDescriptor_Get(), 3692, kClassStored)

ClassIndexRange g_resultClassRange{0, 0};

ResultObject::ResultObject(uint16_t label) : EngineObject(label) { ShortString_InitWithLabel(text, label); }

ResultObject::~ResultObject() { ShortString_Destroy(text); }

ResultObject* ResultObject_Create(const char* text, size_t length, int64_t value, bool first, bool second) {
    void* memory = MemoryLabel_Allocate(sizeof(ResultObject), alignof(ResultObject), kScriptTransferLabel,
                                        __FILE__, __LINE__);
    auto* result = new (memory) ResultObject(kScriptTransferLabel);
    ShortString_Assign(result->text, text, length);
    result->value = value;
    result->first = first ? 1 : 0;
    result->second = second ? 1 : 0;
    // Registered last, so a lookup by id meets a result whose fields are already filled.
    Object_RegisterNewInstance(result);
    return result;
}

ResultObject* ResultObject_Find(int32_t id) {
    if (id == 0) return nullptr;
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return nullptr;
    InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
    if (bucket == map->End() || bucket->value == nullptr) return nullptr;
    // An instance id can name an object of another class, so the class index is checked before the
    // downcast.
    if (!ClassIndexRange_Contains(g_resultClassRange, Object_ClassIndex(bucket->value))) return nullptr;
    return static_cast<ResultObject*>(bucket->value);
}

void ResultLoader_Construct(ResultLoader* loader, MemoryLabel label, const ShortString* text, int32_t option) {
    // The loader arrives as raw memory with no constructor run, so the atomics are built in place
    // and every other field must be set here.
    new (&loader->busy) std::atomic<uint8_t>(0);
    ShortString_InitWithLabel(loader->source, label);
    ShortString_Assign(loader->source, ShortString_CStr(*text), ShortString_Size(*text));
    loader->option = option;
    loader->errorCode = 0;
    loader->resultId = 0;
    loader->first = 0;
    loader->second = 0;
    new (&loader->ready) std::atomic<uint8_t>(1);
}

ResultLoader* ResultLoader_New(const ShortString* text, int32_t option) {
    void* memory = MemoryLabel_Allocate(sizeof(ResultLoader), 8, kScriptTransferLabel, __FILE__,
                                        kResultLoaderAllocLine);
    auto* loader = static_cast<ResultLoader*>(memory);
    ResultLoader_Construct(loader, kScriptTransferLabel, text, option);
    HeldObject_Enter(loader);
    return loader;
}

void ResultLoader_Destroy(ResultLoader* loader) {
    if (loader == nullptr) return;
    HeldObject_Leave(loader);
    ShortString_Destroy(loader->source);
    MemoryLabel_Release(loader, kScriptTransferLabel, __FILE__, __LINE__);
}

ResultObject* ResultLoader_BuildResult(void*, const ShortString* text, bool first, bool second, int32_t option) {
    if (ShortString_Size(*text) == 0) return nullptr;
    // The option becomes the result's value, widened to 64 bits: option 7 gives value 7.
    return ResultObject_Create(ShortString_CStr(*text), ShortString_Size(*text), option, first, second);
}

}  // namespace orrery

/*
 * Wraps script objects in native holders that keep a runtime handle from construction to
 * destruction. Each constructor takes its handle through StrongHandleOf, where 0 stands for no
 * handle; each destructor frees only a nonzero one, and Target resolves it on demand.
 * ManagedObjectHolder is shared by reference count, while the large and content holders are
 * destroyed by one explicit call.
 */
#include "net/managed_object_holder.h"

namespace orrery {
namespace {

// Without an attached runtime there is nothing to hold.
ManagedHandle StrongHandleOf(ScriptObject* object) {
    if (object == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return 0;
    return ScriptRuntimeApi_NewHandle(object, 0);
}

ScriptContext* CurrentToken() {
    return g_scriptRuntime.ScriptRuntime_CurrentContext != nullptr ? ScriptRuntimeApi_CurrentContext() : nullptr;
}

ScriptObject* TargetOf(ManagedHandle handle) {
    return handle != 0 ? ScriptRuntimeApi_HandleTarget(handle) : nullptr;
}

}  // namespace

ManagedObjectHolder::ManagedObjectHolder(ScriptObject* object)
    : handle(StrongHandleOf(object)), runtimeToken(CurrentToken()) {}

ManagedObjectHolder::~ManagedObjectHolder() {
    if (handle != 0) ScriptRuntimeApi_FreeHandle(handle);
}

ScriptObject* ManagedObjectHolder::Target() const { return TargetOf(handle); }

ManagedObjectHolder* ManagedObjectHolder_Create(ScriptObject* object) {
    void* memory = MemoryLabel_Allocate(sizeof(ManagedObjectHolder), alignof(ManagedObjectHolder),
                                        kManagedObjectHolderLabel, __FILE__, __LINE__);
    return new (memory) ManagedObjectHolder(object);
}

void ManagedObjectHolder_Retain(ManagedObjectHolder* holder) {
    // Relaxed order is enough here, because the caller already has a reference and only the count
    // itself must be atomic.
    holder->refCount.fetch_add(1, std::memory_order_relaxed);
}

void ManagedObjectHolder_Release(ManagedObjectHolder* holder) {
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes other threads' earlier writes to the holder visible before it is
    // destroyed.
    if (holder == nullptr || holder->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Copied out first, since the member cannot be read once the destructor has run.
    const MemoryLabel label = holder->label;
    holder->~ManagedObjectHolder();
    MemoryLabel_Release(holder, label, __FILE__, __LINE__);
}

ManagedObjectHolderLarge::ManagedObjectHolderLarge(ScriptObject* object)
    : handle(StrongHandleOf(object)), runtimeToken(CurrentToken()) {
    ShortString_InitWithLabel(text, kManagedObjectHolderLabel);
    LabeledArray_Init(ids, kManagedObjectHolderLabel);
}

ManagedObjectHolderLarge::~ManagedObjectHolderLarge() {
    ShortString_Destroy(text);
    LabeledArray_Free(ids);
    if (handle != 0) ScriptRuntimeApi_FreeHandle(handle);
}

ScriptObject* ManagedObjectHolderLarge::Target() const { return TargetOf(handle); }

void ManagedObjectHolderLarge_Destroy(ManagedObjectHolderLarge* holder) {
    if (holder == nullptr) return;
    const MemoryLabel label = holder->label;
    holder->~ManagedObjectHolderLarge();
    MemoryLabel_Release(holder, label, __FILE__, __LINE__);
}

ContentHolderLarge::ContentHolderLarge(ScriptObject* object, ScriptObject* array)
    : ContentHolder(object), arrayHandle(StrongHandleOf(array)),
      arrayLength(array != nullptr ? ScriptArray_RawLength(array) : 0) {}

ContentHolderLarge::~ContentHolderLarge() {
    // Only the array's handle is freed here; the base destructor runs next and frees the object's
    // own.
    if (arrayHandle != 0) ScriptRuntimeApi_FreeHandle(arrayHandle);
}

ScriptObject* ContentHolderLarge::Array() const { return TargetOf(arrayHandle); }

ContentHolder* ContentHolder_Create(ScriptObject* object) {
    void* memory = MemoryLabel_Allocate(kContentHolderBytes, 8, kManagedObjectHolderLabel, __FILE__, __LINE__);
    return new (memory) ContentHolder(object);
}

ContentHolder* ContentHolder_CreateWithArray(ScriptObject* object, ScriptObject* array) {
    // An array whose length is at or below the limit is not kept: the plain holder takes no handle
    // on it. Only a longer one gets the larger block and its own handle.
    if (array == nullptr || ScriptArray_RawLength(array) <= kContentHolderLargeArrayLength)
        return ContentHolder_Create(object);
    void* memory =
        MemoryLabel_Allocate(kContentHolderLargeBytes, 8, kManagedObjectHolderLabel, __FILE__, __LINE__);
    return new (memory) ContentHolderLarge(object, array);
}

// Serves both kinds of content holder through the base pointer, so the array handle is freed only
// as long as the base destructor is virtual.
void ContentHolder_Destroy(ContentHolder* holder) { ManagedObjectHolderLarge_Destroy(holder); }

}  // namespace orrery

// Holders through which native code keeps a managed object alive: each owns
// a strong runtime handle to the object and remembers the runtime context it
// was made in. The small one is reference-counted; the large one carries a
// text and a list of ids for the code it is handed to and runs its set-up
// step with the object when its class has one.
//
//   ManagedObjectHolder* h = ManagedObjectHolder_Create(object);   // count 1
//   ManagedObjectHolder_Release(h);                                  // frees at 0
//   auto* big = ManagedObjectHolderLarge_Create<MyHolder>(object);   // MyHolder::SetUp(object) ran
//
// Made and released on the thread of the calling script.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kManagedObjectHolderLabel = 99;

class ManagedObjectHolder {
public:
    explicit ManagedObjectHolder(ScriptObject* object);
    virtual ~ManagedObjectHolder();
    ManagedObjectHolder(const ManagedObjectHolder&) = delete;
    ManagedObjectHolder& operator=(const ManagedObjectHolder&) = delete;

    // The object, or null once the runtime has let it go.
    ScriptObject* Target() const;

    std::atomic<int32_t> refCount{1};
    MemoryLabel label = kManagedObjectHolderLabel;
    ManagedHandle handle = 0;
    ScriptContext* runtimeToken = nullptr;
};
static_assert(sizeof(ManagedObjectHolder) == 32);

ManagedObjectHolder* ManagedObjectHolder_Create(ScriptObject* object);
void ManagedObjectHolder_Retain(ManagedObjectHolder* holder);
// Drops one reference; the last one frees the handle and the holder.
void ManagedObjectHolder_Release(ManagedObjectHolder* holder);

class ManagedObjectHolderLarge {
public:
    explicit ManagedObjectHolderLarge(ScriptObject* object);
    virtual ~ManagedObjectHolderLarge();
    ManagedObjectHolderLarge(const ManagedObjectHolderLarge&) = delete;
    ManagedObjectHolderLarge& operator=(const ManagedObjectHolderLarge&) = delete;
    // Run once after construction with the object, by classes that declare
    // their own; the default does nothing and is skipped.
    virtual void SetUp(ScriptObject* /*object*/) {}

    ScriptObject* Target() const;

    MemoryLabel label = kManagedObjectHolderLabel;
    ShortString text;
    LabeledArray<int32_t> ids;
    ManagedHandle handle = 0;
    ScriptContext* runtimeToken = nullptr;
};
inline constexpr size_t kManagedObjectHolderLargeBytes = 128;
static_assert(sizeof(ManagedObjectHolderLarge) <= kManagedObjectHolderLargeBytes);

// Allocates 128 bytes (label 99), constructs T and runs T's own set-up step.
template <class T>
T* ManagedObjectHolderLarge_Create(ScriptObject* object) {
    static_assert(std::is_base_of_v<ManagedObjectHolderLarge, T>);
    static_assert(sizeof(T) <= kManagedObjectHolderLargeBytes && alignof(T) <= 8);
    void* memory = MemoryLabel_Allocate(kManagedObjectHolderLargeBytes, 8, kManagedObjectHolderLabel, __FILE__,
                                        __LINE__);
    T* holder = new (memory) T(object);
    // &T::SetUp names the base's step unless T (or a class between) declares one.
    if constexpr (!std::is_same_v<decltype(&T::SetUp), decltype(&ManagedObjectHolderLarge::SetUp)>)
        holder->SetUp(object);
    return holder;
}
void ManagedObjectHolderLarge_Destroy(ManagedObjectHolderLarge* holder);

// The content module's own holders: a managed object handed to the module
// for later work (336 bytes), and the form that also keeps a managed array
// too long to be taken over at creation (376 bytes, for arrays of more than
// kContentHolderLargeArrayLength elements). What the module does with them
// lies with the code they are handed to; here they only keep what they were
// given alive, under label 99.
//
//   ContentHolder* h = ContentHolder_Create(object);
//   ContentHolder* big = ContentHolder_CreateWithArray(object, array);   // large when array is long
//   ContentHolder_Destroy(h);
inline constexpr int64_t kContentHolderLargeArrayLength = 0x100000;

inline constexpr size_t kContentHolderBytes = 336;
inline constexpr size_t kContentHolderLargeBytes = 376;

// A large holder with the room the module's engine side works in.
class ContentHolder : public ManagedObjectHolderLarge {
public:
    explicit ContentHolder(ScriptObject* object) : ManagedObjectHolderLarge(object) {}
    // The array the large form keeps; null for the small one.
    virtual ScriptObject* Array() const { return nullptr; }

    // Engine-side state of the module's work on the object; cleared.
    uint8_t cleared[kContentHolderBytes - sizeof(ManagedObjectHolderLarge)] = {};
};
static_assert(sizeof(ContentHolder) == kContentHolderBytes);

class ContentHolderLarge : public ContentHolder {
public:
    ContentHolderLarge(ScriptObject* object, ScriptObject* array);
    ~ContentHolderLarge() override;
    ScriptObject* Array() const override;

    ManagedHandle arrayHandle = 0;
    int64_t arrayLength = 0;
    uint64_t clearedLarge[3] = {};
};
static_assert(sizeof(ContentHolderLarge) == kContentHolderLargeBytes);

ContentHolder* ContentHolder_Create(ScriptObject* object);
// An array of more than kContentHolderLargeArrayLength elements is kept by
// the large form; a shorter one (or none) gives the small form, which keeps
// the object only.
ContentHolder* ContentHolder_CreateWithArray(ScriptObject* object, ScriptObject* array);
void ContentHolder_Destroy(ContentHolder* holder);

}  // namespace orrery

/*
 * Scripts create and destroy native image buffer sets, whose address serves as the handle.
 * Creation allocates, constructs and enters the set as a held object, and destruction undoes these
 * steps in reverse.
 */
#include "bindings/components/image_buffer_set_bindings.h"

#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
// These go to the allocator as line numbers next to __FILE__; being constants, they do not follow
// the code when it moves.
inline constexpr int kCreateLine = 15;
inline constexpr int kDestroyLine = 21;
}  // namespace

namespace script {

ImageBufferSet* ImageBufferSet_Create() {
    void* storage = AllocLabeled(LabelledAllocator_Instance(), kImageBufferSetBytes, 8, kImageBufferSetLabel, 0,
                                 __FILE__, kCreateLine);
    // A failed allocation reaches the script as a null handle.
    if (storage == nullptr) return nullptr;
    ImageBufferSet* set = ImageBufferSet_Construct(storage);
    HeldObject_Enter(set);
    return set;
}
void ImageBufferSet_Destroy(ImageBufferSet* set) {
    // Null is accepted and does nothing.
    if (set == nullptr) return;
    // The set must leave the held objects while it is still constructed. Its storage is freed
    // last, under the label it was allocated with.
    HeldObject_Leave(set);
    set->~ImageBufferSet();
    FreeLabeled(LabelledAllocator_Instance(), set, kImageBufferSetLabel, __FILE__, kDestroyLine);
}
inline constexpr auto& ImageBufferSet_TakeDirty = ScriptEntry<&orrery::ImageBufferSet_TakeDirty, TargetNative>::Call;
void ImageBufferSet_Resize(ImageBufferSet* set, uint32_t width, uint32_t height) {
    orrery::ImageBufferSet_Resize(set, width, height);
}

}  // namespace script

namespace {
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ImageBufferSet_Create),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ImageBufferSet_Destroy),
    ORRERY_SCRIPT_ENTRY(ImageBufferSet_TakeDirty),
    ORRERY_SCRIPT_ENTRY(ImageBufferSet_Resize),
};
}  // namespace

BindingTable ImageBufferSetBindings_Bindings() { return kBindings; }
void ImageBufferSetBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

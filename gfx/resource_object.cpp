/*
 * Answers small questions about a device-backed resource and releases what it holds. Queries read
 * the object's fields, look up its format in the texture-format table, or forward to the optional
 * backing, which takes precedence where it is set. The destructor runs the same release function
 * that callers may run earlier, so that function leaves the object in a state it can be run on
 * again.
 */
#include "gfx/resource_object.h"

#include "gfx/device/graphics_device.h"
#include "image/texture_format_table.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ResourceObject, RootClassDescriptor_Get(), 3079, kClassStored)

const int32_t* g_resourceQualitySetting = nullptr;

ResourceBacking::~ResourceBacking() = default;

ResourceObject::ResourceObject(uint16_t label) : EngineObject(label) {
    ShortString_InitWithLabel(name, label);
    LabeledArray_Init(data, label);
    LabeledArray_Init(levelOffsets, label);
}

ResourceObject::~ResourceObject() { ResourceObject_Destroy(this); }

uint64_t ResourceObject_OffsetOf(const ResourceObject* object, uint64_t value) {
    return value + object->baseOffset;
}

void* ResourceObject_BackingRecord(const ResourceObject* object) { return object->backingRecord; }

bool ResourceObject_HasSeveralLevels(const ResourceObject* object) { return object->levelCount > 1; }

// This reads the stored format field directly, whereas ResourceObject_EffectiveFormat goes through
// the virtual Format(), so an override affects only the latter.
bool ResourceObject_NeedsSpecialPath(const ResourceObject* object) {
    // The entry's first byte; codes past the table read entry 0.
    return (TextureFormatTable_Entry(object->format).blockBytes & 1u) != 0 || object->specialPath != 0;
}

bool ResourceObjectDescription_Equal(const ResourceObjectDescription& a, const ResourceObjectDescription& b) {
    for (int i = 0; i < 9; ++i)
        if (a.words[i] != b.words[i]) return false;
    return true;
}

bool ResourceObject_ModeIsNotOne(const ResourceObject* object) { return object->mode != 1; }

// The alternate format needs the object's own flag, and a global setting that is either missing or
// non-zero. Only an existing setting of 0 turns it off.
uint32_t ResourceObject_EffectiveFormat(const ResourceObject* object) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(object->Format());
    const bool alternate = object->alternateFormat != 0 &&
                           (g_resourceQualitySetting == nullptr || *g_resourceQualitySetting != 0);
    return alternate ? entry.auxValue : entry.storageFormat;
}

bool ResourceObject_HasFlag(const ResourceObject* object) { return object->flag != 0; }

void ResourceObject_GetName(const ResourceObject* object, ShortString& out) {
    ShortString_Assign(out, ShortString_CStr(object->name), ShortString_Size(object->name));
}

// The argument is scaled before it is forwarded: 10 with a scale of 3 asks the backing for 30.
// Without a backing the answer is 0.
int64_t ResourceObject_ScaledBackingQuery(const ResourceObject* object, int64_t argument) {
    if (!object->backing) return 0;
    return object->backing->Query(argument * object->backing->Scale());
}

void* ResourceObject_BackingData(const ResourceObject* object) {
    return object->backing ? object->backing->Data() : nullptr;
}

int32_t ResourceObject_WidthLike(const ResourceObject* object) {
    if (object->backing) return object->backing->WidthLike();
    return object->widthLike == -1 ? kResourceDefaultWidthLike : object->widthLike;
}

int32_t ResourceObject_ConstantFour(const ResourceObject*) { return 4; }
int32_t ResourceObject_ConstantSix(const ResourceObject*) { return 6; }

void ResourceObject_Destroy(ResourceObject* object) {
    if (!object->deviceHandle.IsNull()) {
        if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyTexture(object->deviceHandle);
        // The handle is cleared even when no device exists, so a later call makes no second
        // attempt. The backing is neither freed nor cleared in this function.
        object->deviceHandle = {};
    }
    if (object->shared) {
        RefCounted_Release(object->shared);
        object->shared = nullptr;
    }
    LabeledArray_FreeAndReset(object->data);
    LabeledArray_FreeAndReset(object->levelOffsets);
    // The label lives inside the string, so it is saved before the string is destroyed.
    const MemoryLabel label = object->name.label;
    ShortString_Destroy(object->name);
    ShortString_InitWithLabel(object->name, label);  // destroying twice stays safe
}

}  // namespace orrery

// The small queries of a device-backed resource (a texture-like object of the
// graphics layer), answered from its own fields, the texture-format table and
// an optional backing sub-object.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "gfx/device/device_handles.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The backing sub-object a resource may forward to.
class ResourceBacking {
public:
    virtual ~ResourceBacking();
    virtual int64_t Query(int64_t argument) = 0;  // first operation
    virtual int32_t WidthLike() = 0;              // fifth operation
    virtual int64_t Scale() = 0;                  // eighth operation
    virtual void* Data() = 0;
};

// A 36-byte description of the resource, compared word by word. (The
// 64-byte description the device takes back is ResourceDescription.)
struct ResourceObjectDescription {
    uint32_t words[9];
};
static_assert(sizeof(ResourceObjectDescription) == 36);

// Global quality setting consulted by the effective-format query: null when
// none exists; a non-zero value selects the alternate format path.
extern const int32_t* g_resourceQualitySetting;

// A stored width-like value of -1 reads as this.
inline constexpr int32_t kResourceDefaultWidthLike = 88;

class ResourceObject : public EngineObject {
public:
    explicit ResourceObject(uint16_t label);
    ~ResourceObject() override;
    const ClassRecord* ClassDescriptor() const override;

    // The format the object reports (a texture format code).
    virtual uint32_t Format() const { return format; }

    uint64_t baseOffset = 0;
    void* backingRecord = nullptr;
    int32_t levelCount = 1;
    uint8_t specialPath = 0;
    int32_t mode = 0;
    uint8_t alternateFormat = 0;
    uint8_t flag = 0;
    uint32_t format = 0;
    int32_t widthLike = -1;
    ShortString name;
    ResourceBacking* backing = nullptr;
    TextureHandle deviceHandle{};  // the texture it holds on the device (null: none)
    RefCountedHeader* shared = nullptr;  // one reference held
    LabeledArray<uint8_t> data;
    LabeledArray<uint32_t> levelOffsets;
};
ClassRecord* ResourceObject_Class();

uint64_t ResourceObject_OffsetOf(const ResourceObject* object, uint64_t value);
void* ResourceObject_BackingRecord(const ResourceObject* object);
bool ResourceObject_HasSeveralLevels(const ResourceObject* object);
bool ResourceObject_NeedsSpecialPath(const ResourceObject* object);
bool ResourceObjectDescription_Equal(const ResourceObjectDescription& a, const ResourceObjectDescription& b);
bool ResourceObject_ModeIsNotOne(const ResourceObject* object);
uint32_t ResourceObject_EffectiveFormat(const ResourceObject* object);
bool ResourceObject_HasFlag(const ResourceObject* object);
void ResourceObject_GetName(const ResourceObject* object, ShortString& out);
int64_t ResourceObject_ScaledBackingQuery(const ResourceObject* object, int64_t argument);
void* ResourceObject_BackingData(const ResourceObject* object);
int32_t ResourceObject_WidthLike(const ResourceObject* object);
int32_t ResourceObject_ConstantFour(const ResourceObject* object);
int32_t ResourceObject_ConstantSix(const ResourceObject* object);
// Destroys the device texture through the global graphics device, the shared
// block, the arrays and the name. The object stays allocated.
void ResourceObject_Destroy(ResourceObject* object);

}  // namespace orrery

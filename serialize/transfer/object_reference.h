#pragma once

#include <cstdint>

namespace orrery {

// A stored reference: the file (relative to the file being read; 0 is that
// file) and the object's path id inside it. In the stream always 12 bytes.
struct ObjectReference {
    int32_t fileId;
    int64_t pathId;
};

// Resolves stored references while a reader runs, instead of the loader.
class ReferenceRemapper {
public:
    virtual ~ReferenceRemapper() = default;
    // The instance id standing for the reference; the caller copies it out.
    virtual const int32_t* RemapReference(int32_t* scratch, const ObjectReference* reference) = 0;
    // The object the reference stands for, or null.
    virtual void* ResolveObject(const ObjectReference* reference) = 0;
};

// Maps instance ids during a remap pass.
class InstanceIdRemapper {
public:
    virtual ~InstanceIdRemapper() = default;
    // The new id for `instanceId`, under the current remap flags.
    virtual const int32_t* Remap(int32_t* scratch, int32_t instanceId, uint32_t remapFlags) = 0;
};

}  // namespace orrery

// The body description handed to scripts as its managed struct: arrays of
// managed mapping and bone items (found by name in the runtime), the
// weights, the root's name and the flags as bools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct BodyDescription;

inline constexpr char kBodyMappingClassName[] = "BodyMapping";
inline constexpr char kBodyBoneClassName[] = "BodyBone";

struct ManagedBodyMapping {
    ScriptObject* boneName;
    ScriptObject* partName;
    float limits[12];
};
static_assert(sizeof(ManagedBodyMapping) == 64);

struct ManagedBodyBone {
    ScriptObject* name;
    ScriptObject* parentName;
    float position[3];
    float rotation[4];
    float scale[3];
};
static_assert(sizeof(ManagedBodyBone) == 56);

struct ManagedBodyDescription {
    ScriptObject* mappings;
    ScriptObject* bones;
    float weights[8];
    ScriptObject* rootName;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagC;
};
static_assert(offsetof(ManagedBodyDescription, rootName) == 48);
static_assert(offsetof(ManagedBodyDescription, flagA) == 56);

// Every managed reference goes in through the write barrier.
void BodyDescription_ToManaged(const BodyDescription* description, ManagedBodyDescription* out);

BindingTable BodyDescriptionBindings_Table();
void BodyDescriptionBindings_Register();

}  // namespace orrery

// The native twins of two script records the engine both reads and
// rewrites (object references as native objects), and the engine's work on
// them. The pair exchange swaps the record's two objects and takes the
// value it is given; it refuses a negative value with an argument error in
// the caller's error record, the twin then unchanged. The single-object
// exchange makes the record refer to the object it is run on and stores
// the value and that object's instance id. Both keep their call in
// g_engineForwardLog (routines 14 and 15), as the other forwarded engine
// routines do. Script thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

class EngineObject;

// The two records' layouts; a script record holds managed references where
// its twin holds native objects.
template <class Ref>
struct ObjectPairLayout {
    uint8_t blockA[144];
    Ref a;
    Ref b;
    int32_t value;
    uint8_t blockB[64];
    uint8_t flag;
};
using ObjectPairTwin = ObjectPairLayout<EngineObject*>;
static_assert(offsetof(ObjectPairTwin, a) == 144 && offsetof(ObjectPairTwin, b) == 152 &&
              offsetof(ObjectPairTwin, value) == 160 && offsetof(ObjectPairTwin, blockB) == 164 &&
              offsetof(ObjectPairTwin, flag) == 228);

template <class Ref>
struct ObjectRecord68Layout {
    Ref object;
    int32_t value;
    uint8_t block[32];
    uint64_t wide;
    uint8_t flag;
    int32_t c;
    int32_t d;
};
using ObjectRecord68Twin = ObjectRecord68Layout<EngineObject*>;
static_assert(offsetof(ObjectRecord68Twin, value) == 8 && offsetof(ObjectRecord68Twin, block) == 12 &&
              offsetof(ObjectRecord68Twin, wide) == 48 && offsetof(ObjectRecord68Twin, flag) == 56 &&
              offsetof(ObjectRecord68Twin, c) == 60 && offsetof(ObjectRecord68Twin, d) == 64);

inline constexpr int32_t kForwardObjectPairRecord = 14;
inline constexpr int32_t kForwardObjectRecord = 15;

void ObjectPairRecord_Process(void* first, void* second, int32_t third, ObjectPairTwin* twin, ScriptError* error);
void ObjectRecord_Process(EngineObject* object, int32_t value, ObjectRecord68Twin* twin);

}  // namespace orrery

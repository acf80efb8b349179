// Test objects of the identity tables: classes root > Shape > Circle and Sound
// beside them, and an object that counts its destruction, its cleanup and its
// rejection. For the tests of object identity here and in the modules above.
#pragma once

#include <cstdint>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"

namespace orrery::testing {

inline constexpr uint16_t kObjectLabel = 301;

// Classes: root 0 (count 4) > Shape 1 (count 2) > Circle 2; Sound 3.
inline ClassRecord g_shape{nullptr, nullptr, "Shape", "", "", 10, 0, 1, 2, {}, {}, nullptr, 0};
inline ClassRecord g_circle{&g_shape, nullptr, "Circle", "", "", 11, 0, 2, 1, {}, {}, nullptr, 0};
inline ClassRecord g_sound{nullptr, nullptr, "Sound", "", "", 12, 0, 3, 1, {}, {}, nullptr, 0};

struct Events {
    int destroyed = 0;
    int cleanups = 0;
    int rejected = 0;
};
inline Events g_events;

class TestObject : public EngineObject {
public:
    TestObject(uint16_t label, const ClassRecord* record) : EngineObject(label), record_(record) {}
    ~TestObject() override { ++g_events.destroyed; }
    const ClassRecord* ClassDescriptor() const override { return record_; }
    void CleanupAfterUnregistration() override { ++g_events.cleanups; }
    void OnCreationRejected() override { ++g_events.rejected; }

private:
    const ClassRecord* record_;
};

inline TestObject* MakeObject(const ClassRecord* record = &g_circle, uint16_t label = kObjectLabel) {
    return new (MemoryLabel_Allocate(sizeof(TestObject), 8, label, __FILE__, 15)) TestObject(label, record);
}

}  // namespace orrery::testing

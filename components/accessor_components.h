// Small render-side components whose fields scripts read and write one at a
// time, each with its own rule for what a store sets off: the level mask,
// the byte colour, the dirty-tracked settings, the vector pair and the plain
// flags; and the two objects scripts construct directly. Main thread.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"

namespace orrery {

// Levels 0 to 7 set one bit; higher levels set bit 7, negative ones none.
inline uint8_t LevelMask_FromLevel(int32_t level) {
    if (level < 0) return 0;
    return static_cast<uint8_t>(1u << (level < 7 ? level : 7));
}

class LevelMaskComponent : public BaseComponent {
public:
    explicit LevelMaskComponent(uint16_t label) : BaseComponent(label) {}
    int32_t registration = -1;  // -1: not registered with its manager
    uint8_t mask = 0;
};

// Stored as bytes; read as byte / kColourScale.
inline constexpr float kColourScale = 255.0f;
inline constexpr float kColourUpper = 1.0f;
inline constexpr float kColourRounding = 0.5f;
uint8_t Colour_ChannelToByte(float channel);

class ColourComponent : public BaseComponent {
public:
    explicit ColourComponent(uint16_t label) : BaseComponent(label) {}
    ColorRGBA32 colour{255, 255, 255, 255};
    int32_t renderHandle = 0;  // 0: not in a render list
    uint64_t renderUpdates = 0;
};

class DirtyTrackedComponent : public BaseComponent {
public:
    explicit DirtyTrackedComponent(uint16_t label) : BaseComponent(label) {}
    Vector3f vectorA{}, vectorB{};
    float scalar = 0.0f;
    uint32_t words[9] = {};
    uint8_t dirty = 0;
};
// Exact compare, so that a NaN always counts as a change.
bool DirtyTracked_Differs(float stored, float value);

class VectorPairComponent : public BaseComponent {
public:
    explicit VectorPairComponent(uint16_t label) : BaseComponent(label) {}
    Vector3f vectorA{}, vectorB{};
};

class FlagWordComponent : public BaseComponent {
public:
    explicit FlagWordComponent(uint16_t label) : BaseComponent(label) {}
    uint8_t flag = 0;
    uint32_t word = 0;
    uint8_t flagTwo = 0;
    uint8_t record24[24] = {};
};

// A render list entry of a component changed (its render handle is set).
void RenderList_UpdateComponent(ColourComponent* component);

// Objects scripts make with their wrappers; each remembers whether it was
// bound to its wrapper when its post-create step ran.
inline constexpr uint16_t kScriptConstructedLabel = 0x3A;
class ScriptConstructedObject : public EngineObject {
public:
    explicit ScriptConstructedObject(uint16_t label) : EngineObject(label) {}
    void SetUp() override { ++setUps; }
    void SetUpWithMode(int32_t mode) override {
        postCreateMode = mode;
        boundAtPostCreate = managedHandle != 0 ? 1 : 0;
    }
    int32_t setUps = 0;
    int32_t postCreateMode = -1;
    uint8_t boundAtPostCreate = 0;
};
inline constexpr size_t kScriptConstructedRecordBytes = 440;
class ScriptConstructedRecord : public ScriptConstructedObject {
public:
    explicit ScriptConstructedRecord(uint16_t label) : ScriptConstructedObject(label) {}
    uint8_t body[kScriptConstructedRecordBytes - sizeof(ScriptConstructedObject)] = {};
};
static_assert(sizeof(ScriptConstructedRecord) == kScriptConstructedRecordBytes);
// Builds the 440-byte object in memory of that size.
ScriptConstructedRecord* NativeObject_Construct(void* memory, uint16_t label);

// A scalar scripts share.
extern float g_accessorGlobalScalar;

}  // namespace orrery

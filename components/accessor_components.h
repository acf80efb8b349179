// Small render-side components whose fields scripts read and write one at a
// time, each with its own rule for what a store sets off: the level mask,
// the byte colour, the dirty-tracked settings, the vector pair and the plain
// flags; and the two objects scripts construct directly. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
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
    const ClassRecord* ClassDescriptor() const override;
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
    const ClassRecord* ClassDescriptor() const override;
    ColorRGBA32 colour{255, 255, 255, 255};
    int32_t renderHandle = 0;  // 0: not in a render list
    uint64_t renderUpdates = 0;
};

class DirtyTrackedComponent : public BaseComponent {
public:
    explicit DirtyTrackedComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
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
    const ClassRecord* ClassDescriptor() const override;
    Vector3f vectorA{}, vectorB{};
};

class FlagWordComponent : public BaseComponent {
public:
    explicit FlagWordComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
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
    const ClassRecord* ClassDescriptor() const override;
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
    const ClassRecord* ClassDescriptor() const override;
    uint8_t body[kScriptConstructedRecordBytes - sizeof(ScriptConstructedObject)] = {};
};
static_assert(sizeof(ScriptConstructedRecord) == kScriptConstructedRecordBytes);
// Builds the 440-byte object in memory of that size.
ScriptConstructedRecord* NativeObject_Construct(void* memory, uint16_t label);

// A component holding one object reference (its instance id).
class ReferencingComponent : public BaseComponent {
public:
    explicit ReferencingComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    int32_t reference = 0;
};

// A component with a render record: its settings changes reach the record.
class RenderHandleComponent : public BaseComponent {
public:
    explicit RenderHandleComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    float scalarA = 0.0f, scalarB = 0.0f;
    uint8_t record[16] = {};
    int32_t reference = 0;
    int32_t renderHandle = -1;  // -1: no render record
    uint64_t recordUpdates = 0;
};
void RenderRecord_Update(RenderHandleComponent* component);

// A component whose settings are applied by its own operation after a store.
class AppliedSettingsComponent : public BaseComponent {
public:
    explicit AppliedSettingsComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    virtual void ApplySettings() { ++applied; }
    float scalars[5] = {};
    uint8_t flag = 0;
    uint32_t word = 0;
    int32_t applied = 0;
};

// A component whose transform follows its vector and scalar.
class TransformBackedComponent : public BaseComponent {
public:
    explicit TransformBackedComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    Vector3f vector{};
    float scalar = 0.0f;
    uint64_t transformUpdates = 0;
};
void TransformLike_Update(TransformBackedComponent* component);

// The manager registered components are kept in by key and priority.
struct ComponentManager {
    uint64_t reregistrations = 0;
    int32_t lastSlot = -1;
    const void* lastComponent = nullptr;
    uint32_t lastKey = 0;
    int32_t lastPriority = 0;
};
extern ComponentManager g_componentManager;
class RegisteredComponent : public BaseComponent {
public:
    explicit RegisteredComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint8_t flag = 0;
    uint32_t word = 0;
    uint8_t dirty = 0;
    int32_t managerSlot = -1;  // -1: not registered
    uint32_t key = 0;
    int32_t priority = 0;
};
void ComponentManager_Reregister(ComponentManager* manager, int32_t slot, RegisteredComponent* component,
                                 uint32_t key, int32_t priority);

// A component whose flag an external simulation keeps a copy of.
class ForwardedFlagComponent : public BaseComponent {
public:
    explicit ForwardedFlagComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint8_t flag = 0;
    int32_t handle = -1;  // -1: not known to the external manager
};
struct ExternalManager {
    uint64_t handles[2] = {1, 2};  // the two global handles the manager is reached with
    int32_t lastComponentHandle = -1;
    uint8_t lastEffective = 0;
    uint64_t calls = 0;
};
extern ExternalManager g_externalManager;
void ExternalManager_SetFlag(ExternalManager* manager, uint64_t handleA, uint64_t handleB, int32_t componentHandle,
                             uint8_t effective);

// A component that reloads what its reference names when the reference
// changes while it is attached.
class ReloadingReferenceComponent : public BaseComponent {
public:
    explicit ReloadingReferenceComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    virtual void Unload() { ++unloads; }
    virtual void Reload() { ++reloads; }
    int32_t reference = 0;
    uint8_t added = 0;
    int32_t unloads = 0;
    int32_t reloads = 0;
};

struct Record32 {
    uint8_t bytes[32];
};
class RecordArrayComponent : public BaseComponent {
public:
    explicit RecordArrayComponent(uint16_t label) : BaseComponent(label) { LabeledArray_Init(records, kLabel); }
    ~RecordArrayComponent() override { LabeledArray_FreeAndReset(records); }
    const ClassRecord* ClassDescriptor() const override;
    static constexpr MemoryLabel kLabel = 2;
    LabeledArray<Record32> records;
};

// Their records; none has a stored form.
ClassRecord* LevelMaskComponent_Class();
ClassRecord* ColourComponent_Class();
ClassRecord* DirtyTrackedComponent_Class();
ClassRecord* VectorPairComponent_Class();
ClassRecord* FlagWordComponent_Class();
ClassRecord* ReferencingComponent_Class();
ClassRecord* RenderHandleComponent_Class();
ClassRecord* AppliedSettingsComponent_Class();
ClassRecord* TransformBackedComponent_Class();
ClassRecord* RegisteredComponent_Class();
ClassRecord* ForwardedFlagComponent_Class();
ClassRecord* ReloadingReferenceComponent_Class();
ClassRecord* RecordArrayComponent_Class();
ClassRecord* ScriptConstructedObject_Class();
ClassRecord* ScriptConstructedRecord_Class();

// A scalar scripts share.
extern float g_accessorGlobalScalar;

}  // namespace orrery

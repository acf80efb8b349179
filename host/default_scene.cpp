/*
 * Runs a scripted tour of the engine through its export table and checks each result against a
 * known value. DefaultScene_Run first looks up a list of entry point names, then hands control to
 * RunScene, which builds a small hierarchy, copies, renders and destroys parts of it, and goes on
 * to settings, fonts, curves, physics, trees and other services. EntryPoints turns typed arguments
 * into 64-bit words and raised errors into a C++ exception, while Scene adds entity creation, text
 * fetching and counters. Steps build on each other: the delayed destructions must be used up
 * before the delayed invoke is counted, and root and lamp are used again long after the frames.
 * The first failed check ends the run with 1.
 */
#include "host/default_scene.h"

#include "host/frame_dump_file.h"
#include "host/sprite_scene.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orrery {
namespace {

// The managed boundary as the entry points see it: managed objects are
// opaque, strings arrive as UTF-16 views (OrreryStringView), vectors as
// three floats.
using Managed = void*;
// A module value as scripts pass it: mode, multiplier, two references, two
// constants.
struct ModuleValueRecord {
    int32_t mode;
    float multiplier;
    void* referenceA;
    void* referenceB;
    float constantA;
    float constantB;
};
// 4 + 4 + 8 + 8 + 4 + 4 = 32 with 8-byte pointers and no padding. The library reads and writes the
// record through its address, so a changed field order or size would shift what it sees.
static_assert(sizeof(ModuleValueRecord) == 32);

struct Vec3 {
    float x, y, z;
};
// A clip's playing state as the playback entry points take it: the fields
// in the library's order, the range 0 .. 2 seconds and clamped (mode 1).
struct PlaybackRecord {
    float weight = 1.0f, wrappedTime = 0.0f;
    double time = 0.0;
    int32_t extraTag = 0;
    float speed = 1.0f, speedCopy = 1.0f, stopTime = 2.0f;
    uint32_t flags = 0;
    int32_t loopCount = 0;
    uint32_t dirtyBits = 0;
    int32_t wrapMode = 1;
    float rangeStart = 0.0f, rangeEnd = 2.0f;
    const void* clip = nullptr;
    const char* name = nullptr;
};
// Two floats put time at 8 without padding, and the ten 4-byte fields' worth of space from 8 to 48
// puts rangeStart at 48. These two offsets catch a field added, dropped or resized before the
// range.
static_assert(offsetof(PlaybackRecord, time) == 8 && offsetof(PlaybackRecord, rangeStart) == 48);
// A managed byte array argument: its elements and length.
struct ByteView {
    const void* data;
    // Counts whole elements, not always bytes: the font passes its file size, but the tile sprite
    // passes 4 for its points and 6 for its 16-bit indices.
    int32_t length;
};

// A node container, opaque to the host; its node and link handles are the
// export table's OrreryContainerNodeHandle and OrreryLinkHandle.
using NodeContainerPointer = void*;

// An exact media time: ticks at rate ticks per denominator seconds.
struct MediaTime {
    // The length in seconds is ticks x denominator / rate, so 24000 ticks at 48000/1 are half a
    // second and sums at one rate stay exact integers.
    int64_t ticks;
    uint32_t rate;
    uint32_t denominator;
};

// A curve key {time, value, in and out tangent, weighted mode, in and out
// weight} and the view a curve is made from.
struct CurveKey {
    float time, value, inTangent, outTangent;
    int32_t weightedMode;
    float inWeight, outWeight;
};
struct CurveKeys {
    const CurveKey* keys;
    int32_t count;
    uint32_t unused;
};

// Gradient keys: a colour {red, green, blue, alpha, time} and an alpha
// {alpha, time}, passed as a managed array {data, count}.
struct ColorKey {
    float color[4];
    float time;
};
struct AlphaKey {
    float alpha, time;
};
struct KeyArray {
    const void* data;
    int32_t count;
};

// The 2D physics records as a script declares them: a body definition (68
// bytes: kind, position, rotation as cosine and sine, velocities, damping,
// gravity scale, sleep threshold, user word, switches) and a circle.
struct BodyDefinition {
    uint32_t type;
    float position[2];
    // Cosine first, then sine, so no rotation is {1, 0}. A zeroed record is not a valid rotation,
    // and whoever fills it must set the cosine.
    float rotation[2];
    float linearVelocity[2];
    float angularVelocity, linearDamping, angularDamping, gravityScale, sleepThreshold;
    // Two 32-bit words rather than one 64-bit value keep the record's alignment at 4. With an
    // 8-byte member the size would be rounded up from 68 to 72.
    uint32_t userData[2];
    uint8_t enableSleep, awake, fixedRotation, bullet, enabled;
    uint8_t pad[7];
};
static_assert(sizeof(BodyDefinition) == 68);
struct Circle {
    float x, y, radius;
};
// A byte-array result record, as scripts hold it.
struct ByteArrayOut {
    void* data;
    // Holds the buffer's capacity when the record is passed in and is read as the saved size
    // afterwards, so a record that was never filled still shows the capacity.
    int32_t length;
    int32_t status;
    int32_t size;
};

// Shape offsets: the per-path {join, end} record and the result arrays
// {points, point count, per-path counts, path count}.
struct OffsetPath {
    uint32_t joinType, endType;
};
struct ShapeResult {
    // The library provides both arrays. They go back through EntryPoints::freeShapeResult once the
    // caller has taken what it needs.
    float* points;
    int32_t pointCount;
    int32_t* pathCounts;
    int32_t pathCount;
};

// An error an entry point raised, as the runtime handed it back.
struct RaisedError {
    // Thrown by EntryPoints::Call and caught in DefaultScene_Run, with the entry point's name in
    // front of the runtime's text.
    std::string text;
};

// The entry points the scene uses, called by name through the runtime's call
// path: one word per argument, the result copied back, and an error the entry
// point raises handed back as a value, so nothing unwinds through the table.
class EntryPoints {
public:
    // Keeps a reference, not a copy, so the script host must outlive this object.
    explicit EntryPoints(const OrreryScriptHost& host) : host_(host) {}

    // FindAll looks these up before the scene starts, so absent ones are reported together rather
    // than one at a time as calls reach them. A name here must be spelt exactly as in the call
    // that uses it.
    static constexpr const char* kNames[] = {
        "GameEntity_CreateWithName", "GameEntity_AddComponent", "GameEntity_GetComponent",
        "GameEntity_GetTransform",   "Component_GetOwner",      "Object_Instantiate",
        "Object_DestroyDelayed",     "Transform_SetParent",     "Transform_SetLocalPosition",
        "Transform_GetPosition",     "Transform_GetChildCount", "Transform_GetChild",
        "Transform_GetRotation",     "Transform_GetSiblingIndex",
        "GameEntity_FirstRangeComponentIdDirect", "Object_DestroyImmediate", "InstanceId_IsLoaded",
        "ScriptObject_ToJsonText",
        "Orrery.GlobalSettings::set_text", "Orrery.GlobalSettings::get_text",
        "Orrery.GlobalSettings::SetMetadata", "Orrery.GlobalSettings::GetMetadata",
        "SettingsProfile_SelectProfile", "SettingsProfile_GetCurrentIndex", "SettingsProfile_SetI5",
        "SettingsProfile_GetI5", "Sprite_CreateQuick", "Sprite_GetPixelsPerUnit",
        "FaceService_LoadFaceFromBytes", "FaceService_GetFaceCount", "FaceService_GetGlyphIndex",
        "FaceService_UnloadAllFaces",
        "RationalTime_Add", "RationalTime_ToSeconds",
        "FloatCurve_Create", "FloatCurve_Evaluate", "FloatCurve_Destroy",
        "ColorGradient_New", "ColorGradient_SetKeys", "ColorGradient_Evaluate", "ColorGradient_Delete",
        "PhysicsSettings2D_GetDefaultWorldDefinition", "PhysicsSettings2D_GetDefaultShapeDefinition",
        "PhysicsWorld_Create", "PhysicsWorldHandle_CreateBody", "BodyHandle_CreateCircleShape",
        "PhysicsWorld_Step", "BodyHandle_GetPosition", "PhysicsWorld_GetBodyCount", "PhysicsWorld_Destroy",
        "Orrery.MultiModuleComponent.MainModule::set_modeA", "Orrery.MultiModuleComponent.MainModule::get_modeA",
        "Orrery.MultiModuleComponent.MainModule::set_valueA", "Orrery.MultiModuleComponent.MainModule::get_valueA",
        "Orrery.MultiModuleComponent::set_position", "Orrery.MultiModuleComponent::PositionQuery",
        "Orrery.MultiModuleComponent.MainModule::set_wrapAround",
        "Orrery.MultiModuleComponent.MainModule::set_wrapLength",
        "Orrery.MultiModuleComponent.Module03::AddObject", "Orrery.MultiModuleComponent.Module03::RemoveObject",
        "Orrery.MultiModuleComponent.Module03::GetObjectCount",
        "SampleProvider_Create", "SampleProvider_PushSamples", "SampleProvider_GetAvailableFrames",
        "SampleProvider_GetCapacityFrames", "SampleProvider_Destroy", "MessageInbox_Create", "MessageQueue_Post",
        "MessageInbox_Receive", "MessageInbox_Destroy",
        "Playback_SetSpeed", "Playback_GetSpeed", "Playback_SetNormalizedTime",
        "Playback_GetNormalizedTime",
        "NodeTree_Create", "NodeTree_BuildTree", "NodeTree_GetCountExcludingRoot", "NodeTree_Destroy",
        "FlatNodeView_Create", "FlatNodeView_Update", "FlatNodeView_Destroy", "ViewModel_Create",
        "ViewModel_Update", "ViewModel_SetFlagsRows", "ViewModel_SaveState", "ViewModel_Destroy",
        "ShapeGeometry_OffsetPaths", "ShapeGeometry_FreeResult",
        "ScriptComponent_InvokeDelayed", "ScriptComponent_IsInvokePending",
        "NodeContainer_Create", "NodeContainer_NewNode", "LinkHandle_Allocate", "LinkHandle_Release",
        "Node_AppendChild", "Node_GetSiblingIndex", "NodeContainer_Destroy", "LinkHandle_IsValid",
        "GridData_Create", "GridData_SetSize", "GridData_GetResolution", "GridData_GetSize",
        "Camera_SetClearMode", "Camera_SetBackgroundColor", "Camera_SetIntegerA", "Sprite_ReplaceGeometry",
        "SpriteDraw_SetSprite", "GameEntity_SetLayer", "LightLike_SetKind", "LightLike_SetShadowKind",
        "LightLike_SetRange", "RadiusShapeComponent2D_SetRadius", "BodyComponent2D_GetPosition",
        "TwoAnchorJointComponent2D_SetPointA", "TwoAnchorJointComponent2D_SetAnchorFlag",
        "JointComponent2D_SetConnectedBody",
    };

    // Fills a wrapper that the host has already constructed with newObject, which is why the
    // entity comes in as an argument and nothing is returned.
    void createWithName(Managed self, const OrreryStringView* name) {
        Call<void>("GameEntity_CreateWithName", Word(self), Word(name));
    }
    Managed addComponent(Managed entity, Managed type) {
        return Call<Managed>("GameEntity_AddComponent", Word(entity), Word(type));
    }
    Managed getComponent(Managed entity, Managed type) {
        return Call<Managed>("GameEntity_GetComponent", Word(entity), Word(type));
    }
    Managed getTransform(Managed entity) { return Call<Managed>("GameEntity_GetTransform", Word(entity)); }
    Managed getOwner(Managed component) { return Call<Managed>("Component_GetOwner", Word(component)); }
    Managed instantiate(Managed original) { return Call<Managed>("Object_Instantiate", Word(original)); }
    void destroyDelayed(Managed object, float seconds) {
        uint32_t bits;
        // The word carries the float's bit pattern, not its value: converting 0.05f to an integer
        // would pass 0. Copying the bytes does this without breaking the aliasing rules.
        std::memcpy(&bits, &seconds, sizeof bits);
        Call<void>("Object_DestroyDelayed", Word(object), uint64_t{bits});
    }
    void setParent(Managed transform, Managed parent, bool keepWorld) {
        Call<void>("Transform_SetParent", Word(transform), Word(parent), uint64_t{keepWorld});
    }
    void setLocalPosition(Managed transform, const Vec3* value) {
        Call<void>("Transform_SetLocalPosition", Word(transform), Word(value));
    }
    void getPosition(Managed transform, Vec3* out) {
        Call<void>("Transform_GetPosition", Word(transform), Word(out));
    }
    int32_t childCount(Managed transform) {
        return Call<int32_t>("Transform_GetChildCount", Word(transform));
    }
    Managed child(Managed transform, int32_t index) {
        // Widened through int64_t, so a negative index would keep its sign in the 64-bit word: -1
        // becomes sixty-four one bits, not 4294967295.
        return Call<Managed>("Transform_GetChild", Word(transform), static_cast<uint64_t>(int64_t{index}));
    }
    void getRotation(Managed transform, float out[4]) {
        Call<void>("Transform_GetRotation", Word(transform), Word(out));
    }
    int32_t siblingIndex(Managed transform) {
        return Call<int32_t>("Transform_GetSiblingIndex", Word(transform));
    }
    int32_t transformId(Managed entity) {
        // Starts at 0 so that the answer is defined even if the call stores nothing.
        int32_t id = 0;
        Call<void>("GameEntity_FirstRangeComponentIdDirect", Word(entity), Word(&id));
        return id;
    }
    void destroyImmediate(Managed object) { Call<void>("Object_DestroyImmediate", Word(object)); }
    bool isLoaded(const int32_t* id) { return Call<bool>("InstanceId_IsLoaded", Word(id)); }
    Managed toJsonText(Managed object, bool pretty) {
        return Call<Managed>("ScriptObject_ToJsonText", Word(object), uint64_t{pretty});
    }

    void setSettingsText(const OrreryStringView* text) {
        Call<void>("Orrery.GlobalSettings::set_text", Word(text));
    }
    // The view is filled by the library and has to go through Scene::TakeText to become text the
    // host owns.
    void getSettingsText(OrreryStringView* result) {
        Call<void>("Orrery.GlobalSettings::get_text", Word(result));
    }
    void setMetadata(const OrreryStringView* key, const OrreryStringView* value) {
        Call<void>("Orrery.GlobalSettings::SetMetadata", Word(key), Word(value));
    }
    void getMetadata(const OrreryStringView* key, OrreryStringView* result) {
        Call<void>("Orrery.GlobalSettings::GetMetadata", Word(key), Word(result));
    }
    void selectProfile(int32_t index) {
        Call<void>("SettingsProfile_SelectProfile", static_cast<uint64_t>(int64_t{index}), uint64_t{0});
    }
    int32_t currentProfile() { return Call<int32_t>("SettingsProfile_GetCurrentIndex"); }
    void setProfileI5(int32_t value) {
        Call<void>("SettingsProfile_SetI5", static_cast<uint64_t>(int64_t{value}));
    }
    int32_t profileI5() { return Call<int32_t>("SettingsProfile_GetI5"); }
    Managed createSprite(const float rect[4], const float pivot[2], float pixelsPerUnit) {
        uint32_t bits;
        std::memcpy(&bits, &pixelsPerUnit, sizeof bits);
        return Call<Managed>("Sprite_CreateQuick", Word(rect), Word(pivot), uint64_t{bits}, uint64_t{0});
    }
    float pixelsPerUnit(Managed sprite) { return Call<float>("Sprite_GetPixelsPerUnit", Word(sprite)); }
    uint32_t createSampleProvider(uint16_t channels, uint32_t rate, uint32_t capacityFrames) {
        return Call<uint32_t>("SampleProvider_Create", uint64_t{channels}, uint64_t{rate}, uint64_t{capacityFrames});
    }
    int32_t pushSamples(uint32_t provider, const float* samples, int32_t frames) {
        return Call<int32_t>("SampleProvider_PushSamples", uint64_t{provider}, Word(samples),
                             static_cast<uint64_t>(int64_t{frames}));
    }
    int32_t availableFrames(uint32_t provider) {
        return Call<int32_t>("SampleProvider_GetAvailableFrames", uint64_t{provider});
    }
    int32_t capacityFrames(uint32_t provider) {
        return Call<int32_t>("SampleProvider_GetCapacityFrames", uint64_t{provider});
    }
    void destroySampleProvider(uint32_t provider) { Call<void>("SampleProvider_Destroy", uint64_t{provider}); }
    // An inbox is its sender: the same pointer posts into it.
    void* createInbox() { return Call<void*>("MessageInbox_Create"); }
    void post(void* inbox, uint64_t tag, const void* data, int32_t length) {
        Call<void>("MessageQueue_Post", Word(inbox), tag, Word(data), static_cast<uint64_t>(int64_t{length}));
    }
    // Answers the message's length. Zero is an empty message, and RunScene takes a negative answer
    // as the end of the queue.
    int32_t receive(void* inbox, uint64_t* tag, void* buffer, int32_t capacity) {
        return Call<int32_t>("MessageInbox_Receive", Word(inbox), Word(tag), Word(buffer),
                             static_cast<uint64_t>(int64_t{capacity}));
    }
    void destroyInbox(void* inbox) { Call<void>("MessageInbox_Destroy", Word(inbox)); }
    void setFocalLength(Managed camera, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Call<void>("Camera_SetFocalLength", Word(camera), uint64_t{bits});
    }
    void setSensorSize(Managed camera, const float size[2]) {
        Call<void>("Camera_SetSensorSize", Word(camera), Word(size));
    }
    void setLensModel(Managed camera, bool on) { Call<void>("Camera_SetLensModel", Word(camera), uint64_t{on}); }
    float fieldOfView(Managed camera) { return Call<float>("Camera_GetFieldOfView", Word(camera)); }
    void setClearMode(Managed camera, int32_t mode) {
        Call<void>("Camera_SetClearMode", Word(camera), static_cast<uint64_t>(int64_t{mode}));
    }
    void setBackgroundColor(Managed camera, const float rgba[4]) {
        Call<void>("Camera_SetBackgroundColor", Word(camera), Word(rgba));
    }
    void setCullingMask(Managed camera, uint32_t mask) {
        // The layer mask travels through this integer setter; bit n stands for layer n, as
        // RunScene uses it.
        Call<void>("Camera_SetIntegerA", Word(camera), uint64_t{mask});
    }
    // The sprite's mesh from points in its pixel rectangle and 16-bit indices.
    bool replaceGeometry(Managed sprite, const ByteView* vertices, const ByteView* indices) {
        return Call<bool>("Sprite_ReplaceGeometry", Word(sprite), Word(vertices), Word(indices));
    }
    void setSprite(Managed renderer, Managed sprite) {
        Call<void>("SpriteDraw_SetSprite", Word(renderer), Word(sprite));
    }
    void setLayer(Managed entity, int32_t layer) {
        Call<void>("GameEntity_SetLayer", Word(entity), static_cast<uint64_t>(int64_t{layer}));
    }
    // A light's kind (1 directional, 2 point), shadow kind (0 none) and range.
    void setLightKind(Managed light, int32_t kind) {
        Call<void>("LightLike_SetKind", Word(light), static_cast<uint64_t>(int64_t{kind}));
    }
    void setShadowKind(Managed light, int32_t kind) {
        Call<void>("LightLike_SetShadowKind", Word(light), static_cast<uint64_t>(int64_t{kind}));
    }
    void setLightRange(Managed light, float range) {
        uint32_t bits;
        std::memcpy(&bits, &range, sizeof bits);
        Call<void>("LightLike_SetRange", Word(light), uint64_t{bits});
    }
    bool decoderFound() { return Call<bool>("MediaDecoderProbe"); }

    void* createTree(OrreryTreeNodeHandle** root) {
        // The call takes the address of this pointer as an output, but the scene has no use for
        // what it receives.
        int32_t* version = nullptr;
        return Call<void*>("NodeTree_Create", uint64_t{0}, Word(root), Word(&version));
    }
    // Answers how many nodes were built below the root: branching 3 and depth 2 give 3 + 9 = 12.
    int32_t buildTree(void* tree, const OrreryTreeNodeHandle* root, int32_t branching, int32_t depth) {
        return Call<int32_t>("NodeTree_BuildTree", Word(tree), Word(root), uint64_t(branching), uint64_t(depth),
                             uint64_t{0});
    }
    int32_t nodeCount(void* tree) { return Call<int32_t>("NodeTree_GetCountExcludingRoot", Word(tree)); }
    void destroyTree(void* tree) { Call<void>("NodeTree_Destroy", Word(tree)); }
    // The view's layout is read through the model here, so the addresses are not kept.
    void* createView(void* tree) {
        void* items = nullptr;
        void* count = nullptr;
        void* version = nullptr;
        return Call<void*>("FlatNodeView_Create", uint64_t{0}, Word(tree), Word(&items), Word(&count),
                           Word(&version));
    }
    void updateView(void* view) { Call<void>("FlatNodeView_Update", Word(view)); }
    void destroyView(void* view) { Call<void>("FlatNodeView_Destroy", Word(view)); }
    void* createModel(void* view) {
        void* items = nullptr;
        void* count = nullptr;
        void* version = nullptr;
        return Call<void*>("ViewModel_Create", uint64_t{0}, Word(view), Word(&items), Word(&count), Word(&version));
    }
    void updateModel(void* model) { Call<void>("ViewModel_Update", Word(model)); }
    // The span travels as a record by value: its address.
    int32_t setFlagsRows(void* model, const int32_t* rows, int32_t count, uint32_t mask) {
        // The record lives on this stack frame, so its address is good for the length of the call
        // and no longer. Its layout, pointer then count, is what the library reads.
        const struct {
            const int32_t* data;
            int32_t count;
        } span{rows, count};
        return Call<int32_t>("ViewModel_SetFlagsRows", Word(model), Word(&span), uint64_t{mask});
    }
    void saveState(void* model, ByteArrayOut* out) { Call<void>("ViewModel_SaveState", Word(model), Word(out)); }
    void destroyModel(void* model) { Call<void>("ViewModel_Destroy", Word(model)); }

    NodeContainerPointer newNodeContainer() { return Call<NodeContainerPointer>("NodeContainer_Create"); }
    void newNode(NodeContainerPointer container, OrreryContainerNodeHandle* out) {
        Call<void>("NodeContainer_NewNode", Word(container), Word(out));
    }
    void allocateLink(NodeContainerPointer container, OrreryLinkHandle* out) {
        Call<void>("LinkHandle_Allocate", Word(container), Word(out));
    }
    // A value struct argument crosses as the address of its bytes.
    void releaseLink(NodeContainerPointer container, const OrreryLinkHandle* link) {
        Call<void>("LinkHandle_Release", Word(container), Word(link));
    }
    bool appendChild(NodeContainerPointer container, const OrreryContainerNodeHandle* parent,
                     const OrreryContainerNodeHandle* child) {
        // The answer is read as a byte and compared with 0. Storing a byte other than 0 or 1
        // straight into a bool would be undefined.
        return Call<uint8_t>("Node_AppendChild", Word(container), Word(parent), Word(child)) != 0;
    }
    int32_t siblingIndex(NodeContainerPointer container, const OrreryContainerNodeHandle* a,
                         const OrreryContainerNodeHandle* b) {
        return Call<int32_t>("Node_GetSiblingIndex", Word(container), Word(a), Word(b));
    }
    bool linkValid(NodeContainerPointer container, const OrreryLinkHandle* link) {
        return Call<uint8_t>("LinkHandle_IsValid", Word(container), Word(link)) != 0;
    }
    void destroyNodeContainer(NodeContainerPointer container) { Call<void>("NodeContainer_Destroy", Word(container)); }

    int32_t loadFaceFromBytes(const ByteView* bytes) {
        return Call<int32_t>("FaceService_LoadFaceFromBytes", Word(bytes));
    }
    int32_t faceCount() { return Call<int32_t>("FaceService_GetFaceCount"); }
    uint32_t glyphIndex(uint32_t code) { return Call<uint32_t>("FaceService_GetGlyphIndex", uint64_t{code}); }
    int32_t unloadAllFaces() { return Call<int32_t>("FaceService_UnloadAllFaces"); }
    // Grid data: made for a wrapper the host constructs, then reached as its native object.
    Managed createGridData() {
        // The wrapper has to exist before the native call, which receives it as its argument. The
        // caller keeps the wrapper and ends its life with destroyImmediate.
        Managed wrapper = host_.newObject("GridData");
        Call<void>("GridData_Create", Word(wrapper));
        return wrapper;
    }
    void setGridSize(Managed data, const Vec3* size) { Call<void>("GridData_SetSize", Word(data), Word(size)); }
    int32_t gridResolution(Managed data) { return Call<int32_t>("GridData_GetResolution", Word(data)); }
    void gridSize(Managed data, Vec3* out) { Call<void>("GridData_GetSize", Word(data), Word(out)); }

    void setSpeed(PlaybackRecord* state, float speed) { Call<void>("Playback_SetSpeed", Word(state), Bits(speed)); }
    float speed(PlaybackRecord* state) { return Call<float>("Playback_GetSpeed", Word(state)); }
    void setNormalizedTime(PlaybackRecord* state, float n) {
        Call<void>("Playback_SetNormalizedTime", Word(state), Bits(n));
    }
    float normalizedTime(PlaybackRecord* state) { return Call<float>("Playback_GetNormalizedTime", Word(state)); }
    void offsetPaths(ShapeResult* out, const KeyArray* points, const KeyArray* counts, const KeyArray* types,
                     int32_t pathCount, float delta, float miterLimit, float tolerance, float scale) {
        // Eleven words in the order the entry point takes them. The tolerance fills two
        // neighbouring places, so the words after it would shift if one were dropped.
        Call<void>("ShapeGeometry_OffsetPaths", Word(out), Word(points), Word(counts), Word(types),
                   static_cast<uint64_t>(int64_t{pathCount}), Bits(delta), Bits(miterLimit), Bits(tolerance),
                   Bits(tolerance), Bits(scale), uint64_t{0});
    }
    void invokeDelayed(Managed self, const OrreryStringView* method, float delay, float repeatRate) {
        Call<void>("ScriptComponent_InvokeDelayed", Word(self), Word(method), Bits(delay), Bits(repeatRate));
    }
    bool isInvokePending(Managed self, const OrreryStringView* method) {
        return Call<bool>("ScriptComponent_IsInvokePending", Word(self), Word(method));
    }
    void freeShapeResult(ShapeResult* result) {
        // Hands back the two arrays and leaves the record itself alone. Its counts stay readable,
        // but its pointers must not be followed any more.
        Call<void>("ShapeGeometry_FreeResult", Word(result->points), Word(result->pathCounts));
    }

    void addTimes(const MediaTime* a, const MediaTime* b, MediaTime* out) {
        Call<void>("RationalTime_Add", Word(a), Word(b), Word(out));
    }
    double seconds(const MediaTime* time) { return Call<double>("RationalTime_ToSeconds", Word(time)); }
    Managed createCurve(const CurveKeys* keys) { return Call<Managed>("FloatCurve_Create", Word(keys)); }
    float evaluate(Managed curve, float time) {
        uint32_t bits;
        std::memcpy(&bits, &time, sizeof bits);
        return Call<float>("FloatCurve_Evaluate", Word(curve), uint64_t{bits});
    }
    void destroyCurve(Managed curve) { Call<void>("FloatCurve_Destroy", Word(curve)); }
    Managed newGradient() { return Call<Managed>("ColorGradient_New"); }
    void setGradientKeys(Managed gradient, const KeyArray* colors, const KeyArray* alphas) {
        Call<void>("ColorGradient_SetKeys", Word(gradient), Word(colors), Word(alphas));
    }
    void evaluateGradient(Managed gradient, float time, float out[4]) {
        uint32_t bits;
        std::memcpy(&bits, &time, sizeof bits);
        Call<void>("ColorGradient_Evaluate", Word(gradient), uint64_t{bits}, Word(out));
    }
    void deleteGradient(Managed gradient) { Call<void>("ColorGradient_Delete", Word(gradient)); }

    // The player's preference store.
    bool setPreference(const OrreryStringView* key, int32_t value) {
        return Call<bool>("Prefs_SetInt", Word(key), static_cast<uint64_t>(int64_t{value}));
    }
    int32_t getPreference(const OrreryStringView* key, int32_t fallback) {
        return Call<int32_t>("Prefs_GetInt", Word(key), static_cast<uint64_t>(int64_t{fallback}));
    }

    // 2D physics, through handles and definition records.
    void defaultWorldDefinition(void* out) {
        // The library writes a whole definition through this pointer, so the caller must provide a
        // buffer of the full record size, as RunScene does with its byte arrays.
        Call<void>("PhysicsSettings2D_GetDefaultWorldDefinition", uint64_t{0}, Word(out));
    }
    void defaultShapeDefinition(void* out) {
        Call<void>("PhysicsSettings2D_GetDefaultShapeDefinition", uint64_t{0}, Word(out));
    }
    uint32_t createWorld(const void* definition) { return Call<uint32_t>("PhysicsWorld_Create", Word(definition)); }
    uint64_t createBody(const uint32_t* world, const void* definition) {
        // Handles come back through an output address. Starting at 0 lets RunScene tell a handle
        // that was never written, since it treats 0 as a failure.
        uint64_t body = 0;
        Call<void>("PhysicsWorldHandle_CreateBody", Word(world), Word(definition), Word(&body));
        return body;
    }
    uint64_t createCircle(const uint64_t* body, const void* circle, const void* definition) {
        uint64_t shape = 0;
        Call<void>("BodyHandle_CreateCircleShape", Word(body), Word(circle), Word(definition), Word(&shape));
        return shape;
    }
    // World handles cross as the address of their value, unlike the sample provider's handle,
    // which is passed as the word itself.
    bool step(const uint32_t* world, float dt, int32_t iterations) {
        uint32_t bits;
        std::memcpy(&bits, &dt, sizeof bits);
        return Call<bool>("PhysicsWorld_Step", Word(world), uint64_t{bits}, static_cast<uint64_t>(iterations));
    }
    void bodyPosition(const uint64_t* body, float* out) { Call<void>("BodyHandle_GetPosition", Word(body), Word(out)); }
    void setCircleRadius(Managed shape, float radius) {
        Call<void>("RadiusShapeComponent2D_SetRadius", Word(shape), Bits(radius));
    }
    void bodyComponentPosition(Managed body, float* out) {
        Call<void>("BodyComponent2D_GetPosition", Word(body), Word(out));
    }
    void setJointPointA(Managed joint, const float* point) {
        Call<void>("TwoAnchorJointComponent2D_SetPointA", Word(joint), Word(point));
    }
    void setJointAnchorFlag(Managed joint, bool value) {
        Call<void>("TwoAnchorJointComponent2D_SetAnchorFlag", Word(joint), uint64_t{value});
    }
    void setConnectedBody(Managed joint, Managed body) {
        Call<void>("JointComponent2D_SetConnectedBody", Word(joint), Word(body));
    }
    int32_t bodyCount(const uint32_t* world) { return Call<int32_t>("PhysicsWorld_GetBodyCount", Word(world)); }
    void destroyWorld(const uint32_t* world) { Call<void>("PhysicsWorld_Destroy", Word(world)); }

    // The main module's properties take the module's accessor struct (the
    // component's wrapper); the whole-component operations the component.
    void setModeA(Managed* accessor, int32_t value) {
        // The accessor is one level further away than a component: it is the address of a variable
        // that holds the wrapper. Passing the wrapper itself would make the library read the wrong
        // memory as a reference.
        Call<void>("Orrery.MultiModuleComponent.MainModule::set_modeA", Word(accessor),
                   static_cast<uint64_t>(int64_t{value}));
    }
    int32_t modeA(Managed* accessor) {
        return Call<int32_t>("Orrery.MultiModuleComponent.MainModule::get_modeA", Word(accessor));
    }
    void setValueA(Managed* accessor, const ModuleValueRecord* value) {
        Call<void>("Orrery.MultiModuleComponent.MainModule::set_valueA", Word(accessor), Word(value));
    }
    void valueA(Managed* accessor, ModuleValueRecord* result) {
        Call<void>("Orrery.MultiModuleComponent.MainModule::get_valueA", Word(accessor), Word(result));
    }
    void setWrap(Managed* accessor, bool on, float length) {
        uint32_t bits;
        std::memcpy(&bits, &length, sizeof bits);
        // The length goes in before the switch, so wrap-around is turned on with its length
        // already in place.
        Call<void>("Orrery.MultiModuleComponent.MainModule::set_wrapLength", Word(accessor), uint64_t{bits});
        Call<void>("Orrery.MultiModuleComponent.MainModule::set_wrapAround", Word(accessor), uint64_t{on});
    }
    void setPosition(Managed component, float t) {
        uint32_t bits;
        std::memcpy(&bits, &t, sizeof bits);
        Call<void>("Orrery.MultiModuleComponent::set_position", Word(component), uint64_t{bits});
    }
    float positionQuery(Managed component) {
        return Call<float>("Orrery.MultiModuleComponent::PositionQuery", Word(component));
    }
    // Block 03's object list keeps objects by instance id.
    void addObject03(Managed* accessor, Managed object) {
        Call<void>("Orrery.MultiModuleComponent.Module03::AddObject", Word(accessor), Word(object));
    }
    void removeObject03(Managed* accessor, Managed object) {
        Call<void>("Orrery.MultiModuleComponent.Module03::RemoveObject", Word(accessor), Word(object));
    }
    int32_t objectCount03(Managed* accessor) {
        return Call<int32_t>("Orrery.MultiModuleComponent.Module03::GetObjectCount", Word(accessor));
    }

private:
    // Goes through uintptr_t, the integer type meant to hold a pointer, and widens to 64 bits
    // where pointers are smaller.
    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
    // Same bit copy as the setters above write out by hand: 1.0f becomes 0x3F800000 in the low
    // half of the word.
    static uint64_t Bits(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // The single way into the library for this class. R is the type the entry point stores as its
    // result and must match it in size; the words must match the entry point's parameters in
    // number and order, because neither is checked by the compiler.
    template <class R, class... Words>
    R Call(const char* name, Words... words) {
        // Braces rule out narrowing, so a signed int passed straight in is ill-formed. That is why
        // callers widen their arguments explicitly.
        const uint64_t arguments[] = {words...};
        R* result = nullptr;
        // Zero-initialised, so a result the library does not store reads as 0 or null. For a void
        // call the variable is a placeholder, and the library gets a null result with size 0.
        [[maybe_unused]] std::conditional_t<std::is_void_v<R>, int, R> value{};
        if constexpr (!std::is_void_v<R>) result = &value;
        void* raised = host_.callEntryPoint(name, arguments, sizeof...(Words), result,
                                            std::is_void_v<R> ? 0 : sizeof(value));
        // Checked before the value is used, since a raised error means there is no result to
        // return.
        if (raised != nullptr) {
            char text[512];
            host_.exceptionText(raised, text, sizeof text);
            // The library call has already returned here, so the exception unwinds through host
            // frames alone. Text and name are copied into the string, which makes the local
            // buffer's end harmless.
            throw RaisedError{std::string(name) + ": " + text};
        }
        if constexpr (!std::is_void_v<R>) return value;
    }

    const OrreryScriptHost& host_;
};

// The font the scene opens (fonts-dejavu-core).
constexpr char kSceneFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened and an empty one both give an empty vector; the caller treats the
// two alike.
std::vector<uint8_t> ReadFile(const char* path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    // Read in pieces of 64 KiB, so the size need not be known beforehand. A short last piece is
    // appended at its real length, and a read of 0 bytes ends the loop.
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

// The names of EntryPoints::kNames the library does not answer.
std::string FindAll(const OrreryExportTable& table) {
    std::string missing;
    for (const char* name : EntryPoints::kNames) {
        // The separator goes in front of each name but the first, so an empty result means that no
        // listed name is missing.
        if (table.findEntryPoint(name) == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
    }
    return missing;
}

constexpr char kComponentClass[] = "DrawOrderGroup";
constexpr char kCopySuffix[] = " (Copy)";  // the engine names every copy's root so

// Helpers for building and describing entities, with running counters. RunScene prints entities
// and components, and resets objects before each walk so that two walks can be compared.
class Scene {
public:
    Scene(const OrreryScriptHost& host, EntryPoints& e) : host_(host), e_(e) {}

    // Creates the entity, places it, then attaches it. A null parent leaves it as a root; the
    // position is always meant relative to the parent, if there is one.
    Managed NewEntity(const char* name, Vec3 position, Managed parent) {
        const std::string ascii(name);
        // Widens byte by byte, which gives correct UTF-16 for ASCII names alone. The view below
        // points into this string, so the string must live until the entity has been created.
        const std::u16string text(ascii.begin(), ascii.end());
        const OrreryStringView view{text.data(), static_cast<int32_t>(text.size())};
        Managed entity = host_.newObject("GameEntity");
        e_.createWithName(entity, &view);
        Managed transform = e_.getTransform(entity);
        e_.setLocalPosition(transform, &position);
        // The false keeps the local position instead of the world one. The hand at (0, 0, 3) under
        // the arm at (0, 2, 0) under the root at (1, 0, 0) therefore ends at (1, 2, 3) in the
        // world.
        if (parent != nullptr) e_.setParent(transform, e_.getTransform(parent), false);
        ++entities;
        return entity;
    }

    void AddComponent(Managed entity) {
        // Counts components the engine really added; a null answer leaves the counter alone.
        if (e_.addComponent(entity, host_.typeOf(kComponentClass)) != nullptr) ++components;
    }

    std::string Json(Managed object) {
        Managed text = e_.toJsonText(object, false);
        // The first call has no buffer and serves to learn the length; the second fills the
        // string. The capacity passed is one more than the size because the text ends with a
        // terminator, which falls on the string's own.
        std::string out(host_.stringText(text, nullptr, 0), '\0');
        host_.stringText(text, out.data(), out.size() + 1);
        return out;
    }

    // The text a call left in a result view ("<null>" for none).
    std::string TakeText(OrreryStringView* result) {
        Managed string = host_.takeTextResult(result);
        if (string == nullptr) return "<null>";
        std::string out(host_.stringText(string, nullptr, 0), '\0');
        host_.stringText(string, out.data(), out.size() + 1);
        return out;
    }

    Vec3 World(Managed entity) {
        Vec3 p{};
        e_.getPosition(e_.getTransform(entity), &p);
        return p;
    }

    // The stored state of an entity subtree as text, one line per object: the
    // entity's JSON and world position, its component's JSON, then its
    // children in order. `rootName` stands in for the root entity's name.
    std::string SubtreeText(Managed entity, const std::string& rootName, int depth = 0) {
        std::string json = Json(entity);
        if (depth == 0) {
            // A copy's root is called \"root (Copy)\" while the saved one is \"root\". Both become
            // <root>, so the name the engine changes on purpose does not make the two texts
            // differ; names further down are compared as they are.
            const std::string field = "\"name\":\"" + rootName + "\"";
            const size_t at = json.find(field);
            if (at != std::string::npos) json.replace(at, field.size(), "\"name\":\"<root>\"");
        }
        const Vec3 p = World(entity);
        char position[96];
        std::snprintf(position, sizeof position, " at (%g, %g, %g)", p.x, p.y, p.z);
        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        std::string text = indent + json + position + "\n";
        // The entity counts as one object and its DrawOrderGroup, if it has one, as another. For
        // the scene's root that makes 3 x 2 for root, arm and hand plus 1 for the lamp: 7.
        ++objects;
        if (Managed component = e_.getComponent(entity, host_.typeOf(kComponentClass))) {
            text += indent + "  " + Json(component) + "\n";
            ++objects;
        }
        Managed transform = e_.getTransform(entity);
        // Children are visited by sibling index, so a copy whose children came out in another
        // order would give a different text. The entity is reached from the child transform
        // through its owner.
        for (int32_t i = 0, n = e_.childCount(transform); i < n; ++i)
            text += SubtreeText(e_.getOwner(e_.child(transform, i)), rootName, depth + 1);
        return text;
    }

    int entities = 0;
    int components = 0;
    int objects = 0;  // objects SubtreeText walked

private:
    const OrreryScriptHost& host_;
    EntryPoints& e_;
};

// The scene's own frame count and length.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Prints each step's result to out before checking it, so the failing numbers are already shown
// when the message goes to err. Returns 1 at the first failure and 0 after the last step.
int RunScene(const OrreryExportTable& table, const OrreryScriptHost& host, EntryPoints& e,
             const HostOptions& options, std::FILE* out, std::FILE* err) {
    Scene scene(host, e);
    // A small hierarchy: root > arm > hand, and a lamp beside the arm.
    Managed root = scene.NewEntity("root", {1, 0, 0}, nullptr);
    Managed arm = scene.NewEntity("arm", {0, 2, 0}, root);
    Managed hand = scene.NewEntity("hand", {0, 0, 3}, arm);
    Managed lamp = scene.NewEntity("lamp", {-1, 0, 0}, root);
    scene.AddComponent(root);
    scene.AddComponent(arm);
    scene.AddComponent(hand);
    const Vec3 handAt = scene.World(hand);
    std::fprintf(out, "entities created: %d (root > arm > hand, root > lamp), components: %d %s\n",
                 scene.entities, scene.components, kComponentClass);
    std::fprintf(out, "hand world position: (%g, %g, %g)\n", handAt.x, handAt.y, handAt.z);
    // Exact comparison is sound here: the sums are of small whole numbers, which floats hold
    // without rounding.
    if (handAt.x != 1 || handAt.y != 2 || handAt.z != 3) {
        std::fprintf(err, "orrery-host: the hand is not where its parents put it\n");
        return 1;
    }

    // Nothing in the hierarchy turns: the hand keeps the identity rotation,
    // the only child of the arm.
    float handRotation[4] = {0, 0, 0, 0};
    Managed handTransform = e.getTransform(hand);
    e.getRotation(handTransform, handRotation);
    const int32_t handSibling = e.siblingIndex(handTransform);
    std::fprintf(out, "hand world rotation: (%g, %g, %g, %g), sibling index %d\n", handRotation[0],
                 handRotation[1], handRotation[2], handRotation[3], handSibling);
    // In a unit quaternion w = 1 leaves nothing for x, y and z, so this one component is enough to
    // recognise the identity.
    if (handRotation[3] != 1 || handSibling != 0) {
        std::fprintf(err, "orrery-host: the hand turned or moved among its siblings\n");
        return 1;
    }

    // A copy of the arm with everything below it.
    Managed armCopy = e.instantiate(arm);
    Managed armCopyTransform = armCopy != nullptr ? e.getTransform(armCopy) : nullptr;
    // -1 stands for a copy that was not made and fails the check below like a wrong count. The arm
    // has one direct child, the hand.
    const int32_t copiedChildren = armCopyTransform != nullptr ? e.childCount(armCopyTransform) : -1;
    std::fprintf(out, "cloned: arm with %d child, as a root of its own\n", copiedChildren);
    if (copiedChildren != 1) {
        std::fprintf(err, "orrery-host: the copy of the arm lost its child\n");
        return 1;
    }

    // Save: the scene's stored state as JSON text; the copy pass writes every
    // object of the scene to a binary stream and reads it back into new
    // objects, which are then written as JSON text again and compared.
    scene.objects = 0;
    const std::string saved = scene.SubtreeText(root, "root");
    // Kept aside because the counter is reset for the walk over the copy.
    const int savedObjects = scene.objects;
    Managed reloaded = e.instantiate(root);
    scene.objects = 0;
    const std::string again =
        reloaded != nullptr ? scene.SubtreeText(reloaded, std::string("root") + kCopySuffix) : "";
    std::fprintf(out, "saved: %d objects to a binary stream and %zu bytes of JSON text\n", savedObjects,
                 saved.size());
    // Comparing the counts as well as the text makes the printed object number part of the check.
    // Both walks start at a root without a parent, so the world positions must agree too.
    const bool equal = saved == again && scene.objects == savedObjects;
    std::fprintf(out, "reloaded equal: %s (%d objects)\n", equal ? "yes" : "no", scene.objects);
    if (!equal) {
        std::fprintf(err, "orrery-host: the reloaded scene differs:\n%s---\n%s", saved.c_str(),
                     again.c_str());
        return 1;
    }

    // A scratch entity goes at once, its transform with it.
    Managed scratch = scene.NewEntity("scratch", Vec3{0, 0, 0}, nullptr);
    // Taken while the entity is still alive, since the id is what remains to ask about once the
    // object is gone.
    const int32_t scratchTransformId = e.transformId(scratch);
    // Without this first answer, an id that never resolved would look like a successful
    // destruction.
    const bool loadedBefore = e.isLoaded(&scratchTransformId);
    e.destroyImmediate(scratch);
    const bool loadedAfter = e.isLoaded(&scratchTransformId);
    std::fprintf(out, "destroyed at once: scratch entity, its transform's id resolves: %s\n",
                 loadedAfter ? "yes" : "no");
    if (!loadedBefore || loadedAfter) {
        std::fprintf(err, "orrery-host: the scratch entity's transform outlived its destruction\n");
        return 1;
    }

    // The scene's eye: a camera ten units back, looking along +z at the
    // hierarchy, that clears to a solid colour.
    Managed eye = scene.NewEntity("eye", {0, 0, -10}, nullptr);
    Managed eyeCamera = e.addComponent(eye, host.typeOf("Camera"));
    if (eyeCamera == nullptr) {
        std::fprintf(err, "orrery-host: no camera could be added\n");
        return 1;
    }
    constexpr float kBackground[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    // Mode 2 is the setting used here for clearing to the colour given on the next line.
    e.setClearMode(eyeCamera, 2);
    e.setBackgroundColor(eyeCamera, kBackground);

    // Four renderers of one square sprite: two the eye sees, one behind it
    // and one on a layer its culling mask leaves out.
    constexpr int32_t kHiddenLayer = 9;
    // Clears bit 9 and leaves the other 31 set: the mask is 0xFFFFFDFF, so layer 9 is left out and
    // layer 0 stays visible.
    e.setCullingMask(eyeCamera, ~(1u << kHiddenLayer));
    const float tileRect[4] = {0, 0, 64, 64}, tilePivot[2] = {0.5f, 0.5f};
    Managed tile = e.createSprite(tileRect, tilePivot, 64.0f);
    const float corners[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    // Corners run bottom left, bottom right, top left, top right. Both triangles share the
    // diagonal 1-2 and turn the same way, so neither faces away from the other.
    const uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
    // The lengths are numbers of points and of indices. At 64 pixels per unit the 64-pixel square
    // is one unit wide.
    const ByteView tileVertices{corners, 4}, tileIndices{triangles, 6};
    if (tile == nullptr || !e.replaceGeometry(tile, &tileVertices, &tileIndices)) {
        std::fprintf(err, "orrery-host: the tile sprite could not be made\n");
        return 1;
    }
    const struct {
        const char* name;
        Vec3 at;
        int32_t layer;
    } kTiles[] = {{"tile near", {0, 0, 0}, 0},
                  {"tile far", {2, 1, 5}, 0},
                  {"tile behind", {0, 0, -20}, 0},
                  {"tile hidden", {-2, 0, 4}, kHiddenLayer}};
    // Near and far count. The tile at z = -20 lies behind the eye at z = -10, and the last one is
    // on the hidden layer.
    constexpr int kVisibleTiles = 2;
    for (const auto& t : kTiles) {
        Managed entity = scene.NewEntity(t.name, t.at, nullptr);
        // A tile for layer 0 is left on the layer its entity was created with.
        if (t.layer != 0) e.setLayer(entity, t.layer);
        Managed renderer = e.addComponent(entity, host.typeOf("SpriteDrawComponent"));
        if (renderer == nullptr) {
            std::fprintf(err, "orrery-host: no sprite renderer could be added\n");
            return 1;
        }
        e.setSprite(renderer, tile);
    }

    // Its lights: a directional light along the eye's view that casts
    // shadows (the near tile's shadow falls on the far one), and a point
    // light between the visible tiles.
    Managed sun = e.addComponent(scene.NewEntity("sun", {0, 0, -10}, nullptr), host.typeOf("LightComponent"));
    Managed bulb = e.addComponent(scene.NewEntity("bulb", {1, 0, 2}, nullptr), host.typeOf("LightComponent"));
    if (sun == nullptr || bulb == nullptr) {
        std::fprintf(err, "orrery-host: no light could be added\n");
        return 1;
    }
    // Kinds are set after both lights are known to exist: 1 makes the sun directional, 2 the bulb
    // a point light. Only the sun gets a shadow kind, which is what the count of one shadow draw
    // relies on.
    e.setLightKind(sun, 1);
    e.setShadowKind(sun, 1);
    e.setLightKind(bulb, 2);
    e.setLightRange(bulb, 6.0f);
    // The shadow map draws the tiles in front of the far one: the near tile.
    constexpr int kShadowCasters = 1;
    // The eye renders into an intermediate target, copied to the display
    // in one draw once it is done.
    constexpr int kDisplayCopies = 1;

    // Frames: the copies go after a delay, through the timed callback queue.
    constexpr float kDelays[2] = {0.05f, 0.1f};
    e.destroyDelayed(armCopy, kDelays[0]);
    // Both delays are queued before the first frame, and the reloaded root goes later than the
    // arm's copy. The frame checks below do not depend on it, as neither copy has a renderer.
    e.destroyDelayed(reloaded, kDelays[1]);
    // 0 in the options means that no frame count was chosen.
    const int frames = options.frames != 0 ? options.frames : kDefaultSceneFrames;
    int callbacks = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        // The frame answers how many timed callbacks it ran. Adding them up over the loop gives
        // the number to compare with the destructions that were due.
        callbacks += table.runFrame(kFrameSeconds);
        OrreryFrameStats stats{};
        // The record states its own size before the call, so the library can tell which layout the
        // caller was built with.
        stats.size = sizeof stats;
        table.lastFrameStats(&stats);
        std::fprintf(out, "frame %d: %d cameras rendered, %d draw calls\n", frame, stats.camerasRendered,
                     stats.drawCalls);
        // The eye renders every frame, and draws the tiles it sees after
        // the sun's shadow map, then hands its picture to the display.
        if (stats.camerasRendered != 1 || stats.drawCalls != kVisibleTiles + kShadowCasters + kDisplayCopies) {
            std::fprintf(err, "orrery-host: frame %d drew what the scene does not hold\n", frame);
            return 1;
        }
        // Comes after the statistics because the dump needs the device frame number they carry.
        // The loop counts from 1, so the option does too.
        if (frame == options.dumpFrame && !FrameDumpFile_Write(table, stats.deviceFrame, options.dumpPath, err))
            return 1;
    }
    int due = 0;
    // Works out which delays the frames cover. Five frames last about 0.083 s and make one
    // destruction due, ten last about 0.167 s and make both due.
    for (const float delay : kDelays) due += frames * kFrameSeconds >= delay ? 1 : 0;
    std::fprintf(out, "update passes: %d frames, timed callbacks run: %d\n", frames, callbacks);
    if (callbacks != due) {
        std::fprintf(err, "orrery-host: expected %d of the delayed destructions to run\n", due);
        return 1;
    }
    // Fewer frames than the longer delay leave a destruction queued; it runs
    // in further frames here, so the delayed invoke below counts only itself.
    constexpr int kDestructions = static_cast<int>(std::size(kDelays));
    if (callbacks < kDestructions) {
        int extra = 0;
        const int pending = kDestructions - callbacks;
        // Stops as soon as both have run. The cap on extra frames keeps a destruction that never
        // comes from looping for ever; the check below then reports it.
        while (callbacks < kDestructions && extra < kDefaultSceneFrames) {
            callbacks += table.runFrame(kFrameSeconds);
            ++extra;
        }
        std::fprintf(out, "delayed destructions: %d still due after %d frames, run in %d more\n", pending, frames,
                     extra);
        if (callbacks != kDestructions) {
            std::fprintf(err, "orrery-host: the delayed destructions did not run in %d more frames\n", extra);
            return 1;
        }
    }

    // The engine's settings record, through its entry points.
    const std::u16string text = u"default scene", key = u"scene", value = u"root > arm > hand";
    // The views point into the three strings above, which must stay alive and unchanged while the
    // views are in use.
    const OrreryStringView textView{text.data(), static_cast<int32_t>(text.size())};
    const OrreryStringView keyView{key.data(), static_cast<int32_t>(key.size())};
    const OrreryStringView valueView{value.data(), static_cast<int32_t>(value.size())};
    e.setSettingsText(&textView);
    e.setMetadata(&keyView, &valueView);
    OrreryStringView result{};
    e.getSettingsText(&result);
    // Taken before the same view is filled again for the metadata; the text is then a copy of its
    // own.
    const std::string settingsText = scene.TakeText(&result);
    e.getMetadata(&keyView, &result);
    const std::string metadata = scene.TakeText(&result);
    std::fprintf(out, "settings: text '%s', metadata scene = '%s'\n", settingsText.c_str(), metadata.c_str());
    if (settingsText != "default scene" || metadata != "root > arm > hand") {
        std::fprintf(err, "orrery-host: the settings record did not keep what was set\n");
        return 1;
    }

    // A settings profile selected, and one of its clamped fields read back.
    e.selectProfile(1);
    e.setProfileI5(3);
    const int32_t profile = e.currentProfile();
    const int32_t i5 = e.profileI5();
    std::fprintf(out, "settings profile: %d, I5 set to 3 reads %d\n", profile, i5);
    // The written 3 is expected back as 2, which shows that the setter limits the value instead of
    // storing it as given.
    if (profile != 1 || i5 != 2) {
        std::fprintf(err, "orrery-host: the settings profile did not take the selection and the clamp\n");
        return 1;
    }

    // A sprite made without a texture, its pixels per unit read back.
    const float spriteRect[4] = {0, 0, 64, 32}, spritePivot[2] = {0.5f, 0.5f};
    Managed sprite = e.createSprite(spriteRect, spritePivot, 64.0f);
    // A sprite that could not be made reads as 0, so the one check below covers both failures.
    const float spritePixelsPerUnit = sprite != nullptr ? e.pixelsPerUnit(sprite) : 0.0f;
    std::fprintf(out, "sprite: 64 x 32 made, pixels per unit %g\n", spritePixelsPerUnit);
    if (spritePixelsPerUnit != 64.0f) {
        std::fprintf(err, "orrery-host: the sprite did not keep its pixels per unit\n");
        return 1;
    }
    e.destroyImmediate(sprite);

    // A clip's playing state turned round and moved to three quarters of its range.
    PlaybackRecord playback;
    // The setters change this local record in place through its address. The values -0.5 and 0.75
    // are exact in binary, which allows the plain comparison; 0.75 of the range 0 to 2 is 1.5
    // seconds.
    e.setSpeed(&playback, -0.5f);
    e.setNormalizedTime(&playback, 0.75f);
    const float playbackSpeed = e.speed(&playback), playbackTime = e.normalizedTime(&playback);
    std::fprintf(out, "playback: speed %g, normalised time %g\n", playbackSpeed, playbackTime);
    if (playbackSpeed != -0.5f || playbackTime != 0.75f) {
        std::fprintf(err, "orrery-host: the playback state did not keep its speed and time\n");
        return 1;
    }

    // A font face opened from the bytes of a font file.
    const std::vector<uint8_t> font = ReadFile(kSceneFontPath);
    // A missing font is reported but does not fail the run, as it belongs to the machine and not
    // to the engine.
    if (font.empty()) {
        std::fprintf(out, "font: %s is not installed, no face opened\n", kSceneFontPath);
    } else {
        const ByteView bytes{font.data(), static_cast<int32_t>(font.size())};
        const int32_t opened = e.loadFaceFromBytes(&bytes);
        const int32_t faces = e.faceCount();
        const uint32_t glyphA = e.glyphIndex('A');
        // Comes after the face count and glyph have been read and before the check, so the face is
        // closed on the failing path as well. The byte vector outlives it.
        e.unloadAllFaces();
        std::fprintf(out, "font: status %d, faces in the file %d, glyph of 'A' %u\n", opened, faces, glyphA);
        // Glyph index 0 is the font's missing-glyph entry, so 0 means that the face has no 'A'.
        if (opened != 0 || faces < 1 || glyphA == 0) {
            std::fprintf(err, "orrery-host: the font face did not open or has no glyph for 'A'\n");
            return 1;
        }
    }

    // A node container: two links handed out and one given back, and a node
    // moved under another beside a sibling.
    NodeContainerPointer container = e.newNodeContainer();
    OrreryLinkHandle kept{}, released{};
    OrreryContainerNodeHandle parentNode{}, olderChild{}, child{};
    e.allocateLink(container, &kept);
    e.allocateLink(container, &released);
    e.releaseLink(container, &released);
    // Adds up two yes-or-no answers: the kept link should give 1 and the released one 0. The
    // printed total alone does not say which link is alive.
    const int32_t liveLinks = int32_t{e.linkValid(container, &kept)} + int32_t{e.linkValid(container, &released)};
    e.newNode(container, &parentNode);
    e.newNode(container, &olderChild);
    e.newNode(container, &child);
    // The order decides the index checked later: olderChild goes first and takes 0, child follows
    // and takes 1. If the first move fails, the second is not tried.
    const bool moved = e.appendChild(container, &parentNode, &olderChild) && e.appendChild(container, &parentNode, &child);
    const int32_t childIndex = e.siblingIndex(container, &parentNode, &child);
    // Index and link answers have been read by now; the nodes and links made in the container are
    // not used after this.
    e.destroyNodeContainer(container);
    std::fprintf(out, "node container: live links %d, the moved node's sibling index %d\n", liveLinks, childIndex);
    if (!moved || liveLinks != 1 || childIndex != 1) {
        std::fprintf(err, "orrery-host: the node container did not keep its links or its re-parented node\n");
        return 1;
    }

    // Exact media times: two sample counts at one rate, summed.
    const MediaTime first{48000, 48000, 1}, second{24000, 48000, 1};
    MediaTime sum{};
    e.addTimes(&first, &second, &sum);
    const double sumSeconds = e.seconds(&sum);
    // And a float curve through three flat keys, between the last two.
    const CurveKey keys[] = {{0, 0, 0, 0, 0, 0.5f, 0.5f}, {1, 10, 0, 0, 0, 0.5f, 0.5f}, {2, 20, 0, 0, 0, 0.5f, 0.5f}};
    // The view borrows the key array, which stays on the stack until the curve has been made and
    // evaluated.
    const CurveKeys view{keys, 3, 0};
    Managed curve = e.createCurve(&view);
    const float curveValue = e.evaluate(curve, 1.5f);
    e.destroyCurve(curve);
    std::fprintf(out, "rational time: 48000 + 24000 ticks at 48000/1 = %lld ticks, %g s; float curve at 1.5 = %g\n",
                 static_cast<long long>(sum.ticks), sumSeconds, curveValue);
    // 72000 ticks at 48000 a second are 1.5 s. Time 1.5 is halfway between the keys (1, 10) and
    // (2, 20); with flat tangents the curve passes the middle at 15.
    if (sum.ticks != 72000 || sumSeconds != 1.5 || curveValue != 15.0f) {
        std::fprintf(err, "orrery-host: the rational time sum or the curve value is wrong\n");
        return 1;
    }

    // A two-key colour gradient, red to blue and transparent to opaque, at its midpoint.
    const ColorKey colorKeys[] = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}};
    const AlphaKey alphaKeys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // The counts are numbers of keys, not of floats: two records of five floats and two of two
    // floats.
    const KeyArray colorArray{colorKeys, 2}, alphaArray{alphaKeys, 2};
    Managed gradient = e.newGradient();
    e.setGradientKeys(gradient, &colorArray, &alphaArray);
    float mid[4] = {};
    e.evaluateGradient(gradient, 0.5f, mid);
    e.deleteGradient(gradient);
    std::fprintf(out, "colour gradient: red to blue at 0.5 = (%.2f, %.2f, %.2f, %.2f)\n", mid[0], mid[1], mid[2],
                 mid[3]);
    // Halfway, red has dropped to 0.5, blue and alpha have risen to 0.5, each within a tolerance
    // of 0.001. Green is 0 in both keys, so it is compared exactly.
    if (std::fabs(mid[0] - 0.5f) > 1e-3f || mid[1] != 0.0f || std::fabs(mid[2] - 0.5f) > 1e-3f ||
        std::fabs(mid[3] - 0.5f) > 1e-3f) {
        std::fprintf(err, "orrery-host: the gradient did not blend its two keys\n");
        return 1;
    }

    // A preference written and read back under a default that would show a miss.
    const std::u16string preferenceKey = u"default scene runs";
    const OrreryStringView preferenceView{preferenceKey.data(), static_cast<int32_t>(preferenceKey.size())};
    const bool preferenceWritten = e.setPreference(&preferenceView, 5);
    // The default of -1 differs from the written 5, so a key that was not found cannot pass for a
    // stored value.
    const int32_t preferenceRead = e.getPreference(&preferenceView, -1);
    std::fprintf(out, "preference: '%s' set to 5 %s, reads %d\n", "default scene runs",
                 preferenceWritten ? "written" : "refused", preferenceRead);
    if (!preferenceWritten || preferenceRead != 5) {
        std::fprintf(err, "orrery-host: the preference store did not keep what was written\n");
        return 1;
    }

    // A 2D world with one falling ball, stepped for a second.
    alignas(8) unsigned char worldDefinition[824];
    // Both definitions stay opaque bytes that the library fills and later reads back. The
    // alignment of 8 suits any 8-byte members inside them.
    alignas(8) unsigned char shapeDefinition[76];
    e.defaultWorldDefinition(worldDefinition);
    e.defaultShapeDefinition(shapeDefinition);
    const uint32_t world = e.createWorld(worldDefinition);
    // Zeroed first, so velocities, damping and the horizontal position are 0 and just the fields
    // that matter are set below.
    BodyDefinition bodyDefinition{};
    bodyDefinition.type = 2;  // dynamic
    bodyDefinition.position[1] = 10.0f;
    // The cosine of angle 0; the sine stays 0 from the zeroed record.
    bodyDefinition.rotation[0] = 1.0f;
    bodyDefinition.gravityScale = 1.0f;
    // Enabled and awake, so the ball starts to fall with the first step. The switches for fixed
    // rotation and bullet stay off.
    bodyDefinition.enableSleep = bodyDefinition.awake = bodyDefinition.enabled = 1;
    const uint64_t body = e.createBody(&world, &bodyDefinition);
    const Circle ball{0.0f, 0.0f, 0.5f};
    const uint64_t ball2D = e.createCircle(&body, &ball, shapeDefinition);
    // Counts successful steps. The loop ends early at the first step that is refused, so a total
    // other than 60 reveals it.
    int steps = 0;
    while (steps < 60 && e.step(&world, 1.0f / 60.0f, 8)) ++steps;
    float position[2] = {0, 0};
    e.bodyPosition(&body, position);
    const int32_t bodies = e.bodyCount(&world);
    std::fprintf(out, "2D world: a ball dropped from (0, 10) is at (%g, %.1f) after %d steps, bodies: %d\n", position[0],
                 position[1], steps, bodies);
    // Position and body count have been read, and destroying the world before the check covers the
    // failing path too.
    e.destroyWorld(&world);
    // A handle of 0 counts as not made. The height test is written as a negated comparison so that
    // a position that is not a number fails as well.
    if (world == 0 || body == 0 || ball2D == 0 || steps != 60 || bodies != 1 || !(position[1] < 9.0f)) {
        std::fprintf(err, "orrery-host: the 2D world did not make, step or report its ball\n");
        return 1;
    }

    // A multi-module component on the lamp: a main-module setting and a
    // clamped module value through its accessor struct, then the position
    // with wrap-around through the component itself.
    Managed multi = e.addComponent(lamp, host.typeOf("MultiModuleComponent"));
    // A second variable holding the same wrapper; its address is what the module calls take, while
    // the whole-component calls below take multi itself.
    Managed accessor = multi;
    e.setModeA(&accessor, 5);
    const int32_t modeA = e.modeA(&accessor);
    // Mode 3 with both constants outside the accepted range, so that reading them back shows the
    // limits.
    const ModuleValueRecord given{3, 1.0f, nullptr, nullptr, -5.0f, 5000.0f};
    e.setValueA(&accessor, &given);
    ModuleValueRecord readBack{};
    e.valueA(&accessor, &readBack);
    e.setWrap(&accessor, true, 1.5f);
    e.setPosition(multi, 4.0f);
    const float wrappedPosition = e.positionQuery(multi);
    e.addObject03(&accessor, root);
    e.addObject03(&accessor, arm);
    // Root and arm were added, root is taken out again, so the arm remains and the count must be
    // 1.
    e.removeObject03(&accessor, root);
    const int32_t listed = e.objectCount03(&accessor);
    std::fprintf(out, "multi-module: mode A set to 5 reads %d, value A (mode %d) reads (%g, %g), position 4 "
                      "wrapped by 1.5 reads %g, block 03 lists %d object\n",
                 modeA, readBack.mode, readBack.constantA, readBack.constantB, wrappedPosition, listed);
    // The set values come back limited: mode 5 as 3, -5 as 0 and 5000 as 1000. The position query
    // is expected to give the full 4 that was set, not the remainder 4 - 2 x 1.5 = 1.
    if (modeA != 3 || readBack.mode != 3 || readBack.constantA != 0.0f || readBack.constantB != 1000.0f ||
        wrappedPosition != 4.0f || listed != 1) {
        std::fprintf(err, "orrery-host: the multi-module component did not clamp, wrap or list as set\n");
        return 1;
    }

    // A stereo sample provider fed through its entry point, and messages
    // posted to a connection's inbox and taken back, counted as the host read them.
    const uint32_t provider = e.createSampleProvider(2, 48000, 256);
    // 100 frames of two channels each make 200 floats. The push and the available count are in
    // frames, so both are checked against 100.
    float samples[2 * 100];
    for (int i = 0; i < 200; ++i) samples[i] = static_cast<float>(i % 7) / 7.0f;
    const int32_t pushed = e.pushSamples(provider, samples, 100);
    const int32_t available = e.availableFrames(provider);
    const int32_t capacity = e.capacityFrames(provider);
    // The three answers were read before this, as the handle must not be used afterwards.
    e.destroySampleProvider(provider);
    void* inbox = e.createInbox();
    // The empty text in the middle checks that a message without bytes is still delivered as a
    // message.
    const char* messages[] = {"hello", "", "orrery scene"};
    for (uint64_t tag = 0; tag < 3; ++tag)
        e.post(inbox, tag + 1, messages[tag], static_cast<int32_t>(std::strlen(messages[tag])));
    int32_t taken = 0, takenBytes = 0, length = 0;
    uint64_t tag = 0, tagSum = 0;
    char received[32];
    // Runs until the answer is negative. Testing for more than 0 would stop at the empty second
    // message and leave the third unread.
    while ((length = e.receive(inbox, &tag, received, sizeof received)) >= 0) {
        ++taken;
        takenBytes += length;
        tagSum += tag;
    }
    e.destroyInbox(inbox);
    std::fprintf(out, "sample provider: %d stereo frames pushed, %d of %d available; messages: 3 posted, %d taken "
                      "(%d bytes)\n",
                 pushed, available, capacity, taken, takenBytes);
    // The bytes are 5 + 0 + 12 = 17 and the tags 1 + 2 + 3 = 6. The tag sum shows that the
    // messages kept their tags, not just their number.
    if (pushed != 100 || available != 100 || taken != 3 || takenBytes != 17 || tagSum != 6) {
        std::fprintf(err, "orrery-host: the sample provider or the inbox lost what was sent\n");
        return 1;
    }

    // A node tree of branching 3 and depth 2, flattened into a view and a
    // view model whose rows below the root are flagged and saved as a blob.
    OrreryTreeNodeHandle* nodeRoot = nullptr;
    void* nodeTree = e.createTree(&nodeRoot);
    // Each step from here on runs only if the one before produced its object; otherwise the counts
    // stay 0 and the check at the end fails.
    const int32_t built = nodeTree != nullptr ? e.buildTree(nodeTree, nodeRoot, 3, 2) : 0;
    const int32_t nodes = nodeTree != nullptr ? e.nodeCount(nodeTree) : 0;
    void* nodeView = nodeTree != nullptr ? e.createView(nodeTree) : nullptr;
    void* nodeModel = nodeView != nullptr ? e.createModel(nodeView) : nullptr;
    int32_t flagged = 0;
    uint8_t blobBuffer[512];
    // Lends the stack buffer with its capacity of 512. If no model was made, the length still
    // reads 512, but then the flagged count of 0 fails the check.
    ByteArrayOut blob{blobBuffer, static_cast<int32_t>(sizeof blobBuffer), 0, 0};
    if (nodeModel != nullptr) {
        // The view is refreshed from the tree before the model is refreshed from the view; the
        // other order would give the model the view's older state.
        e.updateView(nodeView);
        e.updateModel(nodeModel);
        int32_t rows[12];
        // Rows 1 to 12, because row 0 is the root and is left unflagged.
        for (int32_t i = 0; i < 12; ++i) rows[i] = i + 1;
        flagged = e.setFlagsRows(nodeModel, rows, 12, 0x1);
        e.saveState(nodeModel, &blob);
    }
    // Taken down in the reverse order of creation: the model was made from the view and the view
    // from the tree.
    e.destroyModel(nodeModel);
    e.destroyView(nodeView);
    e.destroyTree(nodeTree);
    std::fprintf(out, "node tree: %d nodes built below the root, %d counted, %d flagged, saved state %d bytes\n",
                 built, nodes, flagged, blob.length);
    if (built != 12 || nodes != 12 || flagged != 12 || blob.length <= 32) {
        std::fprintf(err, "orrery-host: the node tree was not built, viewed or saved\n");
        return 1;
    }

    // A camera's lens: a 50 mm focal length on a 36 x 24 sensor gives the
    // vertical angle of view.
    Managed lens = e.addComponent(lamp, host.typeOf("Camera"));
    // The camera goes onto the lamp, which is still alive because the delayed destructions took
    // only the copies.
    if (lens == nullptr) {
        std::fprintf(err, "orrery-host: no camera could be added\n");
        return 1;
    }
    const float sensor[2] = {36.0f, 24.0f};
    e.setSensorSize(lens, sensor);
    e.setFocalLength(lens, 50.0f);
    // The angle is to be derived from sensor and focal length once this is on, so both have been
    // set before.
    e.setLensModel(lens, true);
    const float angle = e.fieldOfView(lens);
    std::fprintf(out, "camera lens: 50 mm on 36 x 24 gives a field of view of %.2f degrees\n", angle);
    // The vertical angle is 2 x atan(24 / (2 x 50)) = 2 x atan(0.24), about 26.99 degrees. It uses
    // the sensor's height of 24, not its width.
    if (std::fabs(angle - 26.99f) > 0.01f) {
        std::fprintf(err, "orrery-host: the camera lens did not derive its field of view\n");
        return 1;
    }

    // Whether the platform offers a video decoder the media player can use.
    std::fprintf(out, "media: video decoder %s\n", e.decoderFound() ? "found" : "not found");

    // A 2 x 2 square grown by half a unit with mitred corners.
    const float square[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    const int32_t squareCounts[1] = {4};
    const OffsetPath squareTypes[1] = {{2, 0}};
    // The first count is in points, 4 for the 8 floats; the other two have one entry for the
    // single path.
    const KeyArray squarePoints{square, 4}, squareCountView{squareCounts, 1}, squareTypeView{squareTypes, 1};
    ShapeResult grown{};
    e.offsetPaths(&grown, &squarePoints, &squareCountView, &squareTypeView, 1, 0.5f, 2.0f, 0.25f, 1000.0f);
    // Read before the result is released, so nothing from the record is needed later.
    const int32_t grownPoints = grown.pointCount;
    e.freeShapeResult(&grown);
    std::fprintf(out, "shape offset: a 2 x 2 square grown by 0.5 has %d points\n", grownPoints);
    // The square grows to run from -0.5 to 2.5. A mitre at a right angle reaches about 1.41 times
    // the offset, below the limit of 2, so each corner stays a single point.
    if (grownPoints != 4) {
        std::fprintf(err, "orrery-host: the offset square does not have its four corners\n");
        return 1;
    }

    // A method invoked by name on the root a quarter of a second from now: one
    // frame later it has run and is no longer pending.
    const std::u16string fire = u"Fire";
    const OrreryStringView fireView{fire.data(), static_cast<int32_t>(fire.size())};
    e.invokeDelayed(root, &fireView, 0.25f, 0.0f);
    const bool pendingBefore = e.isInvokePending(root, &fireView);
    // One long frame of 20/60 s, about 0.33 s, passes the delay of 0.25 s in a single call. The
    // answer counts callbacks of any kind, so it is 1 only because no destruction is still queued.
    const int32_t ran = table.runFrame(kFrameSeconds * 20);
    const bool pendingAfter = e.isInvokePending(root, &fireView);
    std::fprintf(out, "delayed invoke: 'Fire' pending %s, %d ran in the next frame, pending after: %s\n",
                 pendingBefore ? "yes" : "no", ran, pendingAfter ? "yes" : "no");
    if (!pendingBefore || ran != 1 || pendingAfter) {
        std::fprintf(err, "orrery-host: the delayed invoke did not run once\n");
        return 1;
    }

    // A grid data object made by the script side and sized: 32 cells of 8 x 8 each way.
    Managed grid = e.createGridData();
    const Vec3 wanted{256, 50, 256};
    e.setGridSize(grid, &wanted);
    Vec3 gridSize{};
    e.gridSize(grid, &gridSize);
    const int32_t gridResolution = e.gridResolution(grid);
    std::fprintf(out, "grid data: resolution %d, size (%g, %g, %g)\n", gridResolution, gridSize.x, gridSize.y,
                 gridSize.z);
    // 256 / 8 = 32 cells in a row have 33 corner points, counting both ends, and the resolution
    // counts points.
    if (gridResolution != 33 || gridSize.x != 256.0f || gridSize.y != 50.0f || gridSize.z != 256.0f) {
        std::fprintf(err, "orrery-host: the grid data did not keep its size\n");
        return 1;
    }
    e.destroyImmediate(grid);

    // 2D physics components: a ball falling under gravity for a second, and a
    // pair of linked discs, the first pinned where it starts, the second
    // hanging from it by a revolute joint with its default values.
    const auto disc = [&](const char* name, Vec3 at, float radius) {
        // Gives the entity its body first, then a circle shape of the wanted radius, and returns
        // entity and body, because the joints attach to entities but connect to bodies.
        Managed entity = scene.NewEntity(name, at, nullptr);
        Managed body = e.addComponent(entity, host.typeOf("BodyComponent2D"));
        e.setCircleRadius(e.addComponent(entity, host.typeOf("RadiusShapeComponent2D")), radius);
        return std::pair<Managed, Managed>{entity, body};
    };
    const auto pinned = [&](Managed entity, Managed other, const float* pointA) {
        Managed joint = e.addComponent(entity, host.typeOf("RevoluteJointComponent2D"));
        // With no other body named, the joint is left unconnected to one. That is how the link is
        // held at a place in the world, while the bob's joint names the link's body.
        if (other != nullptr) e.setConnectedBody(joint, other);
        e.setJointPointA(joint, pointA);
        e.setJointAnchorFlag(joint, true);
        return joint;
    };
    const auto [ballEntity, ballBody] = disc("falling ball", {-6, 10, 0}, 0.5f);
    const auto [linkEntity, linkBody] = disc("pinned link", {6, 10, 0}, 0.25f);
    const auto [bobEntity, bobBody] = disc("hanging bob", {8, 10, 0}, 0.25f);
    // The bob starts at x = 8 and the link at x = 6, so the point (-2, 0) seen from the bob is the
    // link's centre. That offset is also the distance the joint has to keep.
    const float atCentre[2] = {0, 0}, towardsLink[2] = {-2, 0};
    pinned(linkEntity, nullptr, atCentre);
    pinned(bobEntity, linkBody, towardsLink);
    // 60 frames of 1/60 s make one second of simulated time, run through the normal frame loop and
    // not through a step call.
    for (int frame = 0; frame < 60; ++frame) table.runFrame(kFrameSeconds);
    float ballAt[2] = {}, linkAt[2] = {}, bobAt[2] = {};
    e.bodyComponentPosition(ballBody, ballAt);
    e.bodyComponentPosition(linkBody, linkAt);
    e.bodyComponentPosition(bobBody, bobAt);
    // The distance between the two centres, which does not change while the bob swings round the
    // link.
    const float reach = std::hypot(bobAt[0] - linkAt[0], bobAt[1] - linkAt[1]);
    std::fprintf(out, "2D components: a ball dropped from (-6, 10) is at (%g, %.1f) after 60 frames; the pinned "
                      "link is at (%.1f, %.1f), its bob %.2f from it\n",
                 ballAt[0], ballAt[1], linkAt[0], linkAt[1], reach);
    // The ball must have fallen more than 4 units and the bob more than 1, while the link may move
    // by no more than 0.01 from (6, 10) and the reach must stay 2 within 0.01. The negated
    // comparisons also fail on values that are not numbers.
    if (!(ballAt[1] < 6.0f) || std::fabs(linkAt[0] - 6.0f) > 0.01f || std::fabs(linkAt[1] - 10.0f) > 0.01f ||
        std::fabs(reach - 2.0f) > 0.01f || !(bobAt[1] < 9.0f)) {
        std::fprintf(err, "orrery-host: the 2D bodies did not fall, or their joints did not hold\n");
        return 1;
    }

    // The scene itself goes the same way before shutdown.
    e.destroyDelayed(root, 0.0f);
    // A delay of 0 still goes through the queue, so one more frame is needed for the root and what
    // hangs below it to be destroyed before the scene returns.
    table.runFrame(kFrameSeconds);
    return 0;
}

}  // namespace

// HostScene_Run calls the lambda with the script host, and the lambda's result is 0 for a full run
// and 1 otherwise. The captures are references, which hold because the lambda is used during this
// call.
int DefaultScene_Run(const OrreryExportTable& table, const HostOptions& options, std::FILE* out, std::FILE* err) {
    return HostScene_Run(table, out, err, [&](const OrreryScriptHost& host) {
        // Looked up before EntryPoints is used, so an engine without one of the listed names gets
        // a plain message and no half-built scene.
        const std::string missing = FindAll(table);
        if (!missing.empty()) {
            std::fprintf(err, "orrery-host: the engine lacks the entry points %s\n", missing.c_str());
            return 1;
        }
        EntryPoints e(host);
        try {
            return RunScene(table, host, e, options, out, err);
        } catch (const RaisedError& error) {
            std::fprintf(err, "orrery-host: an entry point raised a script error: %s\n", error.text.c_str());
            return 1;
        }
    });
}

}  // namespace orrery

// Entity and component entry points as scripts call them on a started
// library: the component searches over the hierarchy, fetches into a
// caller's slot, transform accesses, lookups by id and name, and the
// entity's active state, and calls by method name on its script objects.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "components/light_component.h"
#include "components/light_settings.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "render/camera/camera.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

class EntityCallsTest : public ScriptCallTest {
protected:
    ScriptObject* Entity(const char16_t* name, ScriptObject* parent = nullptr) {
        ScriptObject* entity = NewEntity(name);
        if (parent != nullptr)
            Call<void>("Transform_SetParent", TransformOf(entity), TransformOf(parent), false);
        return entity;
    }
    ScriptObject* TransformOf(ScriptObject* entity) { return Call<ScriptObject*>("GameEntity_GetTransform", entity); }
    ScriptObject* Group(ScriptObject* entity) {
        return Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("DrawOrderGroup"));
    }
    // root -> middle -> leaf, a draw-order group on each.
    struct GroupChain {
        ScriptObject *root, *middle, *leaf, *rootGroup, *middleGroup, *leafGroup;
    };
    GroupChain Chain() {
        GroupChain c{};
        c.root = Entity(u"root");
        c.middle = Entity(u"middle", c.root);
        c.leaf = Entity(u"leaf", c.middle);
        c.rootGroup = Group(c.root);
        c.middleGroup = Group(c.middle);
        c.leafGroup = Group(c.leaf);
        return c;
    }
    static GameEntity* Native(ScriptObject* entity) { return static_cast<GameEntity*>(ManagedToNativeObject(entity)); }
    ScriptObject* NewList() {
        ScriptObject* list = nullptr;
        ScriptSlot_Store(&list, runtime->NewObject(runtime->listClass()));
        return list;
    }
    static std::vector<ScriptObject*> Items(ScriptObject* list) {
        char* base = reinterpret_cast<char*>(list);
        const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
        ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
        std::vector<ScriptObject*> out;
        for (int32_t i = 0; i < size; ++i) out.push_back(*ScriptArray_ReferenceSlot(items, static_cast<uint64_t>(i)));
        return out;
    }
};

// The receivers of the last named calls, with the argument each got.
std::vector<std::pair<ScriptObject*, ScriptObject*>> g_namedCalls;
bool g_namedCallThrows = false;
ScriptObject* OnPing(ScriptObject* receiver, void** arguments) {
    g_namedCalls.emplace_back(receiver, static_cast<ScriptObject*>(arguments[0]));
    if (g_namedCallThrows)
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "InvalidOperationException", "ping failed"));
    return nullptr;
}

// root (group) -> middle (group, inactive) -> leaf (group)
// A transform cannot be its own parent, nor the parent of an ancestor:
// either would make a loop of the hierarchy. Both change nothing, with the
// world kept or not.
TEST_F(EntityCallsTest, ATransformIsNeverMadeItsOwnAncestor) {
    ScriptObject* root = Entity(u"root");
    ScriptObject* child = Entity(u"child", root);
    ScriptObject* grandchild = Entity(u"grandchild", child);
    const struct {
        const char* what;
        ScriptObject* transform;
        ScriptObject* parent;
        ScriptObject* keptParent;
    } cases[] = {
        {"itself", TransformOf(child), TransformOf(child), TransformOf(root)},
        {"a root itself", TransformOf(root), TransformOf(root), nullptr},
        {"its child", TransformOf(root), TransformOf(child), nullptr},
        {"its grandchild", TransformOf(child), TransformOf(grandchild), TransformOf(root)},
    };
    for (const auto& c : cases) {
        for (const bool keepWorld : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (keepWorld ? ", world kept" : ""));
            Call<void>("Transform_SetParent", c.transform, c.parent, keepWorld);
            EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", c.transform), c.keptParent);
            EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", TransformOf(grandchild)), TransformOf(child));
        }
    }
}

TEST_F(EntityCallsTest, SearchesWalkDownAndUpWithTheirOwnRules) {
    const auto [root, middle, leaf, rootGroup, middleGroup, leafGroup] = Chain();
    Call<void>("GameEntity_SetActive", middle, false);
    ScriptObject* type = Type("DrawOrderGroup");

    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", middle, type), middleGroup);  // inactive included
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentAlt", leaf, type), leafGroup);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentInChildren", root, type, false), rootGroup);  // itself first
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentInParents", leaf, type, true), leafGroup);

    // Without the entity itself (optionA clear) and without inactive entities.
    // The lists are held in barriered slots, so the collector that runs
    // before every allocation sees them through the calls.
    ScriptObject* list = nullptr;
    ScriptSlot_Store(&list, NewList());
    Call<void>("GameEntity_GetComponentsGeneral", root, type, false, true, false, false, list);
    EXPECT_TRUE(Items(list).empty());
    Call<void>("GameEntity_GetComponentsGeneral", root, type, true, true, true, false, list);
    EXPECT_EQ(Items(list), (std::vector<ScriptObject*>{rootGroup, middleGroup, leafGroup}));
    // Matches are appended to what the list holds.
    Call<void>("GameEntity_GetComponentsGeneral", leaf, type, true, true, true, true, list);
    EXPECT_EQ(Items(list),
              (std::vector<ScriptObject*>{rootGroup, middleGroup, leafGroup, leafGroup, middleGroup, rootGroup}));

    ScriptObject* own = nullptr;
    ScriptSlot_Store(&own, NewList());
    Call<void>("Component_GetComponentsIntoList", leafGroup, Type("Component"), own);
    EXPECT_EQ(Items(own).size(), 2u);  // the transform and the group

    // Disabled components are found by the searches that pass optionC only.
    static_cast<BaseComponent*>(ManagedToNativeObject(leafGroup))->enabled = 0;
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", leaf, type), leafGroup);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentAlt", leaf, type), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentInParents", leaf, type, true), middleGroup);
    static_cast<BaseComponent*>(ManagedToNativeObject(leafGroup))->enabled = 1;

    // A null list raises; a type outside the component family finds nothing.
    EXPECT_EQ(RaisedClass("GameEntity_GetComponentsGeneral", root, type, true, true, true, false,
                          static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", root, Type("NamedContainer")), nullptr);
}

TEST_F(EntityCallsTest, FetchesStoreIntoTheSlotBeforeTheAddress) {
    ScriptObject* entity = Entity(u"e");
    ScriptObject* group = Group(entity);
    ScriptObject* slots[2] = {nullptr, reinterpret_cast<ScriptObject*>(0x1)};
    Call<void>("GameEntity_FetchComponent", entity, Type("DrawOrderGroup"), static_cast<void*>(&slots[1]));
    EXPECT_EQ(slots[0], group);
    EXPECT_EQ(slots[1], reinterpret_cast<ScriptObject*>(0x1));
    slots[0] = nullptr;
    Call<void>("Component_FetchComponent", group, Type("TransformComponent"), static_cast<void*>(&slots[1]));
    EXPECT_EQ(slots[0], TransformOf(entity));
    EXPECT_EQ(RaisedClass("Component_FetchComponent", group, Type("NamedContainer"), static_cast<void*>(&slots[1])),
              "System.ArgumentException");  // the owner has none
}

TEST_F(EntityCallsTest, TransformAccessAndIdsOfTheEntitysTransform) {
    ScriptObject* entity = Entity(u"e");
    ScriptObject* group = Group(entity);
    auto* transform = static_cast<TransformComponent*>(ManagedToNativeObject(TransformOf(entity)));
    TransformAccess fromComponent{}, fromEntity{};
    Call<void>("Component_GetTransformAccess", group, &fromComponent);
    Call<void>("GameEntity_GetTransformAccess", entity, &fromEntity);
    EXPECT_EQ(fromComponent.node, &transform->transform);
    EXPECT_EQ(fromComponent.instanceId, static_cast<uint32_t>(transform->instanceId));
    EXPECT_EQ(fromEntity.node, fromComponent.node);
    EXPECT_EQ(Call<ScriptObject*>("Component_GetTransform", group), TransformOf(entity));

    int32_t id = Native(entity)->instanceId;
    int32_t out = -7;
    Call<void>("GameEntity_FirstRangeComponentId", &id, &out);
    EXPECT_EQ(out, transform->instanceId);
    Call<void>("GameEntity_FirstRangeComponentIdDirect", entity, &out);
    EXPECT_EQ(out, transform->instanceId);
    for (int32_t other : {0, 0x7FFFFFF0, transform->instanceId}) {  // none, not loaded, not an entity
        out = -7;
        Call<void>("GameEntity_FirstRangeComponentId", &other, &out);
        EXPECT_EQ(out, 0) << other;
    }

    // A detached component has no owner to go through.
    Component_DetachFromOwner(static_cast<Component*>(ManagedToNativeObject(group)));
    EXPECT_EQ(RaisedClass<ScriptObject*>("Component_GetTransform", group), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Component_GetTransformAccess", group, &fromComponent), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Component_GetComponentsIntoList", group, Type("Component"), NewList()),
              "System.NullReferenceException");
    GameEntity_AddComponent(Native(entity), static_cast<Component*>(ManagedToNativeObject(group)));
}

TEST_F(EntityCallsTest, LookupsByNameAndPath) {
    ScriptObject* root = Entity(u"lookupRoot");
    ScriptObject* child = Entity(u"child", root);
    ScriptObject* group = Group(child);
    const std::u16string typeName = u"DrawOrderGroup";
    const ScriptStringView typeView = View(typeName);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentByName", child, &typeView), group);
    EXPECT_EQ(Call<ScriptObject*>("Component_GetComponentByName", group, &typeView), group);
    const std::u16string baseName = u"Component";
    const ScriptStringView baseView = View(baseName);
    EXPECT_NE(Call<ScriptObject*>("GameEntity_GetComponentByNameFlag", child, &baseView, true), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponentByNameFlag", child, &baseView, false), nullptr);

    const std::u16string path = u"lookupRoot/child";
    const ScriptStringView pathView = View(path);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_FindByPath", &pathView), child);
    const std::u16string missing = u"lookupRoot/nobody";
    const ScriptStringView missingView = View(missing);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_FindByPath", &missingView), nullptr);

    const std::u16string name = u"made";
    const ScriptStringView nameView = View(name);
    ScriptObject* made = Call<ScriptObject*>("GameEntity_CreateNamed", root, &nameView);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(Native(made)->GetName(), "made");
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", TransformOf(made)), TransformOf(root));
}

struct Dispatches {
    static inline int count = 0;
    static void Dispatch(void*, uint32_t) { ++count; }
};

TEST_F(EntityCallsTest, SetActiveFollowsItsThreeBranches) {
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks,
                                              ChangeTrackingHooks{nullptr, nullptr, &Dispatches::Dispatch}};
    ChangeTrackingEnabled = 1;
    ScriptObject* parent = Entity(u"parent");
    ScriptObject* child = Entity(u"child", parent);
    Dispatches::count = 0;

    // Active in the hierarchy: cleared, deactivated, one notification.
    Call<void>("GameEntity_SetActive", child, false);
    EXPECT_FALSE(Call<bool>("GameEntity_GetActiveSelf", child));
    EXPECT_FALSE(Call<bool>("GameEntity_IsActiveInHierarchy", child));
    EXPECT_EQ(Dispatches::count, 1);
    // Already clear: nothing.
    Call<void>("GameEntity_SetActive", child, false);
    EXPECT_EQ(Dispatches::count, 1);
    // Under an inactive parent: only the flag and one notification.
    Call<void>("GameEntity_SetActive", child, true);
    Call<void>("GameEntity_SetActive", parent, false);
    EXPECT_TRUE(Call<bool>("GameEntity_GetActiveSelf", child));
    EXPECT_FALSE(Call<bool>("GameEntity_IsActiveInHierarchy", child));
    Dispatches::count = 0;
    Call<void>("GameEntity_SetActive", child, false);
    EXPECT_FALSE(Call<bool>("GameEntity_GetActiveSelf", child));
    EXPECT_EQ(Dispatches::count, 1);
    ChangeTrackingEnabled = 0;

    Call<void>("GameEntity_SetActive", parent, true);
    Call<void>("GameEntity_SetActiveFlags", child, true);
    EXPECT_TRUE(Call<bool>("GameEntity_IsActiveInHierarchy", child));

    // By ids: entities only, unknown ids and other objects skipped.
    const int32_t ids[] = {Native(parent)->instanceId, 0, 0x7FFFFFF0,
                           static_cast<EngineObject*>(ManagedToNativeObject(TransformOf(child)))->instanceId};
    Call<void>("GameEntity_SetActiveByIds", ids, int32_t{4}, false);
    EXPECT_FALSE(Call<bool>("GameEntity_GetActiveSelf", parent));
    EXPECT_FALSE(Call<bool>("GameEntity_IsActiveInHierarchy", child));
    Call<void>("GameEntity_SetActiveByIds", ids, int32_t{4}, true);
    EXPECT_TRUE(Call<bool>("GameEntity_IsActiveInHierarchy", child));
}

// root -> middle -> leaf, a group on each whose script class answers OnPing.
TEST_F(EntityCallsTest, NamedCallsReachTheEntityItsAncestorsOrItsDescendants) {
    const auto [root, middle, leaf, rootGroup, middleGroup, leafGroup] = Chain();
    runtime->AddMethod(ScriptRuntimeApi_ObjectClass(rootGroup), "OnPing", &OnPing);
    const std::u16string name = u"OnPing";
    const ScriptStringView view = View(name);
    ScriptObject* argument = root;

    const struct {
        const char* entryPoint;
        ScriptObject* self;
        std::vector<ScriptObject*> receivers;
    } kCases[] = {
        {"GameEntity_NamedCallA", middle, {middleGroup}},
        {"GameEntity_NamedCallB", middle, {middleGroup, rootGroup}},
        {"GameEntity_NamedCallC", middle, {middleGroup, leafGroup}},
        {"Component_NamedCallA", leafGroup, {leafGroup}},
        {"Component_NamedCallB", leafGroup, {leafGroup, middleGroup, rootGroup}},
        {"Component_NamedCallC", rootGroup, {rootGroup, middleGroup, leafGroup}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entryPoint);
        g_namedCalls.clear();
        Call<void>(c.entryPoint, c.self, &view, argument);
        std::vector<ScriptObject*> receivers;
        for (const auto& [receiver, got] : g_namedCalls) {
            receivers.push_back(receiver);
            EXPECT_EQ(got, argument);
        }
        EXPECT_EQ(receivers, c.receivers);
    }

    // A name no class answers reaches nobody; a receiver's exception stops the calls and reaches the caller.
    g_namedCalls.clear();
    const std::u16string other = u"OnNothing";
    const ScriptStringView otherView = View(other);
    Call<void>("GameEntity_NamedCallC", root, &otherView, argument);
    EXPECT_TRUE(g_namedCalls.empty());
    g_namedCallThrows = true;
    EXPECT_EQ(RaisedClass("GameEntity_NamedCallC", root, &view, argument), "System.InvalidOperationException");
    g_namedCallThrows = false;
    EXPECT_EQ(g_namedCalls.size(), 1u);
    EXPECT_EQ(RaisedClass("GameEntity_NamedCallA", static_cast<ScriptObject*>(nullptr), &view, argument),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A component a script adds starts from its reset settings, not from its
// construction values: a camera sees the whole viewport with a perspective
// view and renders, a light has a range and an intensity.
TEST_F(EntityCallsTest, AddedComponentsStartFromTheirResetSettings) {
    auto* camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(std::vector<float>(camera->normalizedViewport, camera->normalizedViewport + 4),
              (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_EQ(camera->clearFlags, 1);
    EXPECT_TRUE(camera->active);

    auto* light = AddComponent<LightComponent>(NewEntity(u"lamp"), "LightComponent");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->settings->type, kLightTypePoint);
    EXPECT_EQ(light->settings->range, 10.0f);
    EXPECT_EQ(light->settings->intensity, 1.0f);
}

}  // namespace
}  // namespace orrery

/*
 * Lets scripts create entities, add components to them and look components up, translating between
 * managed wrappers and native objects on the way in and out. A managed type is turned into an
 * engine class by its name in the runtime type registry, and class indexes then decide which
 * components match. Creation puts the transform in entry 0 before anything else can be added, and
 * the transform lookup relies on that position.
 */
#include "bindings/script2/entity_component_bindings.h"

#include "bindings/script2/script2_native.h"
#include "math/transform_ops.h"
#include "objects/types/class_registry.h"
#include "objects/entities/component.h"

namespace orrery {
namespace {

// The managed class a type object reflects, or null.
ScriptClass* ClassOfType(ScriptObject* type) {
    // The runtime function pointer may be unset as well, which gives the same null as a null type.
    if (type == nullptr || g_scriptRuntime.ScriptRuntime_ObjectToNative == nullptr) return nullptr;
    return static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
}

// Gives an empty string instead of null, so the result can go straight into a %s error message.
const char* TypeNameOf(ScriptObject* type) {
    ScriptClass* klass = ClassOfType(type);
    return klass != nullptr ? ScriptRuntimeApi_TypeName(klass) : "";
}

// The engine class a managed type stands for: the registered class of the
// type's name. Null for a null type or a name the registry does not know.
const ClassRecord* NativeClassOfType(ScriptObject* type) {
    ScriptClass* klass = ClassOfType(type);
    if (klass == nullptr || RuntimeTypeRegistry_Get() == nullptr) return nullptr;
    return RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), ScriptRuntimeApi_TypeName(klass));
}

// Compares pointers in list order and gives -1 when the component is not listed.
int32_t IndexIn(const GameEntity* entity, const Component* component) {
    for (uint64_t i = 0; i < entity->components.count; ++i)
        if (entity->components[i].component == component) return static_cast<int32_t>(i);
    return -1;
}

// Raises for a wrapper without a native object, and separately for a native object that is not a
// component, so callers work with a checked pointer.
Component* ComponentOf(ScriptObject* wrapper) {
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, "component");
    auto* component = dynamic_cast<Component*>(native);
    if (component == nullptr) Script_RaiseArgumentError(kScript2WrongClassMessage, "component", "Component");
    return component;
}

}  // namespace

void GameEntity_CreateWithName(ScriptObject* self, const ScriptStringView* name) {
    ScriptTextArg text(name);
    // A null name leaves SetName uncalled, which differs from setting an empty name.
    const bool named = ScriptText_HasData(name);
    Script_ConstructForWrapper(self, [&] {
        auto* entity = static_cast<GameEntity*>(GameEntity_Class()->factory(kScriptEntityLabel, 0));
        if (named) entity->SetName(text.c_str());
        return entity;
    });
    // The entity is fetched back through the wrapper, so the transform is made only after the
    // construction step has bound the two.
    auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(self));
    TransformOps_CreateForEntity(entity, kScriptEntityLabel);
}

ScriptObject* GameEntity_AddComponent(ScriptObject* entityWrapper, ScriptObject* type) {
    auto* entity = Script2_Native<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    Script_RequireObject(type, "componentType");
    const ClassRecord* record = NativeClassOfType(type);
    // Entity classes have a factory too, but what it makes is no component, so they are refused
    // here together with unknown names and classes that cannot be instantiated.
    if (record == nullptr || record->factory == nullptr ||
        ClassRecord_Contains(GameEntity_Class(), record->classIndex))
        Script_RaiseArgumentError(kAddComponentUnknownTypeMessage, TypeNameOf(type));
    // The transform was made with the entity, so any class in the transform's family would be a
    // second one.
    if (ClassRecord_Contains(TransformComponent_Class(), record->classIndex))
        Script_RaiseException(kAddComponentSecondTransformMessage);
    EngineObject* made = record->factory(kScriptEntityLabel, 0);
    auto* component = dynamic_cast<Component*>(made);
    if (component == nullptr) {
        // Nothing else holds the object yet, so it is deleted before the error is raised;
        // otherwise it would leak.
        Object_DeleteLabeled(made);
        Script_RaiseArgumentError(kAddComponentUnknownTypeMessage, record->name);
    }
    // Registration comes before attaching and wrapping, so both steps see a registered component.
    Object_RegisterNewInstance(component);
    GameEntity_AddComponent(entity, component);
    return Script2_Wrap(component);
}

ScriptObject* GameEntity_GetComponent(ScriptObject* entityWrapper, ScriptObject* type) {
    auto* entity = Script2_Native<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    const ClassRecord* record = NativeClassOfType(type);
    // An unknown type is an ordinary miss here, whereas adding a component of such a type raises.
    if (record == nullptr) return nullptr;
    // List order decides between several matches, so a base class that also covers the transform
    // finds entry 0 first.
    for (const ComponentEntry& entry : entity->components)
        if (ClassRecord_Contains(record, entry.classIndex)) return Script2_Wrap(entry.component);
    return nullptr;
}

ScriptObject* GameEntity_GetTransform(ScriptObject* entityWrapper) {
    auto* entity = Script2_Native<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    return Script2_Wrap(entity->components.count != 0 ? entity->components[0].component : nullptr);
}

ScriptObject* Component_GetOwner(ScriptObject* componentWrapper) {
    return Script2_Wrap(ComponentOf(componentWrapper)->owner);
}

ScriptObject* GameEntity_ComponentAt(ScriptObject* entityWrapper, int32_t index) {
    auto* entity = Script2_Native<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    // With three components, 0 to 2 pass while -1 and 3 raise. The sign is tested before the cast
    // to unsigned.
    if (index < 0 || static_cast<uint64_t>(index) >= entity->components.count) {
        ScriptError error{};
        Script_MakeIndexOutOfRangeError(&error, kComponentIndexMessage, index,
                                        static_cast<int32_t>(entity->components.count));
        Script_RaiseIfPending(error);
        return nullptr;
    }
    return Script2_Wrap(entity->components[static_cast<uint64_t>(index)].component);
}

int32_t Component_IndexInOwner(ScriptObject* componentWrapper) {
    Component* component = ComponentOf(componentWrapper);
    return component->owner != nullptr ? IndexIn(component->owner, component) : -1;
}

int32_t GameEntity_IndexOfComponent(ScriptObject* entityWrapper, ScriptObject* componentWrapper) {
    auto* entity = Script2_Native<GameEntity>(entityWrapper, GameEntity_Class(), "entity");
    // dynamic_cast passes null through, so a null wrapper result and an object of another class
    // both end in -1 without an error.
    auto* component = dynamic_cast<Component*>(ManagedToNativeObject(componentWrapper));
    return component != nullptr ? IndexIn(entity, component) : -1;
}

BindingTable EntityComponentBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(GameEntity_CreateWithName),
        // The engine's own GameEntity_AddComponent takes native objects.
        Binding("GameEntity_AddComponent",
                static_cast<ScriptObject* (*)(ScriptObject*, ScriptObject*)>(&GameEntity_AddComponent)),
        ORRERY_ENTRY_POINT(GameEntity_GetComponent),
        ORRERY_ENTRY_POINT(GameEntity_GetTransform),
        ORRERY_ENTRY_POINT(Component_GetOwner),
        ORRERY_ENTRY_POINT(GameEntity_ComponentAt),
        ORRERY_ENTRY_POINT(Component_IndexInOwner),
        ORRERY_ENTRY_POINT(GameEntity_IndexOfComponent),
    };
    return kTable;
}

}  // namespace orrery

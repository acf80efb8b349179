/*
 * Gives native code for two script routes to the same embedded interface. The ById getters take a
 * managed object, resolve the id in its first field to an engine object, test its class and only
 * then read the interface, answering zero when a step fails. The Host forwarders start from the
 * native host and call one interface operation on it directly. Both routes end in one table, which
 * can be handed out or registered.
 */
#include "bindings/components/embedded_interface_bindings.h"

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The family A interface of the object the managed object's id names; null
// for no managed object, no engine object or one of another class.
EmbeddedInterface* FamilyInterface(ScriptObject* holder) {
    // This test comes first because the next line reads the field as a four-byte integer without a
    // test of its own.
    if (!ManagedObject_HasFirstField(holder, sizeof(int32_t))) return nullptr;
    const int32_t id = *static_cast<const int32_t*>(ScriptObject_FirstField(holder));
    EngineObject* object = ResolveInstanceId(&id);
    // The static_cast below does no check at run time, so the class index must lie in the range
    // before it. The null test stands on the left so that the class index is read from a real
    // object.
    if (object == nullptr || !ClassIndexRange_Contains(g_embeddedInterfaceClassRange, Object_ClassIndex(object)))
        return nullptr;
    return &static_cast<EmbeddedInterfaceComponent*>(object)->interface;
}

// One interface operation on class B's interface, arguments unchanged.
template <auto Operation>
struct HostForward;
// Takes the member function pointer apart into result and argument types, so that Call has the
// operation's signature with the host in front. The pattern fits non-const member functions; a
// const one would meet the undefined primary template and fail to compile.
template <class R, class... A, R (EmbeddedInterface::*Operation)(A...)>
struct HostForward<Operation> {
    static R Call(EmbeddedInterfaceHost* host, A... arguments) { return (host->interface.*Operation)(arguments...); }
};

}  // namespace

namespace script {

// A null holder, an id that resolves to nothing and an object of another class all give 0 here.
int32_t EmbeddedInterface_GetKindById(ScriptObject* holder) {
    EmbeddedInterface* interface = FamilyInterface(holder);
    return interface != nullptr ? interface->Kind() : 0;
}
float EmbeddedInterface_GetIntensityById(ScriptObject* holder) {
    EmbeddedInterface* interface = FamilyInterface(holder);
    return interface != nullptr ? interface->Intensity() : 0.0f;
}

// Each name is a reference to one instantiation's static Call, so there is no further function
// body between the table entry and the forwarder.
inline constexpr auto& EmbeddedInterfaceHost_SetIntensity = HostForward<&EmbeddedInterface::SetIntensity>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetIntensity = HostForward<&EmbeddedInterface::Intensity>::Call;
inline constexpr auto& EmbeddedInterfaceHost_SetRange = HostForward<&EmbeddedInterface::SetRange>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetRange = HostForward<&EmbeddedInterface::Range>::Call;
inline constexpr auto& EmbeddedInterfaceHost_SetBlend = HostForward<&EmbeddedInterface::SetBlend>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetBlend = HostForward<&EmbeddedInterface::Blend>::Call;
inline constexpr auto& EmbeddedInterfaceHost_SetScale = HostForward<&EmbeddedInterface::SetScale>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetScale = HostForward<&EmbeddedInterface::Scale>::Call;
inline constexpr auto& EmbeddedInterfaceHost_SetOffset = HostForward<&EmbeddedInterface::SetOffset>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetOffset = HostForward<&EmbeddedInterface::Offset>::Call;
inline constexpr auto& EmbeddedInterfaceHost_SetWeight = HostForward<&EmbeddedInterface::SetWeight>::Call;
inline constexpr auto& EmbeddedInterfaceHost_GetWeight = HostForward<&EmbeddedInterface::Weight>::Call;

}  // namespace script

namespace {
// The twelve forwarders in their fixed order: each property's setter, then
// its getter.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(EmbeddedInterface_GetKindById),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterface_GetIntensityById),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetIntensity),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetIntensity),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetRange),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetRange),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetBlend),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetBlend),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetScale),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetScale),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetOffset),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetOffset),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_SetWeight),
    ORRERY_SCRIPT_ENTRY(EmbeddedInterfaceHost_GetWeight),
};
}  // namespace

BindingTable EmbeddedInterfaceBindings_Bindings() { return kBindings; }
void EmbeddedInterfaceBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

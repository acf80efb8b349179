// The embedded interface forwarders as scripts call them on a started
// library: the id-based pair on family A objects, and the twelve forwarders
// of class B in their fixed order.
#include <gtest/gtest.h>

#include <string>

#include "bindings/components/embedded_interface_bindings.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Drives the embedded interface entry points by name, as a script would, and compares the results
// with the native struct behind them. The fixture defines a managed class with a single int32
// field, and its helper makes instances whose id leads the id-based getters to a component. The
// other test builds a native host by hand and passes its pointer straight to the setters and
// getters.
class EmbeddedInterfaceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        holderClass = runtime->DefineClass("Orrery", "Orrery", "InterfaceHandle", nullptr);
        // The id has to stay the first field: Holder writes it through ScriptObject_FirstField,
        // not by name.
        runtime->AddField(holderClass, "id", runtime->int32Class());
    }
    // A managed object whose first field holds the id.
    ScriptObject* Holder(int32_t id) {
        ScriptObject* holder = runtime->Keep(runtime->NewObject(holderClass));
        *static_cast<int32_t*>(ScriptObject_FirstField(holder)) = id;
        return holder;
    }
    ScriptClass* holderClass = nullptr;
};

TEST_F(EmbeddedInterfaceCallsTest, IdBasedCallsReachOnlyLiveFamilyMembers) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"lamp"));
    ScriptObject* wrapper = runtime->Keep(
        Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("EmbeddedInterfaceComponent")));
    auto* component = static_cast<EmbeddedInterfaceComponent*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(component, nullptr);
    // Written straight into the native struct, so the getters are checked without relying on any
    // setter. Intensity is values[0].
    component->interface.kind = 7;
    component->interface.values[0] = 0.25f;
    EXPECT_EQ(Call<int32_t>("EmbeddedInterface_GetKindById", Holder(component->instanceId)), 7);
    EXPECT_EQ(Call<float>("EmbeddedInterface_GetIntensityById", Holder(component->instanceId)), 0.25f);

    const int32_t entityId = ManagedWrapper_ToInstanceId(entity);
    // A live object outside the family, id 0 and an id that no object is expected to hold must all
    // read as zero.
    for (const int32_t id : {entityId, 0, 0x7FFFFF00}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Call<int32_t>("EmbeddedInterface_GetKindById", Holder(id)), 0);
        EXPECT_EQ(Call<float>("EmbeddedInterface_GetIntensityById", Holder(id)), 0.0f);
    }
    EXPECT_EQ(Call<int32_t>("EmbeddedInterface_GetKindById", static_cast<ScriptObject*>(nullptr)), 0);
}

TEST_F(EmbeddedInterfaceCallsTest, TheTwelveForwardersPairEachPropertysSetterAndGetter) {
    void* storage = MemoryLabel_Allocate(sizeof(EmbeddedInterfaceHost), 8, 12, __FILE__, __LINE__);
    auto* host = new (storage) EmbeddedInterfaceHost(12);
    // Made with placement new rather than a class factory, so the type index is set by hand before
    // the host is used.
    Object_SetTypeIndexFromClass(host);
    // Forwarder 2k + 1 writes property k, forwarder 2k + 2 reads it.
    const char* properties[] = {"Intensity", "Range", "Blend", "Scale", "Offset", "Weight"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(properties[k]);
        const std::string setter = std::string("EmbeddedInterfaceHost_Set") + properties[k];
        const std::string getter = std::string("EmbeddedInterfaceHost_Get") + properties[k];
        const float value = 10.0f + static_cast<float>(k);
        Call<void>(setter.c_str(), host, value);
        // After step k, slots 0 to k hold their own values and later ones do not yet. With k = 2,
        // the first three are 10, 11 and 12, while slots 3 to 5 must differ from 13, 14 and 15,
        // which exposes a setter that writes the wrong slot.
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(host->interface.values[other] == 10.0f + static_cast<float>(other), other <= k) << other;
        EXPECT_EQ(Call<float>(getter.c_str(), host), value);
    }
    // The fifth forwarder writes the third property.
    const BindingEntry& fifth = EmbeddedInterfaceBindings_Bindings()[2 + 4];
    // Two entries come before the twelve, so index 6 is the fifth forwarder; 2k + 1 = 5 gives k =
    // 2, Blend.
    EXPECT_STREQ(fifth.name, "EmbeddedInterfaceHost_SetBlend");
    Object_Destroy(host);
}

}  // namespace
}  // namespace orrery

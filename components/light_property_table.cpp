/*
 * Exposes a light's settings to name-based animation as float getters and setters that take an
 * untyped target. Getters read the light's current settings block directly, while setters hand the
 * value to the settings API, which may give the light a new block. One constant array ties names
 * to these functions, and registration copies it in order into a table kept in a global slot. The
 * table exists only while it can be offered to the binding service, so that service has to be
 * installed before creation.
 */
#include "components/light_property_table.h"

#include "components/animation_binding_service.h"
#include <cstring>
#include <new>

#include "components/light_settings.h"
#include "core/memory/memory_label.h"

namespace orrery {

PropertyBindingTable* g_lightPropertyTable = nullptr;

namespace {

LightComponent* Light(void* target) { return static_cast<LightComponent*>(target); }
// The target must be a light that has a settings block, as neither the cast nor the pointer is
// checked. Don't hold the returned reference across a setter call, which can replace the block.
const LightSettings& Read(void* target) { return *Light(target)->settings; }

template <int I>
float GetColour(void* t, const PropertyBinding*) {
    return Read(t).colour[I];
}
template <int I>
void SetColour(void* t, float v) {
    // The settings API takes the whole colour, so the other three channels are carried over from a
    // local copy. With colour (0.2, 0.4, 0.6, 1), setting channel 1 to 0.9 passes (0.2, 0.9, 0.6,
    // 1). The block itself is never written here, since other lights may share it.
    float colour[4];
    std::memcpy(colour, Read(t).colour, sizeof(colour));
    colour[I] = v;
    LightSettings_SetColour(Light(t), colour);
}
template <int I>
float GetExtent(void* t, const PropertyBinding*) {
    return Read(t).shapeExtent[I];
}
template <int I>
void SetExtent(void* t, float v) {
    // Both extents go to the setter together, so the one not being animated is passed back with
    // its current value.
    float extent[2] = {Read(t).shapeExtent[0], Read(t).shapeExtent[1]};
    extent[I] = v;
    LightSettings_SetShapeExtent(Light(t), extent);
}
template <int I>
float GetShadow(void* t, const PropertyBinding*) {
    return Read(t).shadow.shadowParam[I];
}

// A setter of the settings API taking the light and the value.
template <void (*Set)(LightComponent*, float)>
void Forward(void* t, float v) {
    // Set is a template argument, so each settings function gets its own plain function of the
    // setter type, with no state to store in the table.
    Set(Light(t), v);
}

#define ORRERY_LIGHT_FIELD_GETTER(name, expr) \
    float name(void* t, const PropertyBinding*) { return Read(t).expr; }
ORRERY_LIGHT_FIELD_GETTER(GetIntensity, intensity)
ORRERY_LIGHT_FIELD_GETTER(GetExtraFactor, extraFactor)
ORRERY_LIGHT_FIELD_GETTER(GetRange, range)
ORRERY_LIGHT_FIELD_GETTER(GetSpotAngle, spotAngle)
ORRERY_LIGHT_FIELD_GETTER(GetInnerSpotAngle, innerSpotAngle)
ORRERY_LIGHT_FIELD_GETTER(GetColourTemperature, colourTemperature)
#undef ORRERY_LIGHT_FIELD_GETTER

float GetProxyEnabled(void* t, const PropertyBinding*) { return Read(t).proxyEnabled ? 1.0f : 0.0f; }

struct Entry {
    const char* name;
    PropertyGetter getter;
    PropertySetter setter;
    const PropertyValueType* type;
};

// The position in this array is the index that a resolved binding carries: "proxyEnabled" is 6 and
// "range" is 9. Inserting or reordering rows shifts those indices. A row too many fails to
// compile, but a row too few leaves a null entry at the end.
const Entry kEntries[kLightPropertyCount] = {
    {"colour.r", &GetColour<0>, &SetColour<0>, &kPropertyValueFloat},
    {"colour.g", &GetColour<1>, &SetColour<1>, &kPropertyValueFloat},
    {"colour.b", &GetColour<2>, &SetColour<2>, &kPropertyValueFloat},
    {"colour.a", &GetColour<3>, &SetColour<3>, &kPropertyValueFloat},
    {"shapeExtent.x", &GetExtent<0>, &SetExtent<0>, &kPropertyValueFloat},
    {"shapeExtent.y", &GetExtent<1>, &SetExtent<1>, &kPropertyValueFloat},
    {"proxyEnabled", &GetProxyEnabled, &Forward<LightSettings_SetProxyEnabled>, &kPropertyValueBool},
    {"intensity", &GetIntensity, &Forward<LightSettings_SetIntensity>, &kPropertyValueFloat},
    {"extraFactor", &GetExtraFactor, &Forward<LightSettings_SetExtraFactor>, &kPropertyValueFloat},
    {"range", &GetRange, &Forward<LightSettings_SetRange>, &kPropertyValueFloat},
    {"shadow.strength", &GetShadow<kShadowStrength>, &Forward<LightSettings_SetShadowStrength>,
     &kPropertyValueFloat},
    {"shadow.bias", &GetShadow<kShadowBias>, &Forward<LightSettings_SetShadowBias>, &kPropertyValueFloat},
    {"shadow.normalBias", &GetShadow<kShadowNormalBias>, &Forward<LightSettings_SetShadowNormalBias>,
     &kPropertyValueFloat},
    {"shadow.nearPlane", &GetShadow<kShadowNearPlane>, &Forward<LightSettings_SetShadowNearPlane>,
     &kPropertyValueFloat},
    {"spotAngle", &GetSpotAngle, &Forward<LightSettings_SetSpotAngle>, &kPropertyValueFloat},
    {"innerSpotAngle", &GetInnerSpotAngle, &Forward<LightSettings_SetInnerSpotAngle>, &kPropertyValueFloat},
    {"colourTemperature", &GetColourTemperature, &Forward<LightSettings_SetColourTemperature>,
     &kPropertyValueFloat},
};

}  // namespace

void PropertyBindingTable_RegisterFloats(PropertyBindingTable* table) {
    for (const Entry& e : kEntries)
        PropertyBindingTable_Register(*table, e.name, e.getter, e.setter, e.type, 0);
}

PropertyBindingTable* PropertyBindingTable_Create() {
    if (g_lightPropertyTable != nullptr) return g_lightPropertyTable;
    // Nothing would read a table without the service.
    AnimationBindingService* service = AnimationBindingService_Get();
    if (service == nullptr) return nullptr;
    void* memory =
        MemoryLabel_Allocate(sizeof(PropertyBindingTable), 8, kPropertyBindingTableLabel, __FILE__, __LINE__);
    // No constructor runs on this memory, so the zero fill is what gives the table its empty
    // starting state before entries are appended.
    std::memset(memory, 0, sizeof(PropertyBindingTable));
    auto* table = static_cast<PropertyBindingTable*>(memory);
    PropertyBindingTable_RegisterFloats(table);
    g_lightPropertyTable = table;
    // The service gets the table only once it is filled and stored in the slot.
    service->RegisterBindingTable(kLightComponentTypeName, table, kAnimationBindingKeyFloatTable);
    return table;
}

void PropertyBindingTable_Destroy() {
    if (g_lightPropertyTable == nullptr) return;
    // The service may already be gone at this point; the table is freed either way. When it is
    // present, it is told first, while the pointer is still valid.
    if (AnimationBindingService* service = AnimationBindingService_Get())
        service->UnregisterBindingTable(kLightComponentTypeName, g_lightPropertyTable);
    MemoryLabel_Release(g_lightPropertyTable, kPropertyBindingTableLabel, __FILE__, __LINE__);
    g_lightPropertyTable = nullptr;
}

}  // namespace orrery

/*
 * Lets scripts configure a component that holds two colour inputs, each with alternative sources,
 * plus a matrix, a float list and some plain values. Flags on the component record which source is
 * active: setting one stores its data and clears the flags of its rivals, while the rivals' data
 * stays in place. Because setters touch each other's flags, the order of calls matters, above all
 * for the matrix and the second object source. Plain fields go through the Get and Set templates,
 * which leave the flags alone.
 */
#include "bindings/components/colour_source_bindings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "scripting/text_script_support.h"
#include "components/colour_source_component.h"
#include "core/memory/memory_label.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace script {
namespace {

using C = ColourSourceComponent;

// The managed form of an object source: 52 bytes.
struct ManagedObjectSource {
    ScriptObject* object;
    int32_t a;
    int32_t b;
    float c[4];
    float d[4];
    float e;
};
// The offsets follow from an 8-byte reference, two 4-byte integers and two 16-byte float groups: 8
// + 4 + 4 = 16, then 32, then 48. Scripts pass this memory directly, so a moved field would be
// read from the wrong place.
static_assert(offsetof(ManagedObjectSource, c) == 16);
static_assert(offsetof(ManagedObjectSource, d) == 32);
static_assert(offsetof(ManagedObjectSource, e) == 48);
static_assert(sizeof(ManagedObjectSource) == 56);  // 52 bytes of data, padded to 8

void FromManaged(ObjectSourceRecord* record, const ManagedObjectSource* managed) {
    ScriptObject* object = nullptr;
    // The managed reference is copied into a local through the write barrier and then turned into
    // its native object; the record keeps that result and not the managed reference.
    GcWriteBarrier(nullptr, &object, managed->object);
    record->object = ManagedToNativeObject(object);
    record->a = managed->a;
    record->b = managed->b;
    std::memcpy(record->c, managed->c, 16);
    std::memcpy(record->d, managed->d, 16);
    record->e = managed->e;
}

// Missing components answer zeros and take nothing.
void ColourSource_SetClampedValue(C* c, float v) {
    if (c == nullptr) return;
    // Values below 0 become 0, so -0.5 stores 0. Values above the limit store exactly 1.0, not the
    // limit itself.
    c->clampedValue = v < 0.0f ? 0.0f : (v > kColourSourceLimit ? 1.0f : v);
}
void ColourSource_SetValue(C* c, float v) {
    if (c != nullptr) c->value = v;
}
void ColourSource_GetColour1(const C* c, ColorRGBAf* out) { *out = c != nullptr ? c->colour1 : ColorRGBAf{}; }
void ColourSource_SetColour1(C* c, const ColorRGBAf* colour) {
    if (c == nullptr) return;
    c->colour1 = *colour;
    // With both flags cleared the plain colour takes over; the stored gradient and object source
    // are kept but no longer marked as in use.
    c->gradientInUse = 0;
    c->source1InUse = 0;
}
ColorGradient* ColourSource_GetGradient(const C* c) {
    if (c == nullptr) return nullptr;
    // The script gets a newly allocated gradient, so the returned block is separate from the one
    // in the component. It is not freed here, and a failed allocation answers null like a missing
    // component does.
    ColorGradient* copy = ColorGradient_Allocate(__FILE__, __LINE__);
    if (copy == nullptr) return nullptr;
    std::memcpy(static_cast<void*>(copy), &c->gradient, sizeof(ColorGradient));
    return copy;
}
void ColourSource_SetGradient(C* c, const ColorGradient* gradient) {
    if (c == nullptr) return;
    // A null gradient does not erase the stored one; it only turns the gradient flag off. The
    // first object source is switched off in both cases.
    if (gradient != nullptr) ColorGradient_CopyAssign(&c->gradient, *gradient);
    c->source1InUse = 0;
    c->gradientInUse = gradient != nullptr ? 1 : 0;
}
void ColourSource_SetObjectSource1(C* c, const ManagedObjectSource* record) {
    if (c == nullptr) return;
    FromManaged(&c->source1, record);
    c->gradientInUse = 0;
    // Besides the gradient flag this also resets secondByte, which the colour and gradient setters
    // leave as it is.
    c->secondByte = 0;
    c->source1InUse = 1;
}
void ColourSource_GetObjectSource2(const C* c, ManagedObjectSource* out) {
    if (c == nullptr) return;
    // The object field of out is not written here; the other five fields are copied.
    out->a = c->source2.a;
    out->b = c->source2.b;
    std::memcpy(out->c, c->source2.c, 16);
    std::memcpy(out->d, c->source2.d, 16);
    out->e = c->source2.e;
}
void ColourSource_SetObjectSource2(C* c, const ManagedObjectSource* record) {
    if (c == nullptr) return;
    FromManaged(&c->source2, record);
    c->source2InUse = 1;
    c->source2Option = 0;
    // Setting the second source drops the matrix override, so a custom matrix must be set after
    // the source, not before. Until then ColourSource_GetMatrix answers the default.
    c->matrixOverride = 0;
}
void ColourSource_SetSource2Option(C* c, uint8_t on) {
    if (c == nullptr) return;
    // The second object source is switched off even when the option is being turned off.
    c->source2InUse = 0;
    // Any non-zero byte is stored as 1, so 5 reads back as 1.
    c->source2Option = on != 0 ? 1 : 0;
}
void ColourSource_GetMatrix(const C* c, float* out) {
    // The stored matrix shows only while the override flag is set; otherwise, or without a
    // component, the 64 bytes (16 floats) come from the default.
    std::memcpy(out, c != nullptr && c->matrixOverride != 0 ? c->matrix : kColourSourceDefaultMatrix, 64);
}
void ColourSource_SetMatrix(C* c, const float* matrix) {
    if (c == nullptr) return;
    std::memcpy(c->matrix, matrix, 64);
    c->matrixOverride = 1;
}
void ColourSource_GetColour2(const C* c, ColorRGBAf* out) { *out = c != nullptr ? c->colour2 : ColorRGBAf{}; }
void ColourSource_SetColour2(C* c, const ColorRGBAf* colour) {
    if (c == nullptr) return;
    c->colour2 = *colour;
    // Both rivals of the second colour are switched off, but matrixOverride is left alone, unlike
    // in ColourSource_SetObjectSource2.
    c->source2InUse = 0;
    c->source2Option = 0;
}
void ColourSource_SetValueO(C* c, float v) {
    if (c == nullptr) return;
    // Here the limit is the lowest value allowed, whereas in ColourSource_SetClampedValue it is
    // the upper threshold. NaN and anything up to the limit store the limit.
    c->valueO = std::isnan(v) ? kColourSourceLimit : (v > kColourSourceLimit ? v : kColourSourceLimit);
}
void ColourSource_SetFloatList(C* c, const ScriptArraySpan* view) {
    if (c == nullptr) return;
    const LabeledArray<float> values = TextScript_WrapView<float>(view);
    // The elements are copied into the component's own list, replacing its content, while the
    // wrapped script array serves only as the source range.
    LabeledArray_AssignRange4(c->floats, values.begin(), values.end());
}
void ColourSource_SetFloatPair(C* c, float a, float b) {
    if (c == nullptr) return;
    LabeledArray<float>& list = c->floats;
    list.count = 0;
    // A borrowed list points at storage it does not own, so that pointer is dropped before
    // anything is written. A list with its own storage keeps it and is refilled from index 0.
    if (list.IsBorrowed()) {
        list.data = nullptr;
        list.capacityWord = 1;
    }
    for (float v : {a, b}) {
        // Room is checked before each store, and data is read again afterwards because growing may
        // move the storage. The list ends with exactly two elements, a then b.
        if (list.count + 1 > list.Capacity()) LabeledArray_Grow(list);
        list.data[list.count++] = v;
    }
}

// One instance per field: the member pointer is fixed at compile time, and a missing component
// answers the type's zero value.
template <class T, T C::*Field>
T Get(const C* c) {
    return c != nullptr ? c->*Field : T{};
}
// Writes the field as given, with no clamping; values that need a limit have setters of their own
// above.
template <class T, T C::*Field>
void Set(C* c, T value) {
    if (c != nullptr) c->*Field = value;
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Instances of Get and Set have no script name of their own, so Binding spells it out for them.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ColourSource_SetClampedValue),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetValue),
    ORRERY_SCRIPT_ENTRY(ColourSource_GetColour1),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetColour1),
    ORRERY_SCRIPT_ENTRY(ColourSource_GetGradient),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetGradient),
    ORRERY_SCRIPT_ENTRY_WITH(ColourSource_SetObjectSource1,
                             ReferenceWord<1, offsetof(ManagedObjectSource, object), EngineObject*>{}),
    Binding("ColourSource_GetSource1InUse", &Get<uint8_t, &C::source1InUse>),
    ORRERY_SCRIPT_ENTRY(ColourSource_GetObjectSource2),
    ORRERY_SCRIPT_ENTRY_WITH(ColourSource_SetObjectSource2,
                             ReferenceWord<1, offsetof(ManagedObjectSource, object), EngineObject*>{}),
    Binding("ColourSource_GetSource2InUse", &Get<uint8_t, &C::source2InUse>),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetSource2Option),
    Binding("ColourSource_GetSource2Option", &Get<uint8_t, &C::source2Option>),
    ORRERY_SCRIPT_ENTRY(ColourSource_GetMatrix),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetMatrix),
    ORRERY_SCRIPT_ENTRY(ColourSource_GetColour2),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetColour2),
    Binding("ColourSource_SetValueM", &Set<int32_t, &C::valueM>),
    Binding("ColourSource_SetValueN", &Set<int32_t, &C::valueN>),
    Binding("ColourSource_GetValueO", &Get<float, &C::valueO>),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetValueO),
    ORRERY_SCRIPT_ENTRY_WITH(ColourSource_SetFloatList, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY(ColourSource_SetFloatPair),
    Binding("ColourSource_GetLastFloat", &Get<float, &C::lastFloat>),
    Binding("ColourSource_SetLastFloat", &Set<float, &C::lastFloat>),
};

}  // namespace

BindingTable ColourSourceBindings_Table() { return kBindings; }

void ColourSourceBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery

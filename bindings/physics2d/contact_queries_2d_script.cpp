/*
 * Brings 2D contact data from the engine into containers the script supplies. Contact samples
 * travel as plain records: an array is filled in place through its span, while a list goes through
 * SampleList, which puts the fill between the opening and closing of a binding. Touched shapes
 * first gather in a temporary native array, since they are engine pointers and must become script
 * objects before a script can hold them. The shape, body and pair forms differ only in the engine
 * call they choose.
 */
#include "bindings/physics2d/contact_queries_2d_script.h"

#include <cstdint>

#include "bindings/physics2d/shape_results_2d_script.h"
#include "physics2d/contact_queries_2d.h"

namespace orrery {
namespace {

// Sample arrays arrive as {elements, length}: at most length samples are
// written and their number returned. Sample lists are lent as a native array
// of 64-byte samples, emptied, filled with every sample and written back.
ContactSample2D* SampleElements(const ScriptArraySpan* array) {
    return array != nullptr ? static_cast<ContactSample2D*>(array->data) : nullptr;
}
// With SampleElements this turns a missing array into a null buffer of length 0: the engine call
// is still made but has no room to write. The two must agree, as a positive length beside a null
// buffer would promise room that is not there.
int32_t SampleLength(const ScriptArraySpan* array) { return array != nullptr ? array->count : 0; }

template <class Fill>
int32_t SampleList(ScriptListRecord* list, Fill&& fill) {
    BindingArray<ContactSample2D> binding{};
    binding.out = list;
    // The binding is opened on the list's present data and length before the fill, because the
    // fill works on binding.array, which this call sets up.
    BindingArray_Update64(&binding, list->data, list->length, 0);
    list->status = 1;
    // The engine's count is kept aside and returned after the write-back, which has to come last:
    // until then the samples are only in the native array.
    const int32_t count = fill(&binding.array);
    BindingArray_EndWrite64(&binding);
    return count;
}

int32_t Contacts2D_ShapeSamplesToArray(ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       ScriptArraySpan* array) {
    return Contacts2D_ShapeSamples_ToBuffer(shape, filter, SampleElements(array), SampleLength(array));
}
int32_t Contacts2D_BodySamplesToArray(BodyComponent2D* body, const QueryFilter2D* filter,
                                      ScriptArraySpan* array) {
    return Contacts2D_BodySamples_ToBuffer(body, filter, SampleElements(array), SampleLength(array));
}
int32_t Contacts2D_PairSamplesToArray(ShapeComponent2D* first, ShapeComponent2D* second,
                                      const QueryFilter2D* filter, ScriptArraySpan* array) {
    return Contacts2D_PairSamples_ToBuffer(first, second, filter, SampleElements(array), SampleLength(array));
}
int32_t Contacts2D_ShapeSamplesToList(ShapeComponent2D* shape, const QueryFilter2D* filter,
                                      ScriptListRecord* list) {
    return SampleList(list, [&](LabeledArray<ContactSample2D>* samples) {
        return Contacts2D_ShapeSamples_ToList(shape, filter, samples);
    });
}
int32_t Contacts2D_BodySamplesToList(BodyComponent2D* body, const QueryFilter2D* filter,
                                     ScriptListRecord* list) {
    return SampleList(list, [&](LabeledArray<ContactSample2D>* samples) {
        return Contacts2D_BodySamples_ToList(body, filter, samples);
    });
}
int32_t Contacts2D_PairSamplesToList(ShapeComponent2D* first, ShapeComponent2D* second,
                                     const QueryFilter2D* filter, ScriptListRecord* list) {
    return SampleList(list, [&](LabeledArray<ContactSample2D>* samples) {
        return Contacts2D_PairSamples_ToList(first, second, filter, samples);
    });
}

// Touched shapes: an empty or null array is answered at once, before the
// space is read; otherwise the first shapes found get wrappers.
template <class Reference, class Collect>
int32_t TouchingToArray(Reference* reference, const QueryFilter2D* filter, ScriptObject* array,
                        Collect collect) {
    if (ShapeObjectArray_Length(array) == 0) return 0;
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    collect(reference, filter, &shapes);
    // The answer is the number of wrappers written, not of shapes found: with five shapes touching
    // and an array of three, it is three.
    const int32_t written = ShapeObjectArray_Fill(array, shapes);
    // The temporary array is freed by hand, so a return added between its Init and this line has
    // to free it too.
    LabeledArray_Free(shapes);
    return written;
}
template <class Reference, class Collect>
int32_t TouchingToList(Reference* reference, const QueryFilter2D* filter, ScriptObject* list,
                       Collect collect) {
    LabeledArray<ShapeComponent2D*> shapes;
    LabeledArray_Init(shapes, kBindingTempLabel);
    // Without a list the query is skipped, but the fill below still runs on the empty array, so
    // ManagedList_FillWithObjects decides the answer. There is no early return for an empty list,
    // as its present length does not limit the results.
    if (list != nullptr) collect(reference, filter, &shapes);
    const int32_t found = ManagedList_FillWithObjects(list, ShapeComponent2D_ManagedType(), shapes);
    LabeledArray_Free(shapes);
    return found;
}

int32_t Contacts2D_ShapeTouchingToArray(ShapeComponent2D* shape, const QueryFilter2D* filter,
                                        ScriptObject* array) {
    return TouchingToArray(shape, filter, array, Contacts2D_CollectShapeTouching);
}
int32_t Contacts2D_BodyTouchingToArray(BodyComponent2D* body, const QueryFilter2D* filter,
                                       ScriptObject* array) {
    return TouchingToArray(body, filter, array, Contacts2D_CollectBodyTouching);
}
int32_t Contacts2D_ShapeTouchingToList(ShapeComponent2D* shape, const QueryFilter2D* filter,
                                       ScriptObject* list) {
    return TouchingToList(shape, filter, list, Contacts2D_CollectShapeTouching);
}
int32_t Contacts2D_BodyTouchingToList(BodyComponent2D* body, const QueryFilter2D* filter,
                                      ScriptObject* list) {
    return TouchingToList(body, filter, list, Contacts2D_CollectBodyTouching);
}

// Scripts find a function by its entry's name, so renaming one of these functions changes what
// they must ask for.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Contacts2D_ShapeSamplesToArray),  ORRERY_ENTRY_POINT(Contacts2D_BodySamplesToArray),
    ORRERY_ENTRY_POINT(Contacts2D_PairSamplesToArray),   ORRERY_ENTRY_POINT(Contacts2D_ShapeSamplesToList),
    ORRERY_ENTRY_POINT(Contacts2D_BodySamplesToList),    ORRERY_ENTRY_POINT(Contacts2D_PairSamplesToList),
    ORRERY_ENTRY_POINT(Contacts2D_ShapeTouchingToArray), ORRERY_ENTRY_POINT(Contacts2D_BodyTouchingToArray),
    ORRERY_ENTRY_POINT(Contacts2D_ShapeTouchingToList),  ORRERY_ENTRY_POINT(Contacts2D_BodyTouchingToList),
};

}  // namespace

BindingTable ContactQueries2DScript_Bindings() { return kBindings; }

void ContactQueries2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

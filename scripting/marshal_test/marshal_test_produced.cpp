/*
 * Builds fixed, known values in native code and hands them over as a return value, an out record,
 * the result of a caller's factory or a raw view. The float routines allocate a managed array and
 * write straight into its data, while the out-array routines leave the temporary native array and
 * its release to MarshalTest_ProduceInto. The factory routines pass extents together with a filler
 * of matching size and return what the factory returned. State that outlives a call is the two
 * static integers and the storage behind the view, which the next view call overwrites.
 */
#include "scripting/marshal_test/marshal_test_produced.h"

#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {

int32_t g_marshalTestStaticIntA = 100;
int32_t g_marshalTestStaticIntB = 200;

namespace {

// The table sizes equal the products of the extents the factories are asked for, 2 * 2 = 4 and 2 *
// 2 * 2 = 8. The fillers copy a whole table, so table and extents must change together.
constexpr int32_t kFill2D[4] = {1, 2, 3, 4};
constexpr int32_t kFill3D[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Storage of the module view; reused from call to call.
LabeledArray<int32_t> g_staticView{nullptr, 77, 0, 1};

// The number of lengths picks the allocator. One to three lengths are required: with any other
// number no branch runs and the result is null.
ScriptObject* FloatArray(std::initializer_list<uint32_t> lengths) {
    ScriptClass* klass = ScriptBuiltinClasses->singleClass;
    ScriptContext* context = ScriptRuntimeApi_CurrentContext();
    const uint32_t* l = lengths.begin();
    ScriptObject* array = nullptr;
    if (lengths.size() == 1) ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(context, klass, l[0]));
    if (lengths.size() == 2)
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray2D(context, klass, l[0], l[1]));
    if (lengths.size() == 3)
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray3D(context, klass, l[0], l[1], l[2]));
    return array;
}

ScriptObject* Return(ScriptObject* array) {
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, array);
    return result;
}

}  // namespace

int32_t MarshalTest_GetStaticIntA() { return g_marshalTestStaticIntA; }
int32_t MarshalTest_GetStaticIntB() { return g_marshalTestStaticIntB; }
void MarshalTest_SetStaticIntA(int32_t value) { g_marshalTestStaticIntA = value; }
void MarshalTest_SetStaticIntB(int32_t value) { g_marshalTestStaticIntB = value; }

// Element i becomes i + 1, so a count of 24 gives 1 to 24. A count of zero or less writes nothing.
void FloatBuffer_FillCounting(float* elements, int32_t count) {
    for (int32_t i = 0; i < count; ++i) elements[i] = static_cast<float>(i + 1);
}

ScriptObject* MarshalTest_FloatArrayReturn1D() {
    ScriptObject* array = FloatArray({3});
    const float values[3] = {1.0f, 2.0f, 3.0f};
    std::memcpy(ScriptArray_Data(array), values, sizeof values);
    return Return(array);
}

ScriptObject* MarshalTest_FloatArrayReturn2D() {
    ScriptObject* array = FloatArray({2, 3});
    const float values[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    std::memcpy(ScriptArray_Data(array), values, sizeof values);
    return Return(array);
}

ScriptObject* MarshalTest_FloatArrayReturn3D() {
    ScriptObject* array = FloatArray({2, 3, 4});
    // 24 is 2 * 3 * 4, the product of the lengths above; a larger count would write past the
    // array's data.
    FloatBuffer_FillCounting(reinterpret_cast<float*>(ScriptArray_Data(array)), 24);
    return Return(array);
}

void MarshalTest_IntArrayOut(ScriptArrayRecord* out) {
    MarshalTest_ProduceInto<int32_t>(out, {111, 222, 333});
}
void MarshalTest_ShortArrayOut(ScriptArrayRecord* out) {
    // The element type must be spelled out here: deduced from the list it would be int, and the
    // elements would be four bytes wide instead of two.
    MarshalTest_ProduceInto<int16_t>(out, {11, 22, 33});
}
void MarshalTest_SmallStructArrayOut(ScriptArrayRecord* out) {
    MarshalTest_ProduceInto<MarshalTestSmallStruct>(out, {{5, 1, 0, 1}, {7, 0, 0, 2}, {9, 1, 0, 0}});
}
void MarshalTest_EmptyArrayOut(ScriptArrayRecord* out) {
    // Only status and length are written; the record's other fields keep what the caller had in
    // them.
    out->status = kBindingArrayEmpty;
    out->length = 0;
}

// Writes exactly two 32-bit integers without knowing the array's length, so the array must have
// room for the extent of 2 given to the factory.
void MarshalTest_FactoryFill1D(void* elements) {
    auto* values = static_cast<int32_t*>(elements);
    values[0] = 1;
    values[1] = 2;
}
void MarshalTest_FactoryFill2D(void* elements) { std::memcpy(elements, kFill2D, sizeof kFill2D); }
void MarshalTest_FactoryFill3D(void* elements) { std::memcpy(elements, kFill3D, sizeof kFill3D); }

namespace {
// A factory record is script data: its function is called only when its
// address lies in loaded code (else the argument error); none is no call.
bool Factory_IsCallable(const ScriptArrayFactory* factory) {
    if (factory == nullptr || factory->function == nullptr) return false;
    Script_RequireCodeOrNull(factory->function);
    return true;
}
}  // namespace

ScriptObject* MarshalTest_ArrayFromFactory1D(const ScriptArrayFactory* factory) {
    // A missing record or function is not an error: the caller simply gets a null array.
    if (!Factory_IsCallable(factory)) return nullptr;
    uint8_t result = 0;
    auto fn = reinterpret_cast<ScriptArrayFactoryFn1D>(factory->function);
    return fn(factory->context, factory->secondContext, 2, &MarshalTest_FactoryFill1D, &result);
}

ScriptObject* MarshalTest_ArrayFromFactory2D(const ScriptArrayFactory* factory) {
    if (!Factory_IsCallable(factory)) return nullptr;
    uint8_t result = 0;
    auto fn = reinterpret_cast<ScriptArrayFactoryFn2D>(factory->function);
    // The extents 2 and 2 leave room for the four integers (16 bytes) that the filler copies.
    return fn(factory->context, factory->secondContext, 2, 2, &MarshalTest_FactoryFill2D, &result);
}

ScriptObject* MarshalTest_ArrayFromFactory3D(const ScriptArrayFactory* factory) {
    if (!Factory_IsCallable(factory)) return nullptr;
    uint8_t result = 0;
    auto fn = reinterpret_cast<ScriptArrayFactoryFn3D>(factory->function);
    return fn(factory->context, factory->secondContext, 2, 2, 2, &MarshalTest_FactoryFill3D, &result);
}

void MarshalTest_StaticIntViewReturn(int32_t a, int32_t b, int32_t c, MarshalTestArrayView* view) {
    // Borrowed storage is dropped, not freed, and the capacity word returns to its initial 1, so
    // that the appends below go to storage of the array's own.
    if (g_staticView.IsBorrowed()) {
        g_staticView.data = nullptr;
        g_staticView.capacityWord = 1;
    }
    // Resetting only the count keeps storage from an earlier call for reuse.
    g_staticView.count = 0;
    LabeledArray_PushBack(g_staticView, a);
    LabeledArray_PushBack(g_staticView, b);
    LabeledArray_PushBack(g_staticView, c);
    // Taken after the last append, since an append may move the storage. The memory stays with the
    // module: the caller must not free it, and the next call changes the values seen through an
    // older view.
    view->data = g_staticView.data;
    view->length = 3;
}

}  // namespace orrery

// Marshalling self-test entry points that produce values for the managed side
// to check: new float arrays of one to three dimensions, native arrays handed
// out through an out array record, arrays made by a factory the caller
// supplies, a view of module-owned memory and two static integers.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"

namespace orrery {

using MarshalTestFillRoutine = void (*)(void* elements);
// The factory function: (first context word, second context word, extents,
// filler, result byte) -> the managed array.
using ScriptArrayFactoryFn1D = ScriptObject* (*)(uintptr_t, uintptr_t, int32_t, MarshalTestFillRoutine,
                                                 uint8_t*);
using ScriptArrayFactoryFn2D = ScriptObject* (*)(uintptr_t, uintptr_t, int32_t, int32_t,
                                                 MarshalTestFillRoutine, uint8_t*);
using ScriptArrayFactoryFn3D = ScriptObject* (*)(uintptr_t, uintptr_t, int32_t, int32_t, int32_t,
                                                 MarshalTestFillRoutine, uint8_t*);
struct ScriptArrayFactory {
    uintptr_t context;
    void* function;
    uintptr_t secondContext;
};
static_assert(sizeof(ScriptArrayFactory) == 24);

struct MarshalTestArrayView {
    int32_t* data;
    int32_t length;
};

extern int32_t g_marshalTestStaticIntA;
extern int32_t g_marshalTestStaticIntB;

int32_t MarshalTest_GetStaticIntA();
int32_t MarshalTest_GetStaticIntB();
void MarshalTest_SetStaticIntA(int32_t value);
void MarshalTest_SetStaticIntB(int32_t value);
ScriptObject* MarshalTest_FloatArrayReturn1D();
ScriptObject* MarshalTest_FloatArrayReturn2D();
ScriptObject* MarshalTest_FloatArrayReturn3D();
void MarshalTest_IntArrayOut(ScriptArrayRecord* out);
void MarshalTest_ShortArrayOut(ScriptArrayRecord* out);
void MarshalTest_SmallStructArrayOut(ScriptArrayRecord* out);
void MarshalTest_EmptyArrayOut(ScriptArrayRecord* out);
ScriptObject* MarshalTest_ArrayFromFactory1D(const ScriptArrayFactory* factory);
ScriptObject* MarshalTest_ArrayFromFactory2D(const ScriptArrayFactory* factory);
ScriptObject* MarshalTest_ArrayFromFactory3D(const ScriptArrayFactory* factory);
void MarshalTest_StaticIntViewReturn(int32_t a, int32_t b, int32_t c, MarshalTestArrayView* view);

void MarshalTest_FactoryFill1D(void* elements);
void MarshalTest_FactoryFill2D(void* elements);
void MarshalTest_FactoryFill3D(void* elements);
void FloatBuffer_FillCounting(float* elements, int32_t count);

// A produced native array (owned, label 77) into the caller's record, as the
// end-write does for owned storage; the native array is released afterwards.
template <class T>
void MarshalTest_ProduceInto(ScriptArrayRecord* out, std::initializer_list<T> values) {
    LabeledArray<T> native;
    LabeledArray_Init(native, 77);
    for (const T& value : values) LabeledArray_PushBack(native, value);
    BindingArray_EndWrite(&native, out, 0);
    if (!native.IsBorrowed()) LabeledArray_FreeAndReset(native);
}

}  // namespace orrery

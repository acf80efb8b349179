// The engine's pseudo-random numbers: Marsaglia's 128-bit xorshift. One
// shared state, GlobalRandom, serves the script-facing functions and belongs
// to the thread that runs scripts; other users embed states of their own.
#pragma once

#include <cstdint>

namespace orrery {

struct RandomState {
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};
static_assert(sizeof(RandomState) == 16);

extern RandomState* GlobalRandom;

void Random_InitState(uint32_t seed);
void Random_GetState(RandomState* out);
void Random_SetState(const RandomState* state);

// One step; returns the new w.
uint32_t Random_Next(RandomState* state);

// One step, as a float in [0, 1].
float Random_ValueOf(RandomState* state);
float Random_Value();
// (1 - v) * b + v * a for one value v.
float Random_RangeFloat(float a, float b);

// [a, b) when a < b, (b, a] when a > b; a = b answers a without a step.
int32_t Random_RangeInt(RandomState* state, int32_t a, int32_t b);
int32_t Random_RangeIntGlobal(int32_t a, int32_t b);

struct RandomVector3 {
    float x, y, z;
};
struct RandomVector4 {
    float x, y, z, w;
};
// A point inside the unit sphere.
RandomVector3 Random_SampleVector3();
// A rotation drawn uniformly (a unit quaternion x, y, z, w).
RandomVector4 Random_SampleVector4A();
// Four independent values in [0, 1].
RandomVector4 Random_SampleVector4B();

}  // namespace orrery

/*
 * Steps a four-word xorshift state and shapes its draws into floats, integers, points and
 * rotations. Functions without a state parameter draw from GlobalRandom without locking, so
 * seeding or restoring it fixes what they return next. The number and order of draws in a call are
 * part of its behaviour: changing either shifts the values that later calls get.
 */
#include "core/numeric/random.h"

#include <cmath>

namespace orrery {
namespace {

// Scale of the 23 low bits: 1 / (2^23 - 1), so both ends of [0, 1] are reached.
constexpr float kRandomFloatScale = 1.0f / 8388607.0f;

// The same state that Random_InitState(0) leaves, so draws before any seeding match seed 0.
RandomState g_globalRandomState = {0, 1, 1812433254u, 1900727103u};

}  // namespace

RandomState* GlobalRandom = &g_globalRandomState;

void Random_InitState(uint32_t seed) {
    RandomState& s = *GlobalRandom;
    s.x = seed;
    // The added 1 keeps seed 0 from producing the all-zero state, which the step can never leave.
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
}

void Random_GetState(RandomState* out) { *out = *GlobalRandom; }

void Random_SetState(const RandomState* state) { *GlobalRandom = *state; }

uint32_t Random_Next(RandomState* state) {
    const uint32_t t = state->x ^ (state->x << 11);
    state->x = state->y;
    state->y = state->z;
    state->z = state->w;
    state->w = state->w ^ (state->w >> 19) ^ t ^ (t >> 8);
    return state->w;
}

float Random_ValueOf(RandomState* state) {
    // 23 bits fit a float exactly, so the conversion itself does not round.
    return static_cast<float>(Random_Next(state) & 0x7FFFFFu) * kRandomFloatScale;
}

float Random_Value() { return Random_ValueOf(GlobalRandom); }

float Random_RangeFloat(float a, float b) {
    const float v = Random_Value();
    return (1.0f - v) * b + v * a;
}

int32_t Random_RangeInt(RandomState* state, int32_t a, int32_t b) {
    if (a < b) {
        const uint32_t r = Random_Next(state);
        // The unsigned difference holds widths beyond INT32_MAX. In the branch below, a = 3 and b
        // = 0 give 3 - (r % 3), which is 3, 2 or 1.
        return static_cast<int32_t>(static_cast<uint32_t>(a) +
                                    r % (static_cast<uint32_t>(b) - static_cast<uint32_t>(a)));
    }
    if (a > b) {
        const uint32_t r = Random_Next(state);
        return static_cast<int32_t>(static_cast<uint32_t>(a) -
                                    r % (static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
    }
    return a;
}

int32_t Random_RangeIntGlobal(int32_t a, int32_t b) { return Random_RangeInt(GlobalRandom, a, b); }

RandomVector3 Random_SampleVector3() {
    // Rejection from the enclosing cube keeps the density uniform.
    for (;;) {
        // Braces evaluate left to right, which fixes the draws as x, y, z. Each rejected point
        // costs three more steps.
        const RandomVector3 p = {Random_Value() * 2.0f - 1.0f, Random_Value() * 2.0f - 1.0f,
                                 Random_Value() * 2.0f - 1.0f};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

RandomVector4 Random_SampleVector4A() {
    // Shoemake's subgroup algorithm: uniform over rotations.
    const float u1 = Random_Value();
    const float u2 = Random_Value() * 6.28318530718f;
    const float u3 = Random_Value() * 6.28318530718f;
    // The squares of a and b sum to (1 - u1) + u1 = 1, which gives the quaternion unit length.
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

RandomVector4 Random_SampleVector4B() {
    RandomVector4 v;
    v.x = Random_Value();
    v.y = Random_Value();
    v.z = Random_Value();
    v.w = Random_Value();
    return v;
}

}  // namespace orrery

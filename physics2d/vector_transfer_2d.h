// A 2D vector as the 2D components store it: a "Vector2f" record of x, y.
#pragma once

#include <box2d/b2_math.h>

namespace orrery {

template <class T>
void Vector2_Transfer(b2Vec2& v, T& t) {
    t.Field("x", v.x);
    t.Field("y", v.y);
}

template <class T>
void Vector2_Field(T& t, const char* name, b2Vec2& v) {
    t.Struct(name, "Vector2f", v, [&] { Vector2_Transfer(v, t); });
}

}  // namespace orrery

// The stored forms of the 2D joint components, the project's own: the base
// component's fields, the joint's (connected body as a reference, base
// values and mode, the collide flag), the two anchors where the kind has
// them, then each kind's own settings in declaration order, version 1. The
// library joint is built again when the copy's body wakes.
#pragma once

#include "physics2d/joint_kinds_2d.h"

namespace orrery {

inline constexpr int16_t kJointComponent2DVersion = 1;

template <class T>
void SpringDistanceJointComponent2D_Transfer(SpringDistanceJointComponent2D& c, T& t);
template <class T>
void RebuildFlagJointComponent2D_Transfer(RebuildFlagJointComponent2D& c, T& t);
template <class T>
void FrictionJointComponent2D_Transfer(FrictionJointComponent2D& c, T& t);
template <class T>
void RevoluteJointComponent2D_Transfer(RevoluteJointComponent2D& c, T& t);
template <class T>
void MotorJointComponent2D_Transfer(MotorJointComponent2D& c, T& t);
template <class T>
void PrismaticJointComponent2D_Transfer(PrismaticJointComponent2D& c, T& t);
template <class T>
void MouseJointComponent2D_Transfer(MouseJointComponent2D& c, T& t);
template <class T>
void WeldJointComponent2D_Transfer(WeldJointComponent2D& c, T& t);
template <class T>
void WheelJointComponent2D_Transfer(WheelJointComponent2D& c, T& t);

}  // namespace orrery

// The stored forms of the components mirrored into the external simulation
// and of its settings objects, the project's own: the base component, the
// shape's or joint's shared fields, then each class's own settings in
// declaration order, version 1; linked and referenced objects as
// references. Handles into the simulation and values it computes are not
// stored: the copy is mirrored again when it wakes.
#pragma once

#include "simulation/sim_body.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_limit_joint.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_six_axis_joint.h"
#include "simulation/sim_source_shape.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {

inline constexpr int16_t kSimulationFormVersion = 1;

#define ORRERY_SIM_TRANSFER(Type) \
    template <class T>            \
    void Type##_Transfer(Type& c, T& t)
ORRERY_SIM_TRANSFER(SimBodyComponent);
ORRERY_SIM_TRANSFER(SimRigidComponent);
ORRERY_SIM_TRANSFER(SimVectorSettings);
ORRERY_SIM_TRANSFER(SimMoverComponent);
ORRERY_SIM_TRANSFER(SimSourceShape);
ORRERY_SIM_TRANSFER(SimTwoVectorShape);
ORRERY_SIM_TRANSFER(SimScalarVectorShape);
ORRERY_SIM_TRANSFER(SimKindJointComponent);
ORRERY_SIM_TRANSFER(SimRangeJointComponent);
ORRERY_SIM_TRANSFER(SimLimitJointComponent);
ORRERY_SIM_TRANSFER(SimSixAxisJointComponent);
ORRERY_SIM_TRANSFER(SimModePairAsset);
ORRERY_SIM_TRANSFER(SimGlobalSettings);
#undef ORRERY_SIM_TRANSFER

}  // namespace orrery

// The stored forms of the components mirrored into the external simulation
// and of its settings objects, the project's own: the base component, the
// shape's or joint's shared fields, then each class's own settings in
// declaration order, version 1; linked and referenced objects as
// references. Handles into the simulation and values it computes are not
// stored: the copy is mirrored again when it wakes.
#pragma once

#include "serialize/transfer/transfer.h"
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

ORRERY_DECLARE_TRANSFER(SimShapeComponent);
ORRERY_DECLARE_TRANSFER(SimJointComponent);
ORRERY_DECLARE_TRANSFER(SimBodyComponent);
ORRERY_DECLARE_TRANSFER(SimRigidComponent);
ORRERY_DECLARE_TRANSFER(SimVectorSettings);
ORRERY_DECLARE_TRANSFER(SimMoverComponent);
ORRERY_DECLARE_TRANSFER(SimSourceShape);
ORRERY_DECLARE_TRANSFER(SimTwoVectorShape);
ORRERY_DECLARE_TRANSFER(SimScalarVectorShape);
ORRERY_DECLARE_TRANSFER(SimKindJointComponent);
ORRERY_DECLARE_TRANSFER(SimRangeJointComponent);
ORRERY_DECLARE_TRANSFER(SimLimitJointComponent);
ORRERY_DECLARE_TRANSFER(SimSixAxisJointComponent);
ORRERY_DECLARE_TRANSFER(SimModePairAsset);
ORRERY_DECLARE_TRANSFER(SimGlobalSettings);

}  // namespace orrery

// The stored forms of the small accessor components and the capture-side
// components, the project's own: the base component, then the fields the
// setters write, in declaration order, version 1; references as references.
// Registrations with managers, render records and dirty marks are made
// again when the copy wakes.
#pragma once

#include "components/accessor_components.h"
#include "components/capture_components.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kAccessorComponentFormVersion = 1;

ORRERY_DECLARE_TRANSFER(LevelMaskComponent);
ORRERY_DECLARE_TRANSFER(ColourComponent);
ORRERY_DECLARE_TRANSFER(DirtyTrackedComponent);
ORRERY_DECLARE_TRANSFER(VectorPairComponent);
ORRERY_DECLARE_TRANSFER(FlagWordComponent);
ORRERY_DECLARE_TRANSFER(ReferencingComponent);
ORRERY_DECLARE_TRANSFER(RenderHandleComponent);
ORRERY_DECLARE_TRANSFER(AppliedSettingsComponent);
ORRERY_DECLARE_TRANSFER(TransformBackedComponent);
ORRERY_DECLARE_TRANSFER(RegisteredComponent);
ORRERY_DECLARE_TRANSFER(ForwardedFlagComponent);
ORRERY_DECLARE_TRANSFER(ReloadingReferenceComponent);
ORRERY_DECLARE_TRANSFER(RecordArrayComponent);
ORRERY_DECLARE_TRANSFER(ObjectRefComponent);
ORRERY_DECLARE_TRANSFER(ViewComponent);
ORRERY_DECLARE_TRANSFER(Vector4Component);

}  // namespace orrery

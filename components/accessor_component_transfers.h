// The stored forms of the small accessor components and the capture-side
// components, the project's own: the base component, then the fields the
// setters write, in declaration order, version 1; references as references.
// Registrations with managers, render records and dirty marks are made
// again when the copy wakes.
#pragma once

#include "components/accessor_components.h"
#include "components/capture_components.h"

namespace orrery {

inline constexpr int16_t kAccessorComponentFormVersion = 1;

#define ORRERY_ACCESSOR_TRANSFER(Type) \
    template <class T>                 \
    void Type##_Transfer(Type& c, T& t)
ORRERY_ACCESSOR_TRANSFER(LevelMaskComponent);
ORRERY_ACCESSOR_TRANSFER(ColourComponent);
ORRERY_ACCESSOR_TRANSFER(DirtyTrackedComponent);
ORRERY_ACCESSOR_TRANSFER(VectorPairComponent);
ORRERY_ACCESSOR_TRANSFER(FlagWordComponent);
ORRERY_ACCESSOR_TRANSFER(ReferencingComponent);
ORRERY_ACCESSOR_TRANSFER(RenderHandleComponent);
ORRERY_ACCESSOR_TRANSFER(AppliedSettingsComponent);
ORRERY_ACCESSOR_TRANSFER(TransformBackedComponent);
ORRERY_ACCESSOR_TRANSFER(RegisteredComponent);
ORRERY_ACCESSOR_TRANSFER(ForwardedFlagComponent);
ORRERY_ACCESSOR_TRANSFER(ReloadingReferenceComponent);
ORRERY_ACCESSOR_TRANSFER(RecordArrayComponent);
ORRERY_ACCESSOR_TRANSFER(ObjectRefComponent);
ORRERY_ACCESSOR_TRANSFER(ViewComponent);
ORRERY_ACCESSOR_TRANSFER(Vector4Component);
#undef ORRERY_ACCESSOR_TRANSFER

}  // namespace orrery

// Script entry points that build a pass state description from their
// arguments and hand it back as the managed record (ManagedPassRecord):
//   PassStateDesc_Build            the 16-byte records as the first list and
//                                  a sample count, for a renderer whose type
//                                  is registered with the renderer type table
//                                  on the way (anything else, or no table,
//                                  logs kPassStateRendererMessage and builds
//                                  all the same);
//   PassStateDesc_BuildFromRecords the 120-byte attachment records, added in
//                                  order, for the same renderer;
//   PassStateDesc_BuildChecked     the attachments and the second surface's
//                                  index, set up as a pass (its sample count
//                                  derived from the surfaces) once they pass
//                                  the checks: at most eight attachments, and
//                                  none naming a surface by address, which a
//                                  script cannot hold; a failed check logs
//                                  (kPassStateTooManyMessage or
//                                  kPassStateSurfaceMessage) and answers the
//                                  default description.
// The native description's lists are freed before the call returns. Main
// thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr char kPassStateRendererMessage[] = "Pass state for %s: not a renderer the type table knows";
inline constexpr char kPassStateTooManyMessage[] = "Pass state: %d attachments, at most 8";
inline constexpr char kPassStateSurfaceMessage[] = "Pass state: attachment %d names a surface by address";
inline constexpr int32_t kPassStateMaxAttachments = 8;

BindingTable PassStateBuilder_Bindings();
void PassStateBuilder_RegisterBindings();

}  // namespace orrery

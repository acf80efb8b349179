// Script entry points over two large native objects: the counted lists of a
// ListRecord (counts, values copied into the caller's buffer, objects
// written into a managed array as wrappers, null for an object that is
// gone) and a CommandController's numbered commands and queries, the
// controller being the first word of its managed wrapper (a null or
// destroyed wrapper raises the null-reference error, an object that is not
// a controller the argument error). Beside them: the test of the engine's
// waiting-object list, the camera projection at the camera's position, the
// optional hook and a managed-object forwarder. Main thread.
//
// Controller_SendFlagCommand takes command 6, 9 or 10 (another code raises
// the argument error) and sends it with the value 1; 10 clears the
// controller's pending byte first. The Controller_SetByCode<N> members
// send code N with the value object's 32-bit field (a boxed integer: the
// first field after the object header), 0 for null. Controller_Forward
// hands a value and a flag (0 or 1) to the controller's operation 0. Each
// Controller_QueryBuffers<K> member asks query kind K into a 368-byte work
// area and copies all of it to the caller.
//
// Camera_ProjectionAtPosition writes the camera's 16-float view-projection
// when its view follows its transform (the view flag), else its projection.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr char kControllerNotAControllerMessage[] = "The object passed as 'controller' takes no commands";
inline constexpr char kControllerValueWithoutFieldMessage[] = "The object passed as 'value' holds no 32-bit value";
inline constexpr char kControllerUnknownFlagCommandMessage[] = "Command %d is not a flag command (6, 9 or 10)";

BindingTable LargeRecordBindings();

}  // namespace orrery

// The other names scripts look classes up by. Where the engine's design
// calls a class by a name other than the one its record carries (the name
// stored files and type reads show, which stays as it is), a script that
// asks for the class by that name gets the same class.
//
//   ClassScriptName_Registered("BoxProbeComponent");  // "EnvironmentProbe"
//   ClassScriptName_Registered("Camera");             // "Camera": no other name
#pragma once

namespace orrery {

// The registered name of the class a script calls `name`: that class's
// record name when `name` is one of the other names, `name` itself
// otherwise (null for null).
const char* ClassScriptName_Registered(const char* name);

}  // namespace orrery

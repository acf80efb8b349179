// The objects module's install and uninstall routines. Install starts its
// hook slots empty (the loader's queries, the instance-id resolve hook, the
// tetrahedral builder), so the modules above install theirs over a known
// state, and creates the object model's registries: the identity tables, the
// class registry with its start-up class records, the tag lists, the tag and
// layer registry, the draw-order group registry, the timed callback queue and
// the update pass managers. Uninstall destroys them again, and with them every
// object still registered. Both are harmless when run twice.
//
// The class registry numbers its classes once every module above has added
// its own (RuntimeTypeRegistry_AssignClassIndices, a start-up step of the
// library), so class ranges are fixed only after that.
#pragma once

namespace orrery {

void Objects_Install();
void Objects_Uninstall();

}  // namespace orrery

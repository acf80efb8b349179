// The serialize module's install and uninstall routines: the loader's answers
// to object identity's queries, cloning's lookup of class transfer entries and
// the entries of the classes whose transfers live here. Both are harmless
// when run twice.
#pragma once

namespace orrery {

void Serialize_Install();
void Serialize_Uninstall();

}  // namespace orrery

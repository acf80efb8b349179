// The JSON back end's install and uninstall routines. The serialize module's
// stored classes are declared below this module, so their entries are
// registered there without a JSON writer; installing this module replaces
// each with the same binary and remap entries plus the JSON entry over the
// class's one transfer, and uninstalling puts the serialize module's back.
//
// Main thread, at start-up and shutdown, after Serialize_Install and before
// Serialize_Uninstall.
#pragma once

namespace orrery {

void SerializeJson_Install();
void SerializeJson_Uninstall();

}  // namespace orrery

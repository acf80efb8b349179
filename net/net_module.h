// Install and uninstall of the net module: the content item registry behind
// g_contentItemRegistry, the module settings behind g_connectionSettings,
// and the mbed TLS debug threshold that lets the library's own messages
// reach each session's log. Uninstall frees both objects; harmless twice.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Net_Classes();
bool Net_Install();
void Net_Uninstall();

}  // namespace orrery

/*
 * Defines the hook slot through which object identity reaches the loader, listing the fields of
 * LoaderQueries in the order the struct declares them, so the modules are joined at run time by
 * installed function pointers.
 */
#include "objects/identity/loader_queries.h"

namespace orrery {

ORRERY_HOOK_SLOT(LoaderQueries, g_loaderQueries, LoaderQueries, ORRERY_HOOK_FIELD(LoaderQueries, loadMutex),
                 ORRERY_HOOK_FIELD(LoaderQueries, tableMutex),
                 ORRERY_HOOK_FIELD(LoaderQueries, findLoadedObject),
                 ORRERY_HOOK_FIELD(LoaderQueries, markUsed), ORRERY_HOOK_FIELD(LoaderQueries, loadState),
                 ORRERY_HOOK_FIELD(LoaderQueries, loadObject), ORRERY_HOOK_FIELD(LoaderQueries, completeLoad),
                 ORRERY_HOOK_FIELD(LoaderQueries, forgetObject),
                 ORRERY_HOOK_FIELD(LoaderQueries, findPending))

}  // namespace orrery

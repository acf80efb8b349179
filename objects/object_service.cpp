#include "objects/object_service.h"

namespace orrery {

ObjectService* g_objectService = nullptr;

}  // namespace orrery

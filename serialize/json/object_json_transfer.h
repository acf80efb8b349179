// JSON bodies of the object model's classes: each writes the object's stored
// fields as members of the writer's current value, under the names of the
// class's other transfers. Run-time state (cached activity, slots, dirty
// bytes) is left out, so two objects with equal stored state give equal text.
#pragma once

#include "objects/entities/draw_order_group.h"
#include "objects/entities/game_entity.h"
#include "serialize/json/json_value_writer.h"

namespace orrery {

// name, layer, tag, activeSelf.
void GameEntity_JsonTransfer(GameEntity* entity, ValueWriter* writer);
// enabled, then the group's five stored fields.
void DrawOrderGroup_JsonTransfer(DrawOrderGroup* group, ValueWriter* writer);

}  // namespace orrery

// The schema and checked read of a sprite key (objects/entities/sprite_key.h).
#pragma once

#include "objects/entities/sprite_key.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

void SpriteKey_SchemaNodes(SchemaTreeWriter* writer, const SpriteKey* key, const char* fieldName);
// A named key field (compound).
void SpriteKey_CheckedRead(CheckedFieldReader* reader, const char* fieldName, SpriteKey* key);

}  // namespace orrery

// The component search behind the script calls that look for components by
// class: on one entity, down through its children or up through its parents,
// the first match or every match.
//
//   ComponentQuery query{entity, ColliderClass(), nullptr, 1, 1, 0, 0, 1, 1, 0};
//   Component* first = ComponentQuery_Run(&query, nullptr, &error);
//
// Main thread; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/game_entity.h"
#include "objects/types/class_record.h"

namespace orrery {

struct ComponentQuery {
    GameEntity* entity;                // where the search starts
    const ClassRecord* classDescriptor;  // class to match, its descendants included; null matches nothing
    void* results;                     // the caller's list of matches, or null for the first match only
    uint8_t recursive;                 // also search the hierarchy, not only the entity
    uint8_t firstOnly;                 // stop at the first match
    uint8_t includeInactive;           // also search entities that are not active in the hierarchy
    uint32_t upwards;                  // 0: down into children; 1: up through parents
    uint8_t optionA;                   // in a hierarchy search, the entity itself is searched too
    uint8_t optionB;                   // always 1: classes derived from the descriptor match
    uint8_t optionC;                   // disabled components match too
};

// The id the script calls give when the component they look for is absent.
inline constexpr int32_t kComponentQueryDefaultId = 0;

// Why a search found nothing to search, for the caller to raise.
enum class ComponentQueryError : int32_t {
    kNone = 0,
    kMissingEntity = 1,  // the query names no entity
};

// Runs the search; the matches (when matches is not null) are appended in
// the order found: the entity's list order, the entity before its children
// (depth first) or before its parents. Returns the first match or null.
Component* ComponentQuery_Run(const ComponentQuery* query, LabeledArray<Component*>* matches,
                              ComponentQueryError* error);

// The entity's first component of the class (or of one derived from it) on
// the entity itself, every entity state included; null when it has none.
Component* Component_FetchOnOwner(GameEntity* owner, const ClassRecord* classDescriptor);

}  // namespace orrery

#include "objects/entities/component_query.h"

#include "objects/entities/entity_hierarchy.h"

namespace orrery {
namespace {

struct Search {
    const ComponentQuery* query;
    LabeledArray<Component*>* matches;
    Component* first = nullptr;
    bool done = false;
};

bool IsDisabled(Component* component) {
    return ClassRecord_Contains(BaseComponent_Class(), Object_ClassIndex(component)) &&
           static_cast<BaseComponent*>(component)->enabled == 0;
}

// The entity's own matches; done once the first is found when only one is wanted.
void SearchEntity(Search& search, GameEntity* entity) {
    const ComponentQuery& q = *search.query;
    if (q.includeInactive == 0 && !GameEntity_IsActiveCached(entity)) return;
    for (const ComponentEntry& entry : entity->components) {
        if (entry.component == nullptr || !ClassRecord_Contains(q.classDescriptor, entry.classIndex)) continue;
        if (q.optionC == 0 && IsDisabled(entry.component)) continue;
        if (search.first == nullptr) search.first = entry.component;
        if (search.matches != nullptr) LabeledArray_PushBack(*search.matches, entry.component);
        if (q.firstOnly != 0 || search.matches == nullptr) {
            search.done = true;
            return;
        }
    }
}

void SearchBelow(Search& search, GameEntity* entity, bool self) {
    if (self) SearchEntity(search, entity);
    Component* transform = Entity_Transform(entity);
    if (search.done || transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    const uint32_t count = g_entityHierarchy->childCount(transform);
    for (uint32_t i = 0; i < count && !search.done; ++i) {
        Component* child = g_entityHierarchy->childAt(transform, i);
        if (child != nullptr && child->owner != nullptr) SearchBelow(search, child->owner, true);
    }
}

void SearchAbove(Search& search, GameEntity* entity, bool self) {
    if (self) SearchEntity(search, entity);
    for (Component* parent = Entity_ParentTransform(entity); parent != nullptr && !search.done;
         parent = parent->owner != nullptr ? Entity_ParentTransform(parent->owner) : nullptr) {
        if (parent->owner == nullptr) break;
        SearchEntity(search, parent->owner);
    }
}

}  // namespace

Component* ComponentQuery_Run(const ComponentQuery* query, LabeledArray<Component*>* matches,
                              ComponentQueryError* error) {
    *error = ComponentQueryError::kNone;
    if (query->entity == nullptr) {
        *error = ComponentQueryError::kMissingEntity;
        return nullptr;
    }
    if (query->classDescriptor == nullptr) return nullptr;
    Search search{query, matches};
    if (query->recursive == 0)
        SearchEntity(search, query->entity);
    else if (query->upwards != 0)
        SearchAbove(search, query->entity, query->optionA != 0);
    else
        SearchBelow(search, query->entity, query->optionA != 0);
    return search.first;
}

Component* Component_FetchOnOwner(GameEntity* owner, const ClassRecord* classDescriptor) {
    if (owner == nullptr || classDescriptor == nullptr) return nullptr;
    const ComponentQuery query{owner, classDescriptor, nullptr, 0, 1, 1, 0, 1, 1, 1};
    ComponentQueryError error;
    return ComponentQuery_Run(&query, nullptr, &error);
}

}  // namespace orrery

/*
 * Keeps named entries on a circular doubly linked list whose head is a node inside the object, so
 * that linking and unlinking need no special case for an empty list. Append and Unlink do the
 * pointer work and own the nodes' memory; the other list operations walk the ring or call those
 * two. Walks end on returning to the head, which carries no entry of its own. Append also marks
 * the cached count as out of date.
 */
#include "gfx/named_list_object.h"

#include <set>
#include <string_view>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"
#include "objects/types/object_factory.h"

namespace orrery {

ORRERY_ENGINE_CLASS(NamedListObject, ::orrery::RootClassDescriptor_Get(), 3143, kClassStored)

NamedListObject::NamedListObject(uint16_t label) : EngineObject(label) {
    // The ring has to be closed before anything walks or appends, since both follow these pointers
    // without a null test.
    head.prev = head.next = &head;
    ShortString_InitWithLabel(head.name, label);
    ShortString_InitWithLabel(head.value, label);
}

NamedListObject::~NamedListObject() {
    // The entries go first, while the head still links them; the head's own strings are not part
    // of the list and are destroyed separately.
    NamedList_ClearList(&head);
    ShortString_Destroy(head.name);
    ShortString_Destroy(head.value);
}

NamedListObject* NamedListObject_New(uint16_t label) {
    return static_cast<NamedListObject*>(ObjectFactory_CreateByClass<NamedListObject>(label));
}

namespace {

// False when the heap refused the node (only for a count from outside the
// engine, which asks with mayRefuse); the list is left as it was.
bool Append(NamedListObject* object, std::string_view name, std::string_view value, bool mayRefuse = false) {
    const uint16_t label = Object_Label(object);
    void* block = mayRefuse ? MemoryLabel_TryAllocate(sizeof(NamedListNode), alignof(NamedListNode), label,
                                                      __FILE__, __LINE__)
                            : MemoryLabel_Allocate(sizeof(NamedListNode), alignof(NamedListNode), label,
                                                   __FILE__, __LINE__);
    // Nothing has been linked or marked yet, so returning here leaves the object untouched.
    if (block == nullptr) return false;
    auto* node = new (block) NamedListNode;
    ShortString_InitWithLabel(node->name, label);
    ShortString_InitWithLabel(node->value, label);
    ShortString_Assign(node->name, name.data(), name.size());
    ShortString_Assign(node->value, value.data(), value.size());
    // The order matters: the old last node is reached through head.prev, so that link is
    // overwritten last. On an empty list head.prev is the head itself, and the third step sets
    // head.next.
    node->next = &object->head;
    node->prev = object->head.prev;
    object->head.prev->next = node;
    object->head.prev = node;
    object->countValid = 0;
    return true;
}

// Takes an entry and not the head, which is no separate allocation.
void Unlink(NamedListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    // The label is copied out because the release needs it after the name holding it is destroyed.
    const MemoryLabel label = node->name.label;
    ShortString_Destroy(node->name);
    ShortString_Destroy(node->value);
    node->~NamedListNode();
    MemoryLabel_Release(node, label, __FILE__, __LINE__);
}

}  // namespace

// Entries already on the list are not looked up, so adding a name that is held gives a second
// entry with that name.
void NamedList_AddEntries(NamedListObject* object, const NamedEntryMap& entries) {
    for (const auto& [name, value] : entries) Append(object, name, value);
}

uint64_t NamedList_Count(const NamedListObject* object) {
    uint64_t count = 0;
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next) ++count;
    return count;
}

// At most one loop runs. Going from 5 to 3 frees the last two nodes; going from 3 to 5 appends two
// with empty texts.
void NamedList_Resize(NamedListObject* object, uint64_t count) {
    uint64_t held = NamedList_Count(object);
    for (; held > count; --held) Unlink(object->head.prev);
    for (; held < count; ++held) Append(object, {}, {});
}

bool NamedList_TryResize(NamedListObject* object, uint64_t count) {
    const uint64_t held = NamedList_Count(object);
    const uint8_t countValid = object->countValid;
    for (uint64_t added = held; added < count; ++added) {
        if (Append(object, {}, {}, true)) continue;
        // Undoes only what this call added. With 2 held and 5 wanted, a refusal on the second new
        // node comes with added at 3, so one node is unlinked and 2 remain.
        for (; added > held; --added) Unlink(object->head.prev);
        // Append cleared the flag, but the length is back to what it was, so the earlier flag
        // holds again.
        object->countValid = countValid;
        return false;
    }
    // After growth this finds the count reached and does nothing; it does the work when shrinking,
    // which allocates nothing.
    NamedList_Resize(object, count);
    return true;
}

// Each Unlink joins the head to the following node, so the loop ends with the head linked to
// itself.
void NamedList_ClearList(NamedListNode* head) {
    while (head->next != head) Unlink(head->next);
}

bool NamedList_HasName(const NamedListObject* object, const char* name) {
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next)
        if (ShortString_EqualsCStr(node->name, name)) return true;
    return false;
}

bool NamedList_NamesUnique(const NamedListObject* object) {
    // The views point into the nodes' own texts, which is sound because the list does not change
    // during the walk. Two unnamed entries count as a repeat.
    std::set<std::string_view> seen;
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next)
        if (!seen.emplace(ShortString_CStr(node->name), ShortString_Size(node->name)).second) return false;
    return true;
}

uint16_t NamedList_AddKeyword(NamedListObject* object, SwitchName name) {
    // The enabled set is passed along with the space so that the two stay in step.
    return KeywordSpace_AddKeepingSet(&object->keywords, &object->enabledKeywords, name);
}

}  // namespace orrery

#include "gfx/named_list_object.h"

#include <set>
#include <string_view>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"
#include "objects/types/object_factory.h"

namespace orrery {

ORRERY_ENGINE_CLASS(NamedListObject, ::orrery::RootClassDescriptor_Get(), 3143, kClassStored)

NamedListObject::NamedListObject(uint16_t label) : EngineObject(label) {
    head.prev = head.next = &head;
    ShortString_InitWithLabel(head.name, label);
    ShortString_InitWithLabel(head.value, label);
}

NamedListObject::~NamedListObject() {
    NamedList_ClearList(&head);
    ShortString_Destroy(head.name);
    ShortString_Destroy(head.value);
}

NamedListObject* NamedListObject_New(uint16_t label) {
    return static_cast<NamedListObject*>(ObjectFactory_CreateByClass<NamedListObject>(label));
}

namespace {

void Append(NamedListObject* object, std::string_view name, std::string_view value) {
    const uint16_t label = Object_Label(object);
    auto* node = new (MemoryLabel_Allocate(sizeof(NamedListNode), alignof(NamedListNode), label, __FILE__, __LINE__))
        NamedListNode;
    ShortString_InitWithLabel(node->name, label);
    ShortString_InitWithLabel(node->value, label);
    ShortString_Assign(node->name, name.data(), name.size());
    ShortString_Assign(node->value, value.data(), value.size());
    node->next = &object->head;
    node->prev = object->head.prev;
    object->head.prev->next = node;
    object->head.prev = node;
    object->countValid = 0;
}

void Unlink(NamedListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    const MemoryLabel label = node->name.label;
    ShortString_Destroy(node->name);
    ShortString_Destroy(node->value);
    node->~NamedListNode();
    MemoryLabel_Release(node, label, __FILE__, __LINE__);
}

}  // namespace

void NamedList_AddEntries(NamedListObject* object, const NamedEntryMap& entries) {
    for (const auto& [name, value] : entries) Append(object, name, value);
}

uint64_t NamedList_Count(const NamedListObject* object) {
    uint64_t count = 0;
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next) ++count;
    return count;
}

void NamedList_Resize(NamedListObject* object, uint64_t count) {
    uint64_t held = NamedList_Count(object);
    for (; held > count; --held) Unlink(object->head.prev);
    for (; held < count; ++held) Append(object, {}, {});
}

void NamedList_ClearList(NamedListNode* head) {
    while (head->next != head) Unlink(head->next);
}

bool NamedList_HasName(const NamedListObject* object, const char* name) {
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next)
        if (ShortString_EqualsCStr(node->name, name)) return true;
    return false;
}

bool NamedList_NamesUnique(const NamedListObject* object) {
    std::set<std::string_view> seen;
    for (const NamedListNode* node = object->head.next; node != &object->head; node = node->next)
        if (!seen.emplace(ShortString_CStr(node->name), ShortString_Size(node->name)).second) return false;
    return true;
}

uint16_t NamedList_AddKeyword(NamedListObject* object, SwitchName name) {
    return KeywordSpace_AddKeepingSet(&object->keywords, &object->enabledKeywords, name);
}

}  // namespace orrery

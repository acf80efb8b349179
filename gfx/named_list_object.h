// A keyword owner that is neither a shader nor a program: an engine object
// with its own keyword space and set of enabled keywords, and an intrusive
// list of named entries (each a name and a value) with a cached count.
//
//   NamedListObject* list = NamedListObject_New(kNamedListObjectLabel);
//   NamedList_AddEntries(list, {{"near", "0.3"}});
//   NamedList_Count(list);  // 1
//
// The entry operations are the least the list needs: adding appends the
// map's entries in name order, a resize keeps the first entries (or pads
// with unnamed ones), and the two checks answer whether a name is held and
// whether no name is held twice. Script thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/strings/short_string.h"
#include "gfx/shader_keywords.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The memory label of the objects and of their entries' texts.
inline constexpr uint16_t kNamedListObjectLabel = 58;

struct NamedListNode {
    NamedListNode* prev;
    NamedListNode* next;
    ShortString name;
    ShortString value;
};

class NamedListObject : public EngineObject {
public:
    explicit NamedListObject(uint16_t label);
    ~NamedListObject() override;
    const ClassRecord* ClassDescriptor() const override;

    KeywordSpace keywords;
    KeywordStateSet enabledKeywords;
    NamedListNode head;  // linked to itself when the list is empty
    uint64_t cachedCount = 0;
    uint8_t countValid = 0;
};
ClassRecord* NamedListObject_Class();
NamedListObject* NamedListObject_New(uint16_t label);

// Entries as the binding builds them: name → value, in name order.
using NamedEntryMap = std::map<std::string, std::string>;

// Appends one entry per map entry, in the map's order; the cached count is
// no longer valid.
void NamedList_AddEntries(NamedListObject* object, const NamedEntryMap& entries);
// Entries on the list (walked, not the cached count).
uint64_t NamedList_Count(const NamedListObject* object);
// Keeps the first `count` entries, or appends unnamed ones up to it.
void NamedList_Resize(NamedListObject* object, uint64_t count);
// The same for a count from outside the engine: false when the heap refused
// a node, the list as it was.
bool NamedList_TryResize(NamedListObject* object, uint64_t count);
// Frees every entry; the head is left as it was (the caller relinks it).
void NamedList_ClearList(NamedListNode* head);
// True when an entry has the name.
bool NamedList_HasName(const NamedListObject* object, const char* name);
// True when no two entries share a name.
bool NamedList_NamesUnique(const NamedListObject* object);
// Adds a keyword to the object's space and grows its set to match.
uint16_t NamedList_AddKeyword(NamedListObject* object, SwitchName name);

}  // namespace orrery

/*
 * Writes or reads the list's entries and then its keywords with one template. The entries pass
 * through a vector of string pairs, and on a read ReplaceEntries rebuilds the list from it.
 */
#include "gfx/named_list_object_transfer.h"

#include <string>
#include <utility>
#include <vector>

#include "gfx/keyword_selection_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

using StoredEntry = std::pair<std::string, std::string>;

std::string Text(const ShortString& s) { return {ShortString_CStr(s), ShortString_Size(s)}; }

// The list is rebuilt in stored order: names may repeat and need not be
// sorted, so the map-taking append does not fit.
void ReplaceEntries(NamedListObject& c, const std::vector<StoredEntry>& entries) {
    // Frees the old entries, then makes one blank node per stored entry, so the walk below cannot
    // reach the head before the entries run out.
    NamedList_Resize(&c, 0);
    NamedList_Resize(&c, entries.size());
    NamedListNode* node = c.head.next;
    for (const StoredEntry& entry : entries) {
        ShortString_Assign(node->name, entry.first.data(), entry.first.size());
        ShortString_Assign(node->value, entry.second.data(), entry.second.size());
        node = node->next;
    }
    // With no stored entries nothing is appended, so this line is what marks the count as out of
    // date.
    c.countValid = 0;
}

}  // namespace

template <class T>
void NamedListObject_Transfer(NamedListObject& c, T& t) {
    t.Version(kNamedListObjectVersion);
    std::vector<StoredEntry> entries;
    for (const NamedListNode* node = c.head.next; node != &c.head; node = node->next)
        entries.emplace_back(Text(node->name), Text(node->value));
    RecordArray_Field(t, "entries", "NamedEntry", entries, [](StoredEntry& e, auto& r) {
        String_Field(r, "name", e.first);
        String_Field(r, "value", e.second);
    }, 8);
    // Only a read touches the list; a write leaves its nodes and count flag alone.
    if constexpr (T::kReads) ReplaceEntries(c, entries);
    KeywordSelection_Field(t, c.keywords, c.enabledKeywords);
}

ORRERY_INSTANTIATE_TRANSFER(NamedListObject, NamedListObject_Transfer);

}  // namespace orrery

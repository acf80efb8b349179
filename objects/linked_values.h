// Values an object keeps and forwards to the objects it is linked to, and a
// global switch and record scripts flip and reset.
//
// A link is {target, version}. A target's version moves on by 2 whenever
// the object behind it is replaced, and bit 0 of a link's version is the
// linker's own mark: the link is valid while it has a target whose version
// equals the link's with bit 0 cleared. A stale link forwards nothing.
//
//   LinkedValueSource* source = LinkedValueSource_Create();
//   source->first = {owner, owner->version};
//   source->second = {applier, applier->version | 1};
//   LinkedValueSource_SetValue(source, 2.5);   // stored, then applier->ReceiveValue(2.5)
//
// Script thread only.
#pragma once

#include <cstdint>

#include "objects/identity/held_objects.h"

namespace orrery {

class LinkedValueReceiver {
public:
    virtual ~LinkedValueReceiver() = default;
    virtual void ReceiveValue(double value) = 0;
    virtual void ReceiveCount(int32_t value) = 0;
    int32_t version = 0;
};

struct LinkedValueTarget {
    LinkedValueReceiver* target;
    int32_t version;
};

inline bool LinkedValueTarget_IsValid(const LinkedValueTarget& link) {
    return link.target != nullptr && (link.version & ~1) == link.target->version;
}

inline constexpr uint16_t kLinkedValueLabel = 58;

// Scripts hold a source by the address LinkedValueSource_Create gave them,
// entered as held until LinkedValueSource_Destroy.
inline constexpr HeldKind kLinkedValueSourceHeld{"linked value source"};
struct LinkedValueSource {
    static constexpr const HeldKind& kHeldByScripts = kLinkedValueSourceHeld;
    // The value goes to `second`'s target while both links are valid: the
    // first names the object the value belongs to, the second the one that
    // applies it.
    double value;
    LinkedValueTarget first;
    LinkedValueTarget second;
    double pair[2];  // one value, held twice
    int32_t count;   // goes to countLink's target while that link is valid
    LinkedValueTarget countLink;
    alignas(16) uint8_t block[16];
    uint8_t flag;  // 0 or 1
};

LinkedValueSource* LinkedValueSource_Create();
void LinkedValueSource_Destroy(LinkedValueSource* source);
void LinkedValueSource_SetValue(LinkedValueSource* source, double value);
void LinkedValueSource_SetCount(LinkedValueSource* source, int32_t count);

// The global record: sixteen words and a flag word, reset to zeros and 1.
struct LinkedValueRecord {
    uint32_t words[16];
    uint32_t flag;
};
LinkedValueRecord* LinkedValueRecord_Global();
void LinkedValueRecord_Reset();
bool LinkedValueSwitch_Get();
void LinkedValueSwitch_Set(bool on);

}  // namespace orrery

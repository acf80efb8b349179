// An object its owner lends to scripts for a while (a pass's context, a
// writer handed over): entered as held of its kind for the loan's scope, so
// the scripts' address of it is taken only while the loan lasts.
//
//   const HeldLoan loan(&context, kStreamContextHeld);
#pragma once

#include "objects/identity/held_objects.h"

namespace orrery {

class HeldLoan {
public:
    HeldLoan(const void* address, const HeldKind& kind) : address_(address) { HeldObjects_Enter(address_, &kind); }
    HeldLoan(const HeldLoan&) = delete;
    HeldLoan& operator=(const HeldLoan&) = delete;
    ~HeldLoan() { HeldObjects_Leave(address_); }

private:
    const void* address_;
};

}  // namespace orrery

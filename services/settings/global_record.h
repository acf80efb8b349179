// The engine's large global record, as far as the script entry points read
// it: two identity pointers that say whether an object is one of the two
// engine-wide singletons they stand for.
#pragma once

namespace orrery {

struct GlobalRecord {
    const void* firstIdentity = nullptr;
    const void* secondIdentity = nullptr;
};

// Never null; the record lives for the process.
GlobalRecord* GlobalRecordAccessor();

}  // namespace orrery

/*
 * Three-way comparison on one word of a sort key, with a special case for unset words.
 */
#include "render/passes/pass_draw_record.h"

namespace orrery {

int SortKey32_CompareSecondWord(const SortKey32* a, const SortKey32* b) {
    const uint32_t wa = a->words[1];
    const uint32_t wb = b->words[1];
    // Unset words are the highest values there are, so treating them as equal keeps the order
    // consistent: 0xFFFFF000 and 0xFFFFFABC tie, and both follow 0xFFFFEFFF.
    if ((wa & kSortWordUnsetMask) == kSortWordUnsetMask && (wb & kSortWordUnsetMask) == kSortWordUnsetMask)
        return 0;
    return wa > wb ? 1 : (wa < wb ? -1 : 0);
}

}  // namespace orrery

/*
 * Passes commands on to the external simulation through a replaceable dispatch hook and tells how
 * many payload bytes a command id carries. A send goes straight from Sim_Send to the hook and
 * doesn't consult the size table, so a payload's length never travels with it: code that has to
 * copy or record a payload asks DispatchCommand_PayloadSize for the id. That lookup is a binary
 * search, which is why the table's order is checked at compile time. A small helper widens a 3x3
 * block to a 4x4 matrix.
 */
#include "simulation/external_dispatch.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orrery {

ORRERY_HOOK_SLOT(ExternalDispatchHooks, ExternalDispatchFn, ExternalDispatch,
                 ORRERY_STANDIN_HOOK_FIELD(ExternalDispatchHooks, dispatch))

bool Sim_Send(uint64_t target, SimAddress address, DispatchCommandId command, void* payload) {
    // A zero target means there is no object to address; the hook isn't called and the payload
    // stays as the caller left it.
    if (target == 0) return false;
    // The address is this function's own by-value copy, so the pointer handed to the hook is good
    // only until the call returns.
    ExternalDispatchFn->dispatch(target, &address, command, payload);
    // True says only that the command was handed over; the hook's outcome isn't reported here.
    return true;
}

namespace {

// Sorted by command id.
constexpr std::pair<DispatchCommandId, uint32_t> kPayloadSizes[] = {
    {0x04000007, 1},
    {0x0400000c, 1},
    {0x0400000f, 8},
    {0x08000005, 4},
    {0x08000007, 12},
    {0x0c000001, 5},
    {0x0c000002, 4},
    {0x0c000003, 4},
    {0x0c000005, 8},
    {0x0c000007, 33},
    {0x0c00000f, 4},
    {0x0c000013, 12},
    {0x0c000015, 12},
    {0x0c000016, 4},
    {0x0c000017, 4},
    {0x0c000018, 4},
    {0x0c000019, 4},
    {0x0c00001a, 4},
    {0x0c00001b, 4},
    {0x0c00001d, 12},
    {0x0c00001f, 16},
    {0x0c000021, 12},
    {0x0c000022, 36},
    {0x0c000024, 16},
    {0x0c000025, 16},
    {0x0c000026, 24},
    {0x0c000027, 24},
    {0x0c000029, 32},
    {0x0c00002b, 1},
    {0x0c00002d, 16},
    {0x0c00002e, 4},
    {0x0c00002f, 4},
    {0x0c000030, 8},
    {0x0c000031, 8},
    {0x10000003, 10},
    {0x10000007, sizeof(ShapeFilterRecord)},
    {0x10000008, sizeof(ShapeFilterRecord)},
    {0x1000000f, 4},
    {0x10000010, 24},
    {0x10000012, 5},
    {0x10000013, 21},
    {0x10000020, 8},
    {0x14000001, 97},
    {0x14000003, 84},
    {0x14000005, 52},
    {0x14000006, 80},
    {0x14000007, 88},
    {0x14000009, 136},
    {0x1400000b, 112},
    {0x1400000c, 80},
    {0x18000001, 5},
    {0x18000006, 8},
    {0x18000008, 24},
    {0x18000009, 8},
    {0x1800000f, 12},
    {0x18000010, 8},
    {0x18000012, 12},
    {0x18000013, 16},
    {0x18000014, 12},
    {0x18000015, 12},
    {0x18000016, 8},
    {0x18000017, 8},
    {0x18000018, 8},
    {0x18000019, 4},
    {0x1c000001, 4},
    {0x1c000002, 8},
    {0x1c000003, 5},
    {0x1c000005, 4},
    {0x1c000007, 8},
    {0x1c000009, sizeof(PosePayload)},
    {0x1c00000a, sizeof(PosePayload)},
    {0x1c000010, 4},
    {0x1c000011, sizeof(ApplyVectorPayload)},
    {0x1c000012, sizeof(ApplyVectorPayload)},
    {0x1c000013, 13},
    {0x1c000014, 12},
    {0x1c000015, 13},
    {0x1c000016, 12},
    {0x1c000017, 4},
    {0x1c000018, 4},
    {0x1c000019, 4},
    {0x1c00001a, 4},
    {0x1c00001b, 4},
    {0x1c00001c, 4},
    {0x1c00001d, 12},
    {0x1c00001e, 12},
    {0x1c000020, 16},
    {0x1c000021, 12},
    {0x1c000022, 12},
    {0x1c000023, 36},
    {0x1c000025, 16},
    {0x1c000026, 16},
    {0x1c000027, 24},
    {0x1c000028, 24},
    {0x1c000029, 56},
    {0x1c000030, 4},
    {0x1c000031, 16},
    {0x1c000032, 16},
    {0x1c000033, 16},
    {0x1c000034, 16},
    {0x1c000035, 16},
    {0x1c000036, 16},
    {0x1c000037, 16},
    {0x1c000038, 16},
    {0x1c000039, 16},
    {0x1c00003a, 16},
    {0x1c00003b, 4},
    {0x1c00003c, 4},
    {0x1c00003d, 4},
    {0x1c000047, 13},
    {0x1c000048, 1},
    {0x1c00004a, 1},
    {0x1c00004d, 4},
    {0x1c00004e, 4},
    {0x1c00004f, 8},
    {0x1c000050, 8},
    {0x1c000052, 17},
    {0x1c000053, 17},
    {0x1c000054, 17},
    {0x1c000055, 17},
    {0x1c000058, 17},
    {0x1c00005e, 17},
    {0x20000002, 1},
    {0x20000006, 4},
    {0x20000007, 4},
    {0x20000008, 4},
    {0x2000000a, 12},
    {0x20000011, 1},
    {0x20000013, 88},
    {0x20000019, 12},
    {0x2000001c, 1},
    {0x2000001d, 1},
    {0x2000001e, 24},
    {0x2000001f, 24},
    {0x20000023, 8},
    {0x20000024, 8},
    {0x20000025, 8},
    {0x20000026, 8},
    {0x20000027, 8},
    {0x20000028, 8},
    {0x20000029, 8},
    {0x2000002a, 8},
    {0x2000002c, 48},
    {0x2000002d, 8},
    {0x2000002e, 8},
    {0x2000002f, 12},
    {0x20000030, 12},
    {0x20000031, 72},
};

constexpr bool Sorted() {
    for (size_t i = 1; i < std::size(kPayloadSizes); ++i) {
        // Using >= rejects equal ids as well as descending ones; of two entries with one id, the
        // lookup would only ever reach the first.
        if (kPayloadSizes[i - 1].first >= kPayloadSizes[i].first) return false;
    }
    return true;
}
// An entry added out of order stops the build here instead of making some ids unfindable at run
// time.
static_assert(Sorted());

}  // namespace

// Returns 0 for an id the table doesn't list. No entry has size 0, so 0 always means unlisted.
uint32_t DispatchCommand_PayloadSize(DispatchCommandId command) {
    const auto* end = std::end(kPayloadSizes);
    const auto* it =
        std::lower_bound(std::begin(kPayloadSizes), end, command,
                         [](const auto& entry, DispatchCommandId id) { return entry.first < id; });
    // lower_bound gives the first id not below the command, which may be a different one:
    // 0x04000008 lands on 0x0400000c and yields 0. An id above the last entry gives end, so that
    // test must come before the dereference.
    return it != end && it->first == command ? it->second : 0;
}

// Each group of three stays together and gains a trailing 0, so m[3] moves to element 4; the last
// four are 0, 0, 0, 1, which adds no translation.
Matrix4x4Rows Matrix4x4Rows_FromBlock(const float m[9]) {
    return {{m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, 0, 0, 0, 1}};
}

}  // namespace orrery

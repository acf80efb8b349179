// View-model state blobs come from scripts: any bytes must load as a state
// or be refused as the empty state, without reading past them, and a state
// that loads writes a blob that loads back to the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nodes/node_view_state_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // An exact-size copy, so a read past the end is caught.
    std::vector<uint8_t> blob(data, data + size);
    NodeViewState state;
    NodeViewState_Init(&state);
    if (NodeViewState_Decode(blob, &state)) {
        LabeledArray<uint8_t> written;
        LabeledArray_Init(written, 1);
        NodeViewState_Encode(state, &written);
        NodeViewState again;
        NodeViewState_Init(&again);
        if (!NodeViewState_Decode(std::span<const uint8_t>(written.data, written.count), &again)) std::abort();
        if (again.stateWordA != state.stateWordA || again.stateWordB != state.stateWordB ||
            again.entries.count != state.entries.count ||
            (state.entries.count != 0 &&
             std::memcmp(again.entries.data, state.entries.data, state.entries.count * sizeof(NodeViewStateEntry)) != 0))
            std::abort();
        NodeViewState_Free(&again);
        LabeledArray_FreeAndReset(written);
    } else if (state.entries.count != 0) {
        std::abort();  // a refused blob loads as the empty state
    }
    NodeViewState_Free(&state);
    return 0;
}

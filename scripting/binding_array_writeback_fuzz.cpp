// The list write-back with script-supplied list fields and a random engine
// fill, for each element size of the list forms (24, 36 and 64 bytes). The
// script storage is one of the runtime's arrays ending where its block ends,
// so any read or write past it is caught; the status, length and count must
// describe where the results lie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/runtime/script_runtime.h"

using namespace orrery;

namespace {

template <size_t N>
struct Element {
    uint32_t words[N / 4];
};

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int32_t Int() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<int32_t>(v);
    }
};

// Small counts mostly, and any negative value now and then (a large
// positive count is a real request for that much storage).
int32_t Count(Input& in) {
    const uint8_t mode = in.Byte();
    if (mode < 224) return mode % 12;
    const int32_t value = in.Int();
    return value < 0 ? value : value % 64;
}

template <size_t N>
void Begin(BindingArray<Element<N>>* binding, ManagedListBuffer* list) {
    if constexpr (N == 24) {
        BindingArray_BeginWrite24(binding, list->data, list->length, list->size);
    } else if constexpr (N == 36) {
        BindingArray_BeginWrite(binding, list->data, list->length, list->size);
    } else {
        BindingArray_Update64(binding, list->data, list->length, list->size);
    }
}
template <size_t N>
void End(BindingArray<Element<N>>* binding) {
    if constexpr (N == 64) {
        BindingArray_EndWrite64(binding);
    } else {
        BindingArray_EndWrite(binding);
    }
}

template <size_t N>
void Run(Input& in) {
    using T = Element<N>;
    const int32_t storageLength = in.Byte() % 10;
    const bool nullElements = in.Byte() % 8 == 0;
    // The script's storage is one of its arrays, as the runtime's record names.
    const StandInRuntime::ScopedElements<T> managed(*StandInRuntime::Current(), static_cast<size_t>(storageLength));
    T* storage = managed.data();
    for (int32_t i = 0; i < storageLength; ++i) storage[i].words[0] = 1000 + i;
    // The script may claim any length and count for its storage; a claimed
    // length above the real storage is the script's own fault and not fed.
    int32_t length = Count(in);
    if (length > storageLength) length = storageLength;
    ManagedListBuffer list{nullElements ? nullptr : storage, nullElements ? Count(in) : length, 0,
                           Count(in)};
    const int32_t entryStatus = in.Byte() % 4 == 0 ? 0 : 1;
    BindingArray<T> binding{};
    binding.out = &list;
    try {
        Begin<N>(&binding, &list);
    } catch (const ScriptUnwind& unwind) {
        // Caught here, not by a call the runtime made: hand it back, or every
        // refused input leaves its error rooted and collections slow down.
        StandInRuntime::Current()->Caught(unwind);
        if (list.length >= 0 && list.size >= 0) std::abort();  // refused only what is negative
        if (binding.array.data != nullptr) std::abort();
        return;
    }
    list.status = entryStatus;
    // The engine: rewrite in place, append (growing past the storage), or
    // point the array at engine storage.
    std::vector<T> engine(in.Byte() % 16);
    switch (in.Byte() % 3) {
        case 0:
            binding.array.count = in.Byte() % (binding.array.count + 1);
            break;
        case 1:
            for (int i = in.Byte() % 12; i > 0; --i) LabeledArray_PushBack(binding.array, T{{7}});
            break;
        default:
            LabeledArray_FreeAndReset(binding.array);
            binding.array.data = engine.data();
            binding.array.count = engine.size();
            binding.array.capacityWord = 2 * engine.size() + 1;
            break;
    }
    const uint64_t results = binding.array.count;
    const ManagedListBuffer before = list;
    End<N>(&binding);
    if (entryStatus == 0) {
        if (std::memcmp(&before, &list, sizeof(list)) != 0) std::abort();
    } else {
        if (list.length != static_cast<int32_t>(results) || list.size != list.length) std::abort();
        if (results == 0 && list.status != kBindingArrayEmpty) std::abort();
        if (list.status == kBindingArrayAdopted) {
            LabeledBlob_Release(static_cast<LabeledBlob*>(list.data));
        } else if (list.status == kBindingArrayNative) {
            if (list.data != engine.data()) std::abort();
        } else if (list.data != before.data) {
            std::abort();
        }
    }
    if (binding.written && !binding.array.IsBorrowed() && binding.array.data != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static StandInRuntime* runtime = new StandInRuntime();
    // The runtime lives for the whole run: the stores it recorded for the
    // last input are of no use to this one, and would only pile up.
    runtime->ClearBarrierLog();
    // What the last input made (the errors it raised among them) is garbage now.
    runtime->Collect();
    Input in{data, size};
    while (in.size != 0) {
        switch (in.Byte() % 3) {
            case 0: Run<24>(in); break;
            case 1: Run<36>(in); break;
            default: Run<64>(in); break;
        }
    }
    return 0;
}

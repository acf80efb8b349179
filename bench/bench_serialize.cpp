// The stream core beside plain memcpy of the same bytes, and the recursive
// mutex beside std::recursive_mutex.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/bench_pair.h"
#include "components/light_component.h"
#include "core/memory/memory_label.h"
#include "core/threading/recursive_mutex.h"
#include "serialize/catalog/catalog_hash_maps.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "bindings/serialize/event_record_entries.h"
#include "serialize/streams/memory_stream_sink.h"
#include "objects/entities/game_entity.h"
#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/properties/property_sheet.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/transfer/value_type_transfer.h"

#include <string>

namespace {

using namespace orrery;

// Fast-path values into one large block: one at a time (Run 1) or in runs
// of four fields with one room check each (Run 4), as a transfer writes a
// rectangle or a colour.
template <int Run>
void BinaryStreamWriter_WriteInt32Loop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    // The sink is sized to exactly four bytes per value, so 1,000,000 values ask for 4,000,000
    // bytes. It lives outside the timed loop, which keeps its construction out of the measurement.
    MemoryStreamSink sink(MemoryStreamSink::kDefaultLabel, count * 4);
    for (auto _ : state) {
        // A new writer is built on each iteration while the sink is reused. Attach comes after
        // Open and takes the address of this writer's cache, because the previous iteration's
        // writer has already gone out of scope.
        BinaryStreamWriter writer;
        BinaryStreamWriter_Open(&writer, &sink, 0);
        sink.Attach(&writer.cache);
        // Bounded by the end of the last whole run, which cannot wrap:
        // `i + Run <= count` may, so the compiler keeps both i + 1 and
        // i + 2 live per value, and `count - i >= Run` costs a subtraction
        // and a compare per run where this costs one compare.
        const size_t whole = count - count % Run;
        // The `!=` test works only because whole is a multiple of Run. With count 10 and Run 4,
        // whole is 8 and i takes 0 and 4 and stops at 8; tested against 10 it would step from 8 to
        // 12 and miss the end.
        for (size_t i = 0; i != whole; i += Run) {
            const auto v = static_cast<int32_t>(i);
            // Any Run other than 1 takes the four-value branch, so the step of the loop matches
            // the values written only for 1 and 4.
            if constexpr (Run == 1)
                BinaryStreamWriter_Write(&writer, v);
            else
                BinaryStreamWriter_WriteRun(&writer, v, v + 1, v + 2, v + 3);
        }
        // The final cursor is made observable and memory is marked as touched, so the compiler
        // can't drop the stores as dead or merge them across iterations.
        benchmark::DoNotOptimize(writer.cache.cursor);
        benchmark::ClobberMemory();
    }
    // The rate counts all `count` values, while the loop handles only whole runs. The two agree
    // when count is a multiple of Run, as 1,000,000 is for both 1 and 4.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

// Mirror of the write loop, with the same run bound. The source is handed over in Open, so there
// is no separate attach step, and the values land in a vector allocated before timing starts.
template <int Run>
void BinaryStreamReader_ReadInt32Loop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    // Filling every byte with 1 makes each value 0x01010101 whatever the byte order, and touches
    // the pages before the timed loop reads them.
    std::vector<uint8_t> bytes(count * 4, 1);
    MemoryBlockSource source(bytes);
    std::vector<int32_t> out(count);
    for (auto _ : state) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, 0);
        const size_t whole = count - count % Run;
        for (size_t i = 0; i != whole; i += Run) {
            if constexpr (Run == 1)
                BinaryStreamReader_Read(&reader, &out[i]);
            else
                BinaryStreamReader_ReadRun(&reader, &out[i], &out[i + 1], &out[i + 2], &out[i + 3]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

// The stream's own contract written plainly, as the baseline its per-value
// calls are held to: the cursor and the end in locals, one room test per
// value (or run of four) with the grow or refill out of line, and the 4-byte
// values copied little-endian as the stream stores them.
[[gnu::noinline]] uint8_t* CheckedCursorSlowPath(uint8_t* cursor) {
    // Passing the pointer through DoNotOptimize gives the body an effect the compiler must
    // respect. Together with noinline this keeps a real call in the cold branch of the loops
    // below.
    benchmark::DoNotOptimize(cursor);
    return cursor;
}

template <int Run>
void CheckedCursorWriteLoop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    // The block is exactly as large as the data, so the room test in the loop never fails. For
    // count 8 and Run 4 the last run sees 16 bytes left and needs 16.
    std::vector<uint8_t> block(count * 4);
    for (auto _ : state) {
        uint8_t* cursor = block.data();
        uint8_t* const end = block.data() + block.size();
        const size_t whole = count - count % Run;
        for (size_t i = 0; i != whole; i += Run) {
            const auto v = static_cast<int32_t>(i);
            // This compare is the cost being measured, not a guard that fires. The slow path
            // returns the cursor unchanged and makes no room, so the block must already be large
            // enough.
            if (static_cast<size_t>(end - cursor) < 4 * Run) cursor = CheckedCursorSlowPath(cursor);
            if constexpr (Run == 1) {
                std::memcpy(cursor, &v, 4);
            } else {
                // The four values are gathered in a local array and copied with one 16-byte
                // memcpy, which lets the compiler use a single wide store behind a single room
                // test.
                const int32_t run[4] = {v, v + 1, v + 2, v + 3};
                std::memcpy(cursor, run, sizeof run);
            }
            cursor += 4 * Run;
        }
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

// Reading needs no branch on Run, since one memcpy of 4 * Run bytes fills out[i] up to out[i + Run
// - 1]. That stays inside the vector because i + Run never exceeds whole.
template <int Run>
void CheckedCursorReadLoop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> bytes(count * 4, 1);
    std::vector<int32_t> out(count);
    for (auto _ : state) {
        const uint8_t* cursor = bytes.data();
        const uint8_t* const end = bytes.data() + bytes.size();
        const size_t whole = count - count % Run;
        for (size_t i = 0; i != whole; i += Run) {
            // The const_cast only fits the helper's parameter type, which the write loop shares.
            // The helper doesn't write through the pointer.
            if (static_cast<size_t>(end - cursor) < 4 * Run)
                cursor = CheckedCursorSlowPath(const_cast<uint8_t*>(cursor));
            std::memcpy(&out[i], cursor, 4 * Run);
            cursor += 4 * Run;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

// The lower bound for both directions: one copy of the whole array, with no cursor, no room test
// and no per-value work. The input is filled with 1 so its pages are already mapped when timing
// starts.
void MemcpyInt32Loop(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<int32_t> in(count, 1), out(count);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), count * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

void BM_BinaryStreamWriter_WriteArray(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<int32_t> elements(count, 3);
    // The 16 extra bytes leave room for the count that precedes the elements. With 65536 elements
    // the data takes 262144 bytes and the sink is asked for 262160.
    MemoryStreamSink sink(MemoryStreamSink::kDefaultLabel, count * 4 + 16);
    for (auto _ : state) {
        BinaryStreamWriter writer;
        BinaryStreamWriter_Open(&writer, &sink, 0);
        sink.Attach(&writer.cache);
        BinaryStreamWriter_WritePlainArray<int32_t>(&writer, elements);
        benchmark::DoNotOptimize(writer.cache.cursor);
        benchmark::ClobberMemory();
    }
    // Only the element bytes enter the rate, not the count in front of them, so the figure
    // compares directly with the memcpy version.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}

void BM_Memcpy_WriteArray(benchmark::State& state) {
    const auto bytes = 4 * static_cast<size_t>(state.range(0));
    std::vector<uint8_t> in(bytes, 3), out(bytes + 16);
    for (auto _ : state) {
        // Behind a 4-byte count, as the elements lie in the stream.
        std::memcpy(out.data() + 4, in.data(), bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Gives RecursiveMutex the same Lock and Unlock members as the std wrapper below, so that
// LockUnlock can be written once for both.
struct RecursiveMutexOps {
    RecursiveMutex mutex;
    void Lock() { RecursiveMutex_Lock(&mutex, 200); }
    void Unlock() { RecursiveMutex_Unlock(&mutex); }
};
struct StdRecursiveMutexOps {
    std::recursive_mutex mutex;
    void Lock() { mutex.lock(); }
    void Unlock() { mutex.unlock(); }
};
template <class Ops>
void LockUnlock(benchmark::State& state) {
    Bench_StartOneThread();
    // The mutex is a local of the benchmark function, so no other thread can reach it. Each
    // iteration therefore times one uncontended lock and unlock, with no nested locking.
    Ops ops;
    for (auto _ : state) {
        ops.Lock();
        ops.Unlock();
    }
}
// The macro is given the names without the Ops suffix that the structs carry, so renaming a struct
// means changing its name here too. The empty last argument adds no benchmark options.
ORRERY_BENCH_PAIR(LockUnlock, RecursiveMutex, StdRecursiveMutex, );

// Per-value writes and reads of 1M int32, and the same in runs of four,
// beside one memcpy of their bytes.
struct BinaryStreamWriterOps {
    // The static members carry the names of the function templates further down, which forward to
    // them. This lets a template over int and a plain function sit on either side of a pair.
    static void WriteInt32(benchmark::State& state) { BinaryStreamWriter_WriteInt32Loop<1>(state); }
    static void WriteRun4Int32(benchmark::State& state) { BinaryStreamWriter_WriteInt32Loop<4>(state); }
};
struct BinaryStreamReaderOps {
    static void ReadInt32(benchmark::State& state) { BinaryStreamReader_ReadInt32Loop<1>(state); }
    static void ReadRun4Int32(benchmark::State& state) { BinaryStreamReader_ReadInt32Loop<4>(state); }
};
// All four members run the same loop, because a plain copy of the bytes has neither a direction
// nor a run length. Differences between its four results are measurement noise.
struct MemcpyOps {
    static void WriteInt32(benchmark::State& state) { MemcpyInt32Loop(state); }
    static void ReadInt32(benchmark::State& state) { MemcpyInt32Loop(state); }
    static void WriteRun4Int32(benchmark::State& state) { MemcpyInt32Loop(state); }
    static void ReadRun4Int32(benchmark::State& state) { MemcpyInt32Loop(state); }
};
// The pair macro needs a function template over an Ops type, so each operation gets a thin
// forwarder that picks the matching static member.
template <class Ops>
void WriteInt32(benchmark::State& state) {
    Ops::WriteInt32(state);
}
template <class Ops>
void ReadInt32(benchmark::State& state) {
    Ops::ReadInt32(state);
}
template <class Ops>
void WriteRun4Int32(benchmark::State& state) {
    Ops::WriteRun4Int32(state);
}
template <class Ops>
void ReadRun4Int32(benchmark::State& state) {
    Ops::ReadRun4Int32(state);
}
// 1,000,000 is divisible by four, so the single-value and run-of-four versions move the same
// 4,000,000 bytes and their rates can be compared.
ORRERY_BENCH_PAIR(WriteInt32, BinaryStreamWriter, Memcpy, ->Arg(1000000));
ORRERY_BENCH_PAIR(ReadInt32, BinaryStreamReader, Memcpy, ->Arg(1000000));
ORRERY_BENCH_PAIR(WriteRun4Int32, BinaryStreamWriter, Memcpy, ->Arg(1000000));
ORRERY_BENCH_PAIR(ReadRun4Int32, BinaryStreamReader, Memcpy, ->Arg(1000000));
void BM_CheckedCursor_WriteInt32(benchmark::State& state) { CheckedCursorWriteLoop<1>(state); }
void BM_CheckedCursor_ReadInt32(benchmark::State& state) { CheckedCursorReadLoop<1>(state); }
void BM_CheckedCursor_WriteRun4Int32(benchmark::State& state) { CheckedCursorWriteLoop<4>(state); }
BENCHMARK(BM_CheckedCursor_WriteInt32)->Arg(1000000);
BENCHMARK(BM_CheckedCursor_ReadInt32)->Arg(1000000);
BENCHMARK(BM_CheckedCursor_WriteRun4Int32)->Arg(1000000);

BENCHMARK(BM_BinaryStreamWriter_WriteArray)->Arg(65536);
BENCHMARK(BM_Memcpy_WriteArray)->Arg(65536);

// Catalog containers beside the standard ones, with the same hashes: 64-byte
// state keys (seeded byte hash) and 64-bit layout keys (the halves' Jenkins hash).
std::vector<orrery::PipelineStateKey> StateKeys(size_t n) {
    // The fixed seed yields the same key sequence on every call, so both containers are given
    // identical keys and results can be compared between runs.
    std::mt19937_64 rng(7);
    std::vector<orrery::PipelineStateKey> keys(n);
    for (auto& k : keys) {
        // Clears the fields that are not assigned below, so that keys differ only in the four that
        // are.
        k = {};
        // The full 64-bit random value is what makes the keys practically distinct. The other
        // three fields take only 16, 64 and 4 different values and would repeat often among 10,000
        // keys.
        k.layoutKey = rng();
        k.renderPassKey = rng() % 16;
        k.stateKey = rng() % 64;
        k.valueE = static_cast<int32_t>(rng() % 4);
    }
    return keys;
}

// Forwards to the catalog's own hash, as the next struct does for equality, so the measured
// difference comes from the containers and not from the key functions.
struct StdStateKeyHash {
    size_t operator()(const orrery::PipelineStateKey& k) const {
        return orrery::PipelineStateKeyHash::Hash(k);
    }
};
struct StdStateKeyEqual {
    bool operator()(const orrery::PipelineStateKey& a, const orrery::PipelineStateKey& b) const {
        return orrery::PipelineStateKeyEqual::Equal(a, b);
    }
};

struct KeySetOps {
    using Set = orrery::PipelineStateKeySet;
    static Set Make() { return Set(78); }
    // Both Insert functions return true only when the key was new, which lets the driver count
    // insertions in the same way for either set.
    static bool Insert(Set& s, const orrery::PipelineStateKey& k) { return s.FindOrInsert(k).inserted; }
};
struct StdUnorderedSetOps {
    using Set = std::unordered_set<orrery::PipelineStateKey, StdStateKeyHash, StdStateKeyEqual>;
    static Set Make() { return Set(); }
    static bool Insert(Set& s, const orrery::PipelineStateKey& k) { return s.insert(k).second; }
};

template <typename Ops>
void FindOrInsert(benchmark::State& state) {
    const auto keys = StateKeys(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The set is created and destroyed inside the timed loop, so the figures include growing
        // from its initial state and tearing it down, not just the lookups.
        auto set = Ops::Make();
        size_t inserted = 0;
        // Every key twice: one insertion, one hit.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& k : keys) inserted += Ops::Insert(set, k);
        // For distinct keys the first pass adds one per key and the second adds nothing, so 10,000
        // keys leave inserted at 10,000. Publishing the sum keeps every call's result in use.
        benchmark::DoNotOptimize(inserted);
    }
    // Each key is offered twice, so 10,000 keys count as 20,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

struct StdLayoutKeyHash {
    size_t operator()(uint64_t k) const { return orrery::Hash64Key(k); }
};

struct LayoutMapOps {
    using Map = orrery::VertexLayoutMap;
    static void Put(Map& m, uint64_t k, const orrery::VertexLayoutSlot& v) { m.FindOrInsert(k, v); }
    // The result of Find is dereferenced without a check, so the key must be present. FindHit
    // keeps to this by looking up only keys it has put in, and the std version relies on the same
    // rule.
    static int32_t Get(const Map& m, uint64_t k) { return m.Find(k)->value.desc.layoutValue; }
};
struct StdUnorderedMapOps {
    using Map = std::unordered_map<uint64_t, orrery::VertexLayoutSlot, StdLayoutKeyHash>;
    static void Put(Map& m, uint64_t k, const orrery::VertexLayoutSlot& v) { m.emplace(k, v); }
    static int32_t Get(const Map& m, uint64_t k) { return m.find(k)->second.desc.layoutValue; }
};

template <typename Ops>
void FindHit(benchmark::State& state) {
    std::mt19937_64 rng(11);
    std::vector<uint64_t> keys(static_cast<size_t>(state.range(0)));
    typename Ops::Map map{};
    // Only the catalog map has a label member. The constexpr test discards this statement for the
    // std map, where it would not compile, and the label is set before the first insertion.
    if constexpr (std::is_same_v<Ops, LayoutMapOps>) map.label = 77;
    orrery::VertexLayoutSlot slot{};
    for (auto& k : keys) {
        k = rng();
        // Each slot stores the low byte of its key, so a key ending in 0x1FF stores 255. The
        // values vary and stay small, and 4096 of them sum to at most 1,044,480.
        slot.desc.layoutValue = static_cast<int32_t>(k & 0xFF);
        Ops::Put(map, k, slot);
    }
    // The map is filled before this point, so only successful lookups are timed. Keys are visited
    // in insertion order, which is random with respect to their values.
    for (auto _ : state) {
        int64_t sum = 0;
        for (uint64_t k : keys) sum += Ops::Get(map, k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PipelineStateKeySet_FindOrInsert(benchmark::State& state) { FindOrInsert<KeySetOps>(state); }
void BM_StdUnorderedSet_FindOrInsert(benchmark::State& state) { FindOrInsert<StdUnorderedSetOps>(state); }
void BM_VertexLayoutMap_FindHit(benchmark::State& state) { FindHit<LayoutMapOps>(state); }
void BM_StdUnorderedMap_FindHit(benchmark::State& state) { FindHit<StdUnorderedMapOps>(state); }

BENCHMARK(BM_PipelineStateKeySet_FindOrInsert)->Arg(10000);
BENCHMARK(BM_StdUnorderedSet_FindOrInsert)->Arg(10000);
BENCHMARK(BM_VertexLayoutMap_FindHit)->Arg(4096);
BENCHMARK(BM_StdUnorderedMap_FindHit)->Arg(4096);
// Event parameters: the record's add (name conversion from UTF-16, writer
// frame, byte count) beside rapidjson's own AddMember with a copied name on
// the same allocator, its name converted from the same UTF-16 text on every
// add as the record's is. The UTF-16 names are prepared outside the timed
// loop in both.
std::vector<std::u16string> EventNames(size_t n) {
    std::vector<std::u16string> names(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string text = "param" + std::to_string(i);
        // The names run from "param0" upwards and are pure ASCII, so widening each char to one
        // char16_t already gives valid UTF-16.
        names[i].assign(text.begin(), text.end());
    }
    return names;
}

// UTF-16 to UTF-8 into a reused buffer; unpaired surrogates become U+FFFD.
void Utf16ToUtf8(const char16_t* units, size_t count, std::string& out) {
    // clear() keeps the string's capacity in common implementations, so converting many names into
    // one buffer seldom allocates.
    out.clear();
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        // A high surrogate counts as a pair only if a low one follows, and the index is checked
        // before the next unit is read. The ++i consumes the second half: D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Reached by a low surrogate on its own, or by a high one that is last or followed by
            // something else. Only the one unit is consumed, so the unit after it is still
            // converted normally.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC, and the replacement
            // 0xFFFD becomes EF BF BD.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits, and only joined pairs get here: 0x1F600 becomes
            // F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

struct EventRecordOps {
    static void Run(const std::vector<ScriptStringView>& views) {
        ShortString recordName;
        // The record is constructed in aligned stack storage, so the container itself costs no
        // heap allocation. recordName is declared first and therefore outlives the record.
        alignas(EventRecord) unsigned char storage[sizeof(EventRecord)];
        EventRecord* record = EventRecord_Construct(storage, recordName, kEventRecordTransientMemberLabel);
        for (size_t i = 0; i < views.size(); ++i)
            EventRecord_AddInt32(record, &views[i], static_cast<int32_t>(i));
        benchmark::DoNotOptimize(record->byteCount);
        // Storage obtained this way has no automatic destructor call, so the record must be ended
        // by hand. It must not be deleted, since its memory is on the stack.
        record->~EventRecord();
    }
};

struct RapidjsonOps {
    static void Run(const std::vector<ScriptStringView>& views) {
        JsonDocument document;
        // A new document holds null, and AddMember requires an object, so this must come before
        // the loop.
        document.SetObject();
        JsonAllocator& allocator = document.GetAllocator();
        std::string name;
        for (size_t i = 0; i < views.size(); ++i) {
            Utf16ToUtf8(views[i].data, static_cast<size_t>(views[i].length), name);
            // Passing the allocator makes the key copy its text. Without the copy every key would
            // point into `name`, which the next round overwrites.
            JsonValue key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator);
            // AddMember moves from both key and value, leaving key null, which is why a new key is
            // built for each member.
            document.AddMember(key, JsonValue(static_cast<int32_t>(i)), allocator);
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
};

template <class Ops>
void AddInt32(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::vector<std::u16string> names = EventNames(n);
    std::vector<ScriptStringView> views(n);
    // The views borrow the characters held by names, so names must stay alive and unchanged while
    // they are used. The length is in UTF-16 units, not bytes.
    for (size_t i = 0; i < n; ++i) views[i] = {names[i].data(), static_cast<int32_t>(names[i].size())};
    for (auto _ : state) Ops::Run(views);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
ORRERY_BENCH_PAIR(AddInt32, EventRecord, Rapidjson, ->Arg(1000));

}  // namespace

// A component of about 30 stored fields: the light's one transfer beside the
// same fields as a hand-written sequence of stream calls (the form every
// class had before it got one transfer). One driver runs both, on the same
// object, bytes and flags; the owner is left out by the skip-owner flag in
// both, through the same owner calls.
namespace light_bench {

using namespace orrery;

// The same flags open the writer and the reader. They have to agree, because a reader expecting an
// owner would take the bytes of the following fields for it.
constexpr StreamFlags kFlags = kStreamFlagSkipOwner;
constexpr uint16_t kLabel = 77;

LightComponent* MakeLight() {
    LightComponent* light = LightComponent_Create(kLabel);
    // Sets a handful of fields and leaves the rest as LightComponent_Create made them. The values
    // affect what is stored, not which fields are transferred by the hand-written sequence.
    LightSettings& s = *light->settings;
    s.type = 1;
    s.intensity = 2.0f;
    s.range = 10.0f;
    s.spotAngle = 30.0f;
    s.shadow.cullingMatrix[5] = 1.0f;
    s.auxIndex = 0xFFu;
    s.extraFlag = 1;
    return light;
}

void ReleaseLight(LightComponent* light) {
    // The destructor runs first, while the memory is still valid, and the block is then released
    // under the same label that Create was given.
    light->~LightComponent();
    MemoryLabel_Release(light, kLabel, __FILE__, __LINE__);
}

template <class T>
void W(BinaryStreamWriter* w, const T& v) {
    // T is deduced from the field, so the call sites name no width. Changing the declared type of
    // a field therefore changes what is passed to the stream without any edit in the lists below.
    BinaryStreamWriter_Write(w, v);
}
template <class T>
void R(BinaryStreamReader* r, T* v) {
    BinaryStreamReader_Read(r, v);
}

void HandWrittenWrite(LightComponent* c, BinaryStreamWriter* w) {
    // OwnerRef_BinaryWrite is given the address of an EngineObject pointer, and the address of
    // c->owner has a different type, so the pointer is first converted into a local.
    EngineObject* owner = c->owner;
    OwnerRef_BinaryWrite(&owner, w);
    W(w, c->enabled);
    // Each flag, or group of flags, is followed by an Align before the next field. The reader
    // aligns at the same places; dropping one on either side would shift everything read after it.
    BinaryStreamWriter_Align(w);
    const LightSettings* s = c->settings;
    W(w, s->type);
    BinaryStreamWriter_WriteInt32x4(w, s->colour);
    W(w, s->intensity);
    W(w, s->range);
    W(w, s->spotAngle);
    W(w, s->innerSpotAngle);
    BinaryStreamWriter_WriteInt32x2(w, s->shapeExtent);
    W(w, s->shadow.shadowType);
    W(w, s->shadow.resolution);
    W(w, s->shadow.customResolution);
    BinaryStreamWriter_WriteInt32x4(w, s->shadow.shadowParam);
    BinaryStreamWriter_WriteMatrix4x4(w, s->shadow.cullingMatrix);
    W(w, s->shadow.cullingEnabled);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteObjectRef(&s->linkedTexture, w);
    W(w, s->proxyEnabled);
    BinaryStreamWriter_Align(w);
    W(w, s->outputRecord.first);
    W(w, s->outputRecord.second);
    W(w, s->outputRecord.mode);
    W(w, s->outputRecord.modeB);
    W(w, s->outputRecord.valid);
    BinaryStreamWriter_Align(w);
    // linkedObject belongs to the component, yet its place in the stream is between two groups of
    // settings fields. The order here is the stream order, not the order of ownership.
    BinaryStreamWriter_WriteObjectRef(&c->linkedObject, w);
    W(w, s->auxValue);
    W(w, s->auxIndex);
    W(w, s->auxMode);
    W(w, s->updateMode);
    W(w, s->auxValue2);
    BinaryStreamWriter_WriteInt32x2(w, s->areaSize);
    W(w, s->extraFactor);
    W(w, s->colourTemperature);
    W(w, s->useColourTemperature);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteInt32x4(w, s->outputValues);
    // Three flags in a row share the single Align after them, so the reader must also read all
    // three before it aligns.
    W(w, s->outputValid);
    W(w, s->outputFlagA);
    W(w, s->outputFlagB);
    BinaryStreamWriter_Align(w);
    W(w, s->extraMode);
    W(w, s->extraFactor2);
    W(w, s->extraFlag);
    BinaryStreamWriter_Align(w);
}

void HandWrittenRead(LightComponent* c, BinaryStreamReader* r) {
    // Has to run before c->settings is fetched below. It may replace a shared settings object with
    // a private one, and reading through the older pointer would change the settings of other
    // holders.
    SharedSettings_MakeUnique(c);
    // Under kFlags this branch is skipped and the component keeps the owner it has. Here the flag
    // is tested before the call, while the write side makes its owner call without a test.
    if (!StreamFlags_Has(r->flags, kStreamFlagSkipOwner)) {
        EngineObject* owner = nullptr;
        OwnerRef_BinaryRead(&owner, r, GameEntity_Class());
        // The downcast relies on GameEntity_Class() having been passed as the expected class in
        // the call above.
        c->owner = static_cast<GameEntity*>(owner);
    }
    R(r, &c->enabled);
    BinaryStreamReader_Align(r);
    LightSettings* s = c->settings;
    // From here on the sequence must match HandWrittenWrite field by field, including each Align.
    // The stream carries no field names in these calls, so a swapped pair would be read into the
    // wrong members without notice.
    R(r, &s->type);
    BinaryStreamReader_ReadInt32x4(r, s->colour);
    R(r, &s->intensity);
    R(r, &s->range);
    R(r, &s->spotAngle);
    R(r, &s->innerSpotAngle);
    BinaryStreamReader_ReadInt32x2(r, s->shapeExtent);
    R(r, &s->shadow.shadowType);
    R(r, &s->shadow.resolution);
    R(r, &s->shadow.customResolution);
    BinaryStreamReader_ReadInt32x4(r, s->shadow.shadowParam);
    BinaryStreamReader_ReadMatrix4x4(r, s->shadow.cullingMatrix);
    R(r, &s->shadow.cullingEnabled);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadObjectRef(&s->linkedTexture, r);
    R(r, &s->proxyEnabled);
    BinaryStreamReader_Align(r);
    R(r, &s->outputRecord.first);
    R(r, &s->outputRecord.second);
    R(r, &s->outputRecord.mode);
    R(r, &s->outputRecord.modeB);
    R(r, &s->outputRecord.valid);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadObjectRef(&c->linkedObject, r);
    R(r, &s->auxValue);
    R(r, &s->auxIndex);
    R(r, &s->auxMode);
    R(r, &s->updateMode);
    R(r, &s->auxValue2);
    BinaryStreamReader_ReadInt32x2(r, s->areaSize);
    R(r, &s->extraFactor);
    R(r, &s->colourTemperature);
    R(r, &s->useColourTemperature);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadInt32x4(r, s->outputValues);
    R(r, &s->outputValid);
    R(r, &s->outputFlagA);
    R(r, &s->outputFlagB);
    BinaryStreamReader_Align(r);
    R(r, &s->extraMode);
    R(r, &s->extraFactor2);
    R(r, &s->extraFlag);
    BinaryStreamReader_Align(r);
}

// The function to measure is a template argument, so each version is a direct call known at
// compile time and neither pays for an indirect one.
template <void (*Write)(LightComponent*, BinaryStreamWriter*)>
void BinaryWrite(benchmark::State& state) {
    LightComponent* light = MakeLight();
    MemoryStreamSink sink(MemoryStreamSink::kDefaultLabel, 4096);
    for (auto _ : state) {
        BinaryStreamWriter writer;
        BinaryStreamWriter_Open(&writer, &sink, kFlags);
        sink.Attach(&writer.cache);
        Write(light, &writer);
        benchmark::DoNotOptimize(writer.cache.cursor);
        benchmark::ClobberMemory();
    }
    ReleaseLight(light);
}

template <void (*Read)(LightComponent*, BinaryStreamReader*)>
void BinaryRead(benchmark::State& state) {
    LightComponent* light = MakeLight();
    MemoryStreamSink sink(MemoryStreamSink::kDefaultLabel, 4096);
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, kFlags);
    sink.Attach(&writer.cache);
    // The input is produced by the component's own transfer for both readers, so the hand-written
    // reader has to accept exactly that layout.
    LightComponent_BinaryWrite(light, &writer);
    // Copies only the bytes between the start of the block and the cursor, so the unused rest of
    // the 4096 is left out and the source reads from memory the writer no longer touches.
    const std::vector<uint8_t> bytes(writer.cache.blockBase, writer.cache.cursor);
    MemoryBlockSource source(bytes);
    // Reading goes into a second component that is created once and overwritten on each iteration,
    // so creation is not timed.
    LightComponent* into = LightComponent_Create(kLabel);
    for (auto _ : state) {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, kFlags);
        Read(into, &reader);
        benchmark::DoNotOptimize(into->settings);
        benchmark::ClobberMemory();
    }
    ReleaseLight(into);
    ReleaseLight(light);
}

void BM_LightComponentTransfer_BinaryWrite(benchmark::State& state) {
    BinaryWrite<LightComponent_BinaryWrite>(state);
}
void BM_HandWrittenFields_BinaryWrite(benchmark::State& state) { BinaryWrite<HandWrittenWrite>(state); }
void BM_LightComponentTransfer_BinaryRead(benchmark::State& state) {
    BinaryRead<LightComponent_BinaryRead>(state);
}
void BM_HandWrittenFields_BinaryRead(benchmark::State& state) { BinaryRead<HandWrittenRead>(state); }

BENCHMARK(BM_LightComponentTransfer_BinaryWrite);
BENCHMARK(BM_HandWrittenFields_BinaryWrite);
BENCHMARK(BM_LightComponentTransfer_BinaryRead);
BENCHMARK(BM_HandWrittenFields_BinaryRead);

}  // namespace light_bench

namespace property_sheet_bench {

using namespace orrery;

// Locating and reading one float among n float properties, beside a binary
// search over the same sorted ids and a parallel value array.
std::vector<int32_t> SheetIds(int64_t n) {
    std::vector<int32_t> ids(static_cast<size_t>(n));
    // Gives 1, 4, 7 and so on, up to 766 for 256 ids: sorted and without duplicates, as the binary
    // searches below require.
    for (int64_t i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = static_cast<int32_t>(3 * i + 1);
    return ids;
}

void BM_PropertySheet_GetFloat(benchmark::State& state) {
    const std::vector<int32_t> ids = SheetIds(state.range(0));
    PropertySheet* sheet = nullptr;
    PropertySheet_MakeUnique(&sheet, 1);
    for (int32_t id : ids) PropertySheet_SetFloat(sheet, id, static_cast<float>(id), 0);
    // Held as a caller holds it: in a register, not reloaded from the holder.
    const PropertySheet* const held = sheet;
    size_t next = 0;
    for (auto _ : state) {
        PropertyValuesView v;
        PropertySheet_FindValues(held, &v, ids[next], kPropertyKindFloat);
        // Every id asked for was set above, so the null case is not expected here. It stays
        // because a caller would need the same test.
        float value = v.data != nullptr ? *static_cast<const float*>(v.data) : 0.0f;
        benchmark::DoNotOptimize(value);
        // 97 shares no factor with 256, so the index visits all 256 ids before repeating: 0, 97,
        // 194, 35. The scattered order makes the search path harder to predict. The id list must
        // not be empty, as the remainder would divide by zero.
        next = (next + 97) % ids.size();
    }
    RefCounted_Release(&sheet->refHeader);
}

void BM_StdLowerBound_GetFloat(benchmark::State& state) {
    const std::vector<int32_t> ids = SheetIds(state.range(0));
    std::vector<float> values(ids.begin(), ids.end());
    size_t next = 0;
    for (auto _ : state) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), ids[next]);
        // lower_bound returns the first id not less than the one sought, so the end test must come
        // before the dereference and the equality test decides whether it is a hit. The position
        // in ids is also the position in values.
        float value = at != ids.end() && *at == ids[next] ? values[static_cast<size_t>(at - ids.begin())] : 0.0f;
        benchmark::DoNotOptimize(value);
        next = (next + 97) % ids.size();
    }
}

// The sheet's own layout over plain vectors: the same search over sorted
// ids, then the id's descriptor (offset and count in one word) and the value
// at that offset in the byte area, the extra dependent load the stored layout
// asks of every lookup.
void BM_SameLayoutSheet_GetFloat(benchmark::State& state) {
    const std::vector<int32_t> ids = SheetIds(state.range(0));
    std::vector<uint64_t> descriptors;
    std::vector<uint8_t> data(ids.size() * sizeof(float));
    for (size_t i = 0; i < ids.size(); ++i) {
        // Packs a count of 1 above the shift and the byte offset below it. The OR works as long as
        // the offset stays under the shift; for 256 floats the largest is 1020.
        descriptors.push_back((uint64_t{1} << kPropertyDescriptorCountShift) | (i * sizeof(float)));
        const float value = static_cast<float>(ids[i]);
        std::memcpy(data.data() + i * sizeof(float), &value, sizeof value);
    }
    const int32_t dataStart = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), ids[next]);
        float value = 0.0f;
        if (at != ids.end() && *at == ids[next]) {
            const uint64_t d = descriptors[static_cast<size_t>(at - ids.begin())];
            // The mask removes the count and leaves the byte offset. For id 10 the search gives
            // index 3, the descriptor gives offset 12, and bytes 12 to 15 hold 10.0f.
            const int64_t offset = static_cast<int64_t>(d & kPropertyDescriptorOffsetMask) + dataStart;
            // Offset 0 is the valid position of the first value, so only negative offsets are
            // refused. memcpy reads the float from the byte area without breaking aliasing rules.
            if (offset >= 0) std::memcpy(&value, data.data() + offset, sizeof value);
        }
        benchmark::DoNotOptimize(value);
        next = (next + 97) % ids.size();
    }
}

// All three run with the same 256 ids and the same stepping, so their times per lookup can be
// compared directly.
BENCHMARK(BM_PropertySheet_GetFloat)->Arg(256);
BENCHMARK(BM_StdLowerBound_GetFloat)->Arg(256);
BENCHMARK(BM_SameLayoutSheet_GetFloat)->Arg(256);

}  // namespace property_sheet_bench

// What a script can send that names no live object or asks for more than
// the engine can give, called by name through the export table: a native
// object after the entry point that destroys it, a handle record the script
// built itself, a count past any memory. Each is refused with the script
// error the host reads, naming the entry point where the call path refuses
// it, and nothing is read or allocated.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/nodes/graph_command_bindings.h"
#include "core/lockfree/handle_entry_pool.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_data.h"
#include "gfx/resource_view_registry.h"
#include "library/script_call_test_support.h"
#include "navigation/nav_path.h"
#include "nodes/command_graph.h"

namespace orrery {
namespace {

uint64_t Word(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

class ScriptInputCallsTest : public ScriptCallTest {
protected:
    // "Type: message" of the error the call raised, "" when it raised none.
    std::string HostRaised(const char* name, const std::vector<uint64_t>& words, size_t resultSize = 0) {
        uint64_t result[4] = {};
        void* exception = host->callEntryPoint(name, words.data(), words.size(), result, resultSize);
        if (exception == nullptr) return "";
        char text[512];
        host->exceptionText(exception, text, sizeof text);
        return text;
    }
    static std::string Destroyed(const char* entryPoint) {
        return std::string("System.NullReferenceException: Object reference not set to an instance of an object "
                           "(the target of ") +
               entryPoint + " has been destroyed)";
    }
};

// Each native object a script holds by address, made and destroyed by its
// own entry points, then used: refused as destroyed, not read.
TEST_F(ScriptInputCallsTest, NativeObjectsAfterTheirDestroyAreRefusedAsDestroyed) {
    void* backend = Call<void*>("MediaPlayerBackend_Create");
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(HostRaised("MediaPlayerBackend_GetSpeed", {Word(backend)}, 4), "");
    Call<void>("MediaPlayerBackend_Destroy", backend);

    const uint8_t bytes[] = {1, 2, 3};
    ScriptObject* wrapper = Hold(runtime->NewObject(runtime->objectClass()));
    void* handler = Call<void*>("DataHandler_CreateFromBytes", wrapper, bytes, int32_t{3});
    ASSERT_NE(handler, nullptr);
    ScriptStringView text{};
    EXPECT_EQ(HostRaised("DataHandler_GetText", {Word(handler), Word(&text)}), "");
    Call<void>("DataHandler_Dispose", handler);

    const struct {
        const char* entryPoint;
        std::vector<uint64_t> words;
        size_t resultSize;
    } cases[] = {
        {"MediaPlayerBackend_GetSpeed", {Word(backend)}, 4},
        {"MediaPlayerBackend_SetSpeed", {Word(backend), 0x3f800000}, 0},
        {"MediaPlayerBackend_Destroy", {Word(backend)}, 0},
        {"DataHandler_GetText", {Word(handler), Word(&text)}, 0},
        {"DataHandler_SetText", {Word(handler), Word(&text)}, 0},
        {"DataHandler_Dispose", {Word(handler)}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostRaised(c.entryPoint, c.words, c.resultSize), Destroyed(c.entryPoint)) << c.entryPoint;
}

// A handle record is a plain value: one whose entry no pool made, one whose
// version is stale and the null pair are each refused before the entry is
// read.
TEST_F(ScriptInputCallsTest, ForgedAndStaleHandleRecordsAreRefusedUnread) {
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 1);
    HandleEntry* released = HandleEntryPool_Acquire(&pool);
    const NodeHandle stale = NodeHandle_FromEntry(released);
    HandleEntryPool_Release(&pool, released);
    const NodeHandle forged{reinterpret_cast<HandleEntry*>(uintptr_t{0xDEADBEEF}), 1};
    const NodeHandle allOnes{reinterpret_cast<HandleEntry*>(~uintptr_t{0}), -1};
    const NodeHandle null{};
    const struct {
        const char* what;
        const NodeHandle* handle;
        bool isNull;
    } cases[] = {
        {"an address no pool made", &forged, false},
        {"every bit set", &allOnes, false},
        {"a released entry", &stale, false},
        {"the null pair", &null, true},
    };
    for (const auto& c : cases) {
        const std::string raised = HostRaised("PlaybackGraph_GetNodeCount", {Word(c.handle)}, 4);
        if (c.isNull)
            EXPECT_NE(raised.find("System.NullReferenceException"), std::string::npos) << c.what << ": " << raised;
        else
            EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << c.what << ": " << raised;
    }
    EXPECT_FALSE(NodeHandle_IsValid(forged));
    EXPECT_FALSE(NodeHandle_IsValid(stale));
    HandleEntryPool_Destroy(&pool);
}

// Graph and data-block handles point at pool entries: one a script built
// with an address no pool made, one with every bit set, and one whose graph
// was disposed (its entries freed) are each answered as invalid without the
// entry being read; a live one still works.
TEST_F(ScriptInputCallsTest, GraphAndDataBlockHandlesNamingNoPoolEntryAreAnsweredAsInvalid) {
    const GraphEntryHandle graph = Call<GraphEntryHandle>("Graph_Create");
    const GraphEntryHandle block = Call<GraphEntryHandle>("CommandBlock_Create", &graph);
    const GraphEntryHandle disposed = Call<GraphEntryHandle>("Graph_Create");
    const GraphEntryHandle disposedBlock = Call<GraphEntryHandle>("CommandBlock_Create", &disposed);
    Call<void>("Graph_Dispose", &disposed);
    const GraphEntryHandle forged{reinterpret_cast<GraphHandleEntry*>(uintptr_t{0xDEADBEEF}), 1};
    const GraphEntryHandle allOnes{reinterpret_cast<GraphHandleEntry*>(~uintptr_t{0}), -1};
    // An address inside a live pool's entry, not on its start.
    const GraphEntryHandle inside{reinterpret_cast<GraphHandleEntry*>(reinterpret_cast<uintptr_t>(block.entry) + 8),
                                  block.version};
    const std::string invalidGraph = std::string("System.ArgumentException: ") + kGraphHandleError;
    const std::string invalidBlock = std::string("System.ArgumentException: ") + kGraphInvalidHandleError;
    const struct {
        const char* what;
        const GraphEntryHandle* graph;
        const GraphEntryHandle* block;
    } cases[] = {
        {"an address no pool made", &forged, &forged},
        {"every bit set", &allOnes, &allOnes},
        {"a disposed graph's entries", &disposed, &disposedBlock},
        {"inside an entry", &inside, &inside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HostRaised("Graph_GetOutputCount", {Word(c.graph)}, 4), invalidGraph);
        EXPECT_EQ(HostRaised("CommandBlock_Create", {Word(c.graph)}, 16), invalidGraph);
        EXPECT_EQ(HostRaised("CommandBlock_Complete", {Word(&graph), Word(c.block)}), invalidBlock);
    }
    EXPECT_EQ(Call<int32_t>("Graph_GetOutputCount", &graph), 0);
    Call<void>("CommandBlock_Complete", &graph, &block);
    Call<void>("Graph_Dispose", &graph);

    const DataBlockDescriptor descriptor{4, 0, 8, 0, 0};
    BlockHandle live{};
    Call<void>("DataBlock_Create", &descriptor, static_cast<const ExternalMemory*>(nullptr), &live);
    ASSERT_TRUE(BlockHandle_IsValid(live));
    const BlockHandle forgedBlock{reinterpret_cast<ResourceViewEntry*>(uintptr_t{0xDEADBEEF}), 1};
    const BlockHandle allOnesBlock{reinterpret_cast<ResourceViewEntry*>(~uintptr_t{0}), ~0u};
    const BlockHandle staleBlock{live.entry, live.version + 1};
    for (const BlockHandle* handle : {&forgedBlock, &allOnesBlock, &staleBlock}) {
        EXPECT_EQ(Call<uint32_t>("BlockHandle_GetA", handle), 0u);
        EXPECT_TRUE(Call<bool>("BlockHandle_IsNone", handle));
        EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", handle, uint32_t{0}), nullptr);
        Call<void>("BlockHandle_SetFlag", handle, true);
        Call<void>("BlockHandle_Release", handle);
    }
    EXPECT_FALSE(Call<bool>("BlockHandle_GetFlag", &live));
    EXPECT_EQ(Call<uint32_t>("BlockHandle_GetA", &live), 4u);
    Call<void>("BlockHandle_Release", &live);
    EXPECT_FALSE(BlockHandle_IsValid(live));
}

// Vertex data blocks a script holds by address: after their last release a
// call on one is refused as destroyed, and an array naming one is refused
// before any of its blocks is released or read.
TEST_F(ScriptInputCallsTest, VertexDataBlocksAfterTheirLastReleaseAreRefused) {
    SharedVertexData* blocks[2] = {};
    Call<void>("MeshData_AllocateArray", blocks, int32_t{2});
    ASSERT_NE(blocks[0], nullptr);
    ASSERT_NE(blocks[1], nullptr);
    SharedVertexData* released = blocks[0];
    SharedVertexData* live = blocks[1];
    Call<void>("MeshData_ReleaseArray", &released, int32_t{1});
    SubmeshDescriptor descriptor{};
    const struct {
        const char* entryPoint;
        std::vector<uint64_t> extra;
        size_t resultSize;
        const char* liveAnswer;  // what the same call on the live block gives
    } cases[] = {
        {"MeshData_SubmeshCount", {}, 4, ""},
        {"VertexLayout_VertexCount", {}, 4, ""},
        {"MeshData_GetSubmesh", {0, Word(&descriptor)}, 0, "System.ArgumentException: Submesh index 0 is out of range"},
        {"MeshData_LodIndexCount", {0, 0}, 4, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint64_t> words{Word(released)};
        words.insert(words.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(HostRaised(c.entryPoint, words, c.resultSize), Destroyed(c.entryPoint)) << c.entryPoint;
        words[0] = Word(live);
        EXPECT_EQ(HostRaised(c.entryPoint, words, c.resultSize), c.liveAnswer) << c.entryPoint;
    }
    // The live block is not released when a block after it is refused.
    SharedVertexData* both[2] = {live, released};
    EXPECT_EQ(HostRaised("MeshData_ReleaseArray", {Word(both), 2}),
              "System.NullReferenceException: Object reference not set to an instance of an object (argument "
              "'blocks[1]')");
    EXPECT_EQ(Call<uint32_t>("MeshData_SubmeshCount", live), 0u);
    Call<void>("MeshData_ReleaseArray", &live, int32_t{1});
}

// A record a script filled itself, every byte 0xFF or repeating forged
// handle records, where an object of a kind scripts hold by address or a
// record of callbacks is wanted: the address names no live object, and a
// callback address is no code, so each call is refused before anything is
// read or called.
TEST_F(ScriptInputCallsTest, RecordsAScriptFilledItselfAreRefusedUnread) {
    alignas(16) unsigned char allOnes[256];
    std::memset(allOnes, 0xFF, sizeof allOnes);
    alignas(16) unsigned char forged[256];
    const uint64_t record[2] = {0xDEADBEEF, 0x0000000100000001};
    for (size_t at = 0; at < sizeof forged; at += sizeof record) std::memcpy(forged + at, record, sizeof record);
    const struct {
        const char* entryPoint;
        std::vector<uint64_t> after;  // the words after the record's address
        size_t resultSize;
        const char* error;
    } cases[] = {
        {"KeywordSpace_GetNames", {}, 8, "System.NullReferenceException"},
        {"LinkedValue_SetValue", {0x3FF0000000000000}, 0, "System.NullReferenceException"},
        {"CompactPropertyRow_GetInt", {3}, 4, "System.NullReferenceException"},
        {"PropertyRowRecord_GetRowFloat", {}, 4, "System.NullReferenceException"},
        {"MeshData_SubmeshCount", {}, 4, "System.NullReferenceException"},
        {"CallbackObjectA_GetValue1", {}, 4, "System.ArgumentException"},
        {"CallbackObjectA_Start", {}, 1, "System.ArgumentException"},
        {"CallbackObjectB_SetFloat", {0x3F800000}, 1, "System.ArgumentException"},
        {"CallbackObjectB_CreateList", {}, 8, "System.ArgumentException"},
    };
    for (const unsigned char* block : {static_cast<const unsigned char*>(allOnes), static_cast<const unsigned char*>(forged)}) {
        for (const auto& c : cases) {
            std::vector<uint64_t> words{Word(block)};
            words.insert(words.end(), c.after.begin(), c.after.end());
            const std::string raised = HostRaised(c.entryPoint, words, c.resultSize);
            EXPECT_EQ(raised.substr(0, raised.find(':')), c.error) << c.entryPoint << ": " << raised;
        }
    }
}

// Counts past what the engine could ever hold are refused before anything
// is reserved, and what the object had stays.
TEST_F(ScriptInputCallsTest, CountsPastAnyMemoryAreRefusedAndTheObjectKeepsWhatItHad) {
    ScriptObject* entity = Hold(NewEntity(u"tree"));
    ScriptObject* transform = Hold(Call<ScriptObject*>("GameEntity_GetTransform", entity));
    ASSERT_NE(transform, nullptr);
    const int32_t capacity = Call<int32_t>("Transform_GetTreeCapacity", transform);
    EXPECT_EQ(HostRaised("Transform_SetTreeCapacity", {Word(transform), uint64_t{INT32_MAX}}),
              "System.ArgumentException: The capacity 2147483647 passed as 'capacity' is more than a hierarchy "
              "holds (4194304)");
    EXPECT_EQ(Call<int32_t>("Transform_GetTreeCapacity", transform), capacity);

    NavPath* path = Call<NavPath*>("Orrery.AI.NavPath::Create");
    ASSERT_NE(path, nullptr);
    Call<void>("Orrery.AI.NavPath::SetPolygonCount", path, uint64_t{3});
    EXPECT_EQ(HostRaised("Orrery.AI.NavPath::SetPolygonCount", {Word(path), uint64_t{INT32_MAX}}),
              "System.ArgumentOutOfRangeException: A path holds 0 to 16777216 polygons, not 2147483647");
    EXPECT_EQ(path->polygons.count, 3u);
    Call<void>("Orrery.AI.NavPath::Destroy", path);
}

}  // namespace
}  // namespace orrery

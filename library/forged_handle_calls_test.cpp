// Handle records a script builds itself, passed to the entry points that take
// them as scripts call them: a slot past the kind's table, the handle of an
// object the kind's own entry point destroyed (after its slot was handed out
// again), and a live handle of another kind in its place. Each is answered as
// naming no live object (the kind's "not valid" answer or a script error),
// and the live handles of the kind still answer as they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/lockfree/handle_entry_pool.h"
#include "library/script_call_test_support.h"
#include "nodes/command_graph.h"
#include "nodes/node_container.h"
#include "nodes/node_registry.h"
#include "nodes/node_tree.h"
#include "nodes/tree_node_handle.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {
namespace {

using nodes::ContainerNodeHandle;
using nodes::LinkHandle;
using nodes::NodeContainer;

// A handle record as bytes, whatever its kind.
using HandleRecord = std::array<unsigned char, 16>;

template <class T>
HandleRecord RecordOf(const T& handle) {
    static_assert(sizeof(T) <= sizeof(HandleRecord));
    HandleRecord record{};
    std::memcpy(record.data(), &handle, sizeof handle);
    return record;
}
template <class T>
T HandleOf(const HandleRecord& record) {
    T handle;
    std::memcpy(static_cast<void*>(&handle), record.data(), sizeof handle);
    return handle;
}

uint64_t Field(const HandleRecord& record, uint8_t offset, uint8_t bytes) {
    uint64_t value = 0;
    std::memcpy(&value, record.data() + offset, bytes);
    return value;
}
void SetField(HandleRecord& record, uint8_t offset, uint8_t bytes, uint64_t value) {
    std::memcpy(record.data() + offset, &value, bytes);
}

// One handle kind: the entry points that make one, destroy one (none where
// a script cannot) and ask whether one names a live object.
struct HandleKindCase {
    const char* name;
    const ScriptHandleKind* kind;
    std::function<HandleRecord()> make;
    std::function<void(const HandleRecord&)> destroy;
    std::function<bool(const HandleRecord&)> answersLive;
};

class ForgedHandles : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        container = Call<NodeContainer*>("NodeContainer_Create");
        ASSERT_NE(container, nullptr);
        tree = Call<NodeTree*>("NodeTree_Create", uint64_t{0}, &root, &version);
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override {
        Call<void>("NodeTree_Destroy", tree);
        Call<void>("NodeContainer_Destroy", container);
        ScriptCallTest::TearDown();
    }

    // Whether the call answered as for a live object: it raised nothing
    // and, where it answers a flag, said so.
    template <class R, class... Args>
    bool AnswersLive(const char* name, Args... arguments) {
        const ScriptCallResult<R> result = runtime->CallInternal<R>(name, arguments...);
        if (result.exception != nullptr) return false;
        if constexpr (std::is_void_v<R>) {
            return true;
        } else {
            return result.value != R{};
        }
    }

    // Asks (or destroys through) an entry point taking the owner, if any,
    // and the handle's address.
    template <class H, class R, class... Owner>
    std::function<bool(const HandleRecord&)> Asking(const char* name, Owner... owner) {
        return [=, this](const HandleRecord& r) {
            const H handle = HandleOf<H>(r);
            return AnswersLive<R>(name, owner..., &handle);
        };
    }
    template <class H, class R, class... Owner>
    std::function<void(const HandleRecord&)> Destroying(const char* name, Owner... owner) {
        return [=, this](const HandleRecord& r) {
            const H handle = HandleOf<H>(r);
            Call<R>(name, owner..., &handle);
        };
    }
    // Makes one through an entry point writing it after the arguments given.
    template <class H, class... Arguments>
    std::function<HandleRecord()> Making(const char* name, Arguments... arguments) {
        return [=, this] {
            H made{};
            Call<void>(name, arguments..., &made);
            return RecordOf(made);
        };
    }

    std::vector<HandleKindCase> Cases() {
        return {
            {"container node", &ContainerNodeHandle::kScriptHandle,
             Making<ContainerNodeHandle>("NodeContainer_NewNode", container),
             Destroying<ContainerNodeHandle, uint8_t>("Node_Destroy", container),
             Asking<ContainerNodeHandle, uint8_t>("Node_IsValid", container)},
            {"link", &LinkHandle::kScriptHandle, Making<LinkHandle>("LinkHandle_Allocate", container),
             // Released by value.
             [this](const HandleRecord& r) { Call<void>("LinkHandle_Release", container, HandleOf<LinkHandle>(r)); },
             Asking<LinkHandle, uint8_t>("LinkHandle_IsValid", container)},
            {"tree node", &TreeNodeHandle::kScriptHandle,
             Making<TreeNodeHandle>("NodeTree_AddNode", tree, static_cast<const TreeNodeHandle*>(root), uint32_t{7}),
             Destroying<TreeNodeHandle, bool>("NodeTree_ReleaseNode", tree),
             Asking<TreeNodeHandle, bool>("NodeTree_Exists", tree)},
            {"graph entry", &GraphEntryHandle::kScriptHandle,
             [this] { return RecordOf(Call<GraphEntryHandle>("Graph_Create")); },
             Destroying<GraphEntryHandle, void>("Graph_Dispose"), Asking<GraphEntryHandle, void>("Graph_GetClock")},
            // The default graph a script finds; none destroys it.
            {"playback graph", &NodeHandle::kScriptHandle, Making<NodeHandle>("PlaybackGraph_GetDefault", &noName),
             nullptr, Asking<NodeHandle, bool>("PlaybackGraph_IsValid")},
        };
    }

    NodeContainer* container = nullptr;
    NodeTree* tree = nullptr;
    TreeNodeHandle* root = nullptr;
    int32_t* version = nullptr;
    const ScriptStringView noName{nullptr, 0};
};

TEST_F(ForgedHandles, EachForgeryOfEveryKindNamesNoLiveObject) {
    const std::vector<HandleKindCase> cases = Cases();
    for (const HandleKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptHandleKind& kind = *c.kind;
        const HandleRecord live = c.make();
        ASSERT_TRUE(c.answersLive(live));

        if (!kind.slotIsAddress) {
            HandleRecord past = live;
            SetField(past, kind.slotOffset, kind.slotBytes, (uint64_t{1} << (8 * kind.slotBytes - 1)) - 1);
            EXPECT_FALSE(c.answersLive(past)) << "slot past the table";
            SetField(past, kind.slotOffset, kind.slotBytes, ~uint64_t{0});
            EXPECT_FALSE(c.answersLive(past)) << "slot -1";
        }

        if (c.destroy) {
            const HandleRecord gone = c.make();
            c.destroy(gone);
            const HandleRecord again = c.make();
            // The slot the destroyed one had, handed out again.
            EXPECT_EQ(Field(again, kind.slotOffset, kind.slotBytes), Field(gone, kind.slotOffset, kind.slotBytes));
            EXPECT_NE(Field(again, kind.generationOffset, kind.generationBytes),
                      Field(gone, kind.generationOffset, kind.generationBytes));
            EXPECT_FALSE(c.answersLive(gone)) << "stale generation";
            EXPECT_TRUE(c.answersLive(again));
        }

        // A slot record of another kind read as one of this kind: only a
        // slot named by its address tells the kinds apart (index tables of
        // two kinds share their numbers).
        if (kind.slotIsAddress) {
            for (const HandleKindCase& other : cases) {
                if (other.kind == c.kind || !other.kind->slotIsAddress) continue;
                SCOPED_TRACE(std::string("a live handle of kind ") + other.name);
                const HandleRecord foreign = other.make();
                ASSERT_TRUE(other.answersLive(foreign));
                EXPECT_FALSE(c.answersLive(foreign)) << "another kind's slot";
                EXPECT_TRUE(other.answersLive(foreign));
            }
        }
        EXPECT_TRUE(c.answersLive(live)) << "the first live handle still answers";
    }
}

}  // namespace
}  // namespace orrery

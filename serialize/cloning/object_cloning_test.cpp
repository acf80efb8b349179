#include "serialize/cloning/object_cloning.h"

#include <gtest/gtest.h>

#include "core/expensive_checks.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/threading/instance_id_lock.h"
#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_registry.h"
#include "serialize/cloning/clone_test_support.h"
#include "serialize/loader.h"
#include "serialize/cloning/script_attachment.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

EngineObject* CreateRecorded(uint16_t label, int);
ClassRecord g_recordedClass{nullptr, CreateRecorded, "Recorded", "", "", 900, 0, 9, 1, {}, {}, nullptr, 0};

// An object with a value and a reference to another object.
class Recorded : public EngineObject {
public:
    explicit Recorded(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_recordedClass; }
    int32_t value = 0;
    int32_t target = 0;
};

EngineObject* CreateRecorded(uint16_t label, int) {
    return new (MemoryLabel_Allocate(sizeof(Recorded), 8, label, __FILE__, __LINE__)) Recorded(label);
}

struct Seen {
    const char* pass;
    int32_t id;
    StreamFlags flags;
};
std::vector<Seen> g_seen;

const CloneTransferEntries kRecordedEntries{
    [](EngineObject* o, BinaryStreamWriter* w) {
        auto* r = static_cast<Recorded*>(o);
        g_seen.push_back({"write", o->instanceId, w->flags});
        BinaryStreamWriter_Write(w, r->value);
        BinaryStreamWriter_WriteObjectRef(&r->target, w);
    },
    [](EngineObject* o, BinaryStreamReader* rd) {
        auto* r = static_cast<Recorded*>(o);
        g_seen.push_back({"read", o->instanceId, rd->flags});
        BinaryStreamReader_Read(rd, &r->value);
        BinaryStreamReader_ReadObjectRef(&r->target, rd);
    },
    [](EngineObject* o, RemapContext* c) {
        g_seen.push_back({"remap", o->instanceId, c->flags});
        RemapContext_RemapObjectRef(&static_cast<Recorded*>(o)->target, c);
    },
};

class CloningTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        cloneTransfer.Edit().entriesFor = [](const ClassRecord* record) -> const CloneTransferEntries* {
            return record == &g_recordedClass ? &kRecordedEntries : nullptr;
        };
        g_seen.clear();
        ClonePairs_Init(&pairs, 0);
    }
    void TearDown() override {
        ClonePairs_Destroy(&pairs);
        CloneWorldTest::TearDown();
    }
    Recorded* Make(int32_t value) {
        auto* r = static_cast<Recorded*>(Object_CreateByClassRecord(nullptr, &g_recordedClass, 0, kLabel, 2));
        r->value = value;
        return r;
    }

    ClonePairs pairs;
};

TEST(ClonePairs, SortedPairsRemapByLowerBound) {
    for (int n : {5, 40}) {  // insertion sort, then the general sort
        SCOPED_TRACE(n);
        ClonePairs pairs;
        ClonePairs_Init(&pairs, 3);
        EXPECT_EQ(pairs.pairs.Capacity(), 64u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pairs.pairs.data) % 16, 0u);
        for (int i = 0; i < n; ++i) ClonePairs_Add(&pairs, (i * 7919) % 1000 - 500, 10000 + i);
        ClonePairs_Sort(&pairs);
        for (uint64_t i = 1; i < pairs.pairs.count; ++i)
            EXPECT_LT(pairs.pairs[i - 1].source, pairs.pairs[i].source);
        int32_t out = 0;
        const ClonePair middle = pairs.pairs[pairs.pairs.count / 2];
        EXPECT_EQ(*ClonePairs_Remap(&pairs, &out, middle.source), middle.clone);
        EXPECT_EQ(*ClonePairs_Remap(&pairs, &out, 123456), 123456);  // absent: unchanged
        EXPECT_EQ(*ClonePairs_Remap(&pairs, &out, -999999), -999999);
        ClonePairs_Destroy(&pairs);
    }
}

TEST_F(CloningTest, CopiesStateWithTheCloningFlagsAndRemapsOnlyCopiedSources) {
    Recorded* outside = Make(1);
    Recorded* source = Make(42);
    source->target = outside->instanceId;
    Recorded* self = Make(7);
    self->target = self->instanceId;

    auto* copy = static_cast<Recorded*>(ObjectGraph_CopyAndRemap(source, nullptr, &pairs));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->value, 42);
    EXPECT_EQ(copy->target, outside->instanceId);  // outside the copied set: kept
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_STREQ(g_seen[0].pass, "write");
    EXPECT_EQ(g_seen[0].id, source->instanceId);
    EXPECT_EQ(g_seen[0].flags, 0x100004000ull);
    EXPECT_STREQ(g_seen[1].pass, "read");
    EXPECT_EQ(g_seen[1].id, copy->instanceId);
    EXPECT_EQ(g_seen[1].flags, 0x110004080ull);
    EXPECT_STREQ(g_seen[2].pass, "remap");
    EXPECT_EQ(g_seen[2].flags, 0x100004080ull);

    ClonePairs again;
    ClonePairs_Init(&again, 0);
    auto* selfCopy = static_cast<Recorded*>(ObjectGraph_CopyAndRemap(self, nullptr, &again));
    ASSERT_NE(selfCopy, nullptr);
    EXPECT_EQ(selfCopy->target, selfCopy->instanceId);  // names a copied source: now its copy
    ClonePairs_Destroy(&again);

    // The lock was left as it was taken: free for this thread and others.
    EXPECT_EQ(InstanceIdLock_Depth(), 0u);
    EXPECT_FALSE(InstanceIdLock_IsWriteHeldByCurrentThread());
    bool entered = false;
    std::thread reader([&] {
        InstanceIdLock_ReadEnter();
        entered = true;
        InstanceIdLock_ReadLeave();
    });
    reader.join();
    EXPECT_TRUE(entered);
    for (EngineObject* o : {static_cast<EngineObject*>(outside), static_cast<EngineObject*>(source),
                            static_cast<EngineObject*>(self), static_cast<EngineObject*>(copy),
                            static_cast<EngineObject*>(selfCopy)})
        Object_Destroy(o);
}

// A class marked as stored whose entries never reached the lookup would
// come out of a copy at its defaults: the copy says so (and stops the
// sanitizer build) instead of passing over it.
TEST_F(CloningTest, StoredClassWithoutEntriesIsReported) {
    cloneTransfer.Edit().entriesFor = [](const ClassRecord*) -> const CloneTransferEntries* {
        return nullptr;
    };
    Recorded* source = Make(42);
    g_recordedClass.settings[0] = kClassStored;
    if constexpr (kExpensiveChecks) {
        EXPECT_DEATH(ObjectGraph_CopyAndRemap(source, nullptr, &pairs), "stored class without transfer entries");
    } else {
        LogCapture logs;
        auto* copy = static_cast<Recorded*>(ObjectGraph_CopyAndRemap(source, nullptr, &pairs));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->value, 0);
        ASSERT_EQ(logs.Entries().size(), 1u);
        EXPECT_NE(logs.Entries()[0].message.find("Stored class 'Recorded' has no transfer entries"),
                  std::string::npos);
        made_.push_back(copy->instanceId);
    }
    g_recordedClass.settings[0] = 0;
    Object_Destroy(source);
}

// A class that never said whether it holds settings is named once per copy
// (a hierarchy of many says it once); one declared without settings copies
// silently.
TEST_F(CloningTest, ClassWithoutEntriesIsReportedUnlessItHoldsNoSettings) {
    cloneTransfer.Edit().entriesFor = [](const ClassRecord*) -> const CloneTransferEntries* {
        return nullptr;
    };
    const struct {
        uint8_t flags;
        size_t reports;
    } kCases[] = {{kClassPlain, 1}, {kClassNoSettings, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        g_recordedClass.settings[0] = c.flags;
        Recorded* first = Make(1);
        Recorded* second = Make(2);
        Recorded* firstCopy = Make(0);
        Recorded* secondCopy = Make(0);
        ClonePairs_Add(&pairs, first->instanceId, firstCopy->instanceId);
        ClonePairs_Add(&pairs, second->instanceId, secondCopy->instanceId);
        LogCapture logs;
        ObjectGraph_CopyState(&pairs);
        ASSERT_EQ(logs.Count(), c.reports);
        if (c.reports != 0) {
            EXPECT_TRUE(logs.Contains("Class 'Recorded' has no transfer entries; its copy"));
        }
        EXPECT_EQ(firstCopy->value, 0);
        pairs.pairs.count = 0;
        for (Recorded* o : {first, second, firstCopy, secondCopy}) Object_Destroy(o);
    }
    g_recordedClass.settings[0] = 0;
}

TEST_F(CloningTest, PassesRunInSourceIdOrderAndGroupBitsAreCopied) {
    std::vector<Recorded*> sources = {Make(1), Make(2), Make(3)};
    std::vector<Recorded*> clones = {Make(0), Make(0), Make(0)};
    // Added out of order; the copy runs in ascending source id.
    for (int i : {1, 2, 0}) ClonePairs_Add(&pairs, sources[i]->instanceId, clones[i]->instanceId);
    ClonePairs_Sort(&pairs);
    sources[1]->headerWord |= 0x55u << 13;
    ObjectGraph_CopyState(&pairs);
    ObjectGraph_CopyGroupBits(&pairs);
    std::vector<int32_t> written;
    for (const Seen& s : g_seen)
        if (std::string(s.pass) == "write") written.push_back(s.id);
    // Runtime ids count down: the last made has the lowest id.
    EXPECT_EQ(written,
              (std::vector<int32_t>{sources[2]->instanceId, sources[1]->instanceId, sources[0]->instanceId}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(clones[i]->value, i + 1);
    EXPECT_EQ((clones[1]->headerWord >> 13) & 0x7F, 0x55u);
    EXPECT_EQ((clones[0]->headerWord >> 13) & 0x7F, 0u);
    for (auto* list : {&sources, &clones})
        for (Recorded* o : *list) Object_Destroy(o);
}

TEST_F(CloningTest, DestroyedSourcesAndEntitiesAreRefused) {
    Recorded* gone = Make(5);
    const int32_t id = gone->instanceId;
    Object_Destroy(gone);
    Recorded stale(kLabel);
    stale.instanceId = id;
    EXPECT_EQ(ObjectGraph_CopyAndRemap(&stale, nullptr, &pairs), nullptr);
    EXPECT_EQ(pairs.pairs.count, 0u);
    EXPECT_EQ(ObjectGraph_CopyAndRemap(nullptr, nullptr, &pairs), nullptr);
}

// An object with a managed-script attachment, found through its class key.
class Scripted;
EngineObject* CreateScripted(uint16_t label, int);
ScriptAttachment* AttachmentOf(void* object);
const ClassKeyEntry kScriptedKeys[] = {
    {1, 0}, {kScriptAttachmentClassKey, reinterpret_cast<uint64_t>(&AttachmentOf)}};
ClassRecord g_scriptedClass{nullptr, CreateScripted, "Scripted", "", "", 901, 0, 10, 1, {},
                            {},      kScriptedKeys,  2};

class Scripted : public EngineObject {
public:
    explicit Scripted(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_scriptedClass; }
    ScriptAttachment attachment{nullptr, 0};
};

EngineObject* CreateScripted(uint16_t label, int) {
    return new (MemoryLabel_Allocate(sizeof(Scripted), 8, label, __FILE__, __LINE__)) Scripted(label);
}
ScriptAttachment* AttachmentOf(void* object) { return &static_cast<Scripted*>(object)->attachment; }

struct AttachmentCall {
    std::string op;
    const void* argument;  // the class (create) or the id's address (copy)
    int32_t id;
};
std::vector<AttachmentCall> g_attachmentCalls;

TEST_F(CloningTest, ScriptAttachmentIsMadeAfreshOrCopied) {
    ScopedHooks<ScriptAttachmentOps> service(g_scriptAttachmentService);
    service.Edit().check = [](ScriptAttachment* a) { return a->id == 13 ? kScriptAttachmentNone : 0; };
    service.Edit().createFor = [](ScriptAttachment* a, void*, const void* scriptClass, int32_t) {
        g_attachmentCalls.push_back({"create", scriptClass, 0});
        a->scriptClass = scriptClass;
    };
    service.Edit().copyFor = [](ScriptAttachment* a, void*, const int32_t* id, int32_t) {
        g_attachmentCalls.push_back({"copy", id, *id});
        a->id = -*id;
    };
    static const int kClassToken = 0;
    struct Case {
        int32_t sourceId;
        const char* op;
    };
    // No id, or an id without a counterpart (-7): made afresh; else copied.
    for (const Case& c : {Case{0, "create"}, Case{13, "create"}, Case{21, "copy"}}) {
        SCOPED_TRACE(c.sourceId);
        g_attachmentCalls.clear();
        auto* source =
            static_cast<Scripted*>(Object_CreateByClassRecord(nullptr, &g_scriptedClass, 0, kLabel, 2));
        source->attachment = {&kClassToken, c.sourceId};
        auto* copy = static_cast<Scripted*>(ObjectGraph_CloneObject(source));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(g_attachmentCalls.size(), 1u);
        EXPECT_EQ(g_attachmentCalls[0].op, c.op);
        if (std::string(c.op) == "create") {
            EXPECT_EQ(g_attachmentCalls[0].argument, &kClassToken);
            EXPECT_EQ(copy->attachment.scriptClass, &kClassToken);
        } else {
            EXPECT_EQ(g_attachmentCalls[0].argument, &source->attachment.id);
            EXPECT_EQ(copy->attachment.id, -21);
        }
        Object_Destroy(copy);
        Object_Destroy(source);
    }
    // A class without the key makes no call.
    g_attachmentCalls.clear();
    Recorded* plain = Make(1);
    EngineObject* plainCopy = ObjectGraph_CloneObject(plain);
    EXPECT_TRUE(g_attachmentCalls.empty());
    Object_Destroy(plainCopy);
    Object_Destroy(plain);
}

}  // namespace
}  // namespace orrery

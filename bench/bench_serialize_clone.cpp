// Cloning an entity tree beside a plain write and read of the same
// components' state, so the cost of making the copies and remapping shows on
// its own. Each entity carries a transform and two components.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "math/transform_component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/cloning/memory_block_store.h"
#include "serialize/cloning/object_cloning.h"
#include "math/math_module.h"

namespace {

using namespace orrery;

// Declared ahead of its definition because the record below takes the class as a template
// argument, while the class's ClassDescriptor returns the address of the record.
class Payload;
ClassRecord g_payloadClass{
    nullptr, ObjectFactory_ForClass<Payload>, "Payload", "", "", 60, 0, 12, 1, {}, {}, nullptr, 0};

class Payload : public BaseComponent {
public:
    explicit Payload(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_payloadClass; }
    int32_t values[4] = {1, 2, 3, 4};
    int32_t target = 0;
};

// The order here is the stream's layout: base state, the four values, then the reference. The
// calls pass no field names, so PayloadRead has to take the parts back in the same order, and a
// new field must go into both at the same place.
void PayloadWrite(EngineObject* o, BinaryStreamWriter* w) {
    auto* p = static_cast<Payload*>(o);
    BaseComponent_BinaryWriteTransfer(p, w);
    BinaryStreamWriter_WriteInt32x4(w, p->values);
    BinaryStreamWriter_WriteObjectRef(&p->target, w);
}
void PayloadRead(EngineObject* o, BinaryStreamReader* r) {
    auto* p = static_cast<Payload*>(o);
    BaseComponent_BinaryReadTransfer(p, r);
    BinaryStreamReader_ReadInt32x4(r, p->values);
    BinaryStreamReader_ReadObjectRef(&p->target, r);
}
// Only the reference needs rewriting after a clone. The four values mean the same in the copy as
// in the source, so they are left alone.
void PayloadRemap(EngineObject* o, RemapContext* c) {
    RemapContext_RemapObjectRef(&static_cast<Payload*>(o)->target, c);
}
const CloneTransferEntries kPayloadEntries{PayloadWrite, PayloadRead, PayloadRemap};

struct World {
    // Declared first, so it exists before the constructor body fills in entriesFor, and it is
    // destroyed last, after the destructor body and both vectors.
    ScopedHooks<CloneTransferHooks> transfer{g_cloneTransferHooks, CloneTransferHooks{}};
    // The tables and class records are set up before the first Make, which calls the record's
    // factory and then registers the object.
    explicit World(int64_t entities) {
        IdentityTables_Init();
        TagListTable_Create();
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        GameEntity_Class()->factory = ObjectFactory_ForClass<GameEntity>;
        TransformComponent_Class()->classIndex = 5;
        TransformComponent_Class()->descendantCount = 1;
        TransformComponent_Class()->factory = ObjectFactory_ForClass<TransformComponent>;
        const_cast<ClassRecord*>(RootClassDescriptor_Get())->descendantCount = 16;
        Math_Install();
        // Payload is the one class given transfer entries; for entities and transforms the hook
        // answers null.
        transfer.Edit().entriesFor = [](const ClassRecord* r) -> const CloneTransferEntries* {
            return r == &g_payloadClass ? &kPayloadEntries : nullptr;
        };
        for (int64_t i = 0; i < entities; ++i) {
            auto* e = static_cast<GameEntity*>(Make(GameEntity_Class()));
            auto* t = static_cast<TransformComponent*>(Make(TransformComponent_Class()));
            GameEntity_AddComponent(e, t);
            // Builds a tree with up to ten children per entity: entities 1 to 10 hang under entity
            // 0, 11 to 20 under entity 1. The parent index is always below i, so roots already
            // holds the parent. Entity 0 stays without one and is the root of the whole tree.
            if (i > 0)
                TransformComponent_SetParent(
                    t, GameEntity_TransformComponent(roots[static_cast<size_t>((i - 1) / 10)]));
            for (int k = 0; k < 2; ++k) {
                auto* p = static_cast<Payload*>(Make(&g_payloadClass));
                // Payloads of entity 0 keep a target of 0, as payloads is still empty when the
                // first is made. Later ones name the first payload, which sits on the root entity,
                // so their references stay inside the cloned tree.
                p->target = i > 0 ? payloads[0]->instanceId : 0;
                GameEntity_AddComponent(e, p);
                payloads.push_back(p);
            }
            roots.push_back(e);
        }
    }
    ~World() { Math_Uninstall(); }
    // Objects of the world are all made here, so each one is registered before the constructor
    // reads its instanceId or links it to another.
    EngineObject* Make(const ClassRecord* record) {
        EngineObject* o = record->factory(58, 0);
        Object_RegisterNewInstance(o);
        return o;
    }
    std::vector<GameEntity*> roots;  // every entity, in creation order
    std::vector<Payload*> payloads;
};

// Clones are looked up by id just before they are destroyed, not held by pointer. One that no
// longer resolves, for example because it went with its entity, is skipped.
void DestroyClones(const ClonePairs& pairs) {
    for (const ClonePair& pair : pairs.pairs) {
        int32_t id = pair.clone;
        if (EngineObject* o = ResolveInstanceId(&id)) Object_Destroy(o);
    }
}

void BM_ObjectGraph_Clone(benchmark::State& state) {
    World world(state.range(0));
    for (auto _ : state) {
        ClonePairs pairs;
        ClonePairs_Init(&pairs, 0);
        // Entity 0 is the ancestor of all the others, so cloning it copies state.range(0)
        // entities, which is the count reported as items.
        benchmark::DoNotOptimize(ObjectGraph_CopyAndRemap(world.roots[0], nullptr, &pairs));
        // Destroying the clones is kept out of the timing, but has to happen in each iteration so
        // that copies do not pile up and change what later iterations measure.
        state.PauseTiming();
        DestroyClones(pairs);
        ClonePairs_Destroy(&pairs);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each payload is written to memory and read back into itself, so no object is created and no
// reference remapped. Two payloads per entity pass through, while the items reported are entities.
void BM_BinaryStream_Clone(benchmark::State& state) {
    World world(state.range(0));
    MemoryBlockStore store(kMemoryLabelTemp);
    for (auto _ : state) {
        for (Payload* p : world.payloads) {
            {
                // The inner scope ends the writer and the sink before a source is opened on the
                // same store. Finish must come after the last write and before that read.
                MemoryBlockStoreSink sink(store);
                BinaryStreamWriter writer;
                BinaryStreamWriter_Open(&writer, &sink, kCloneWriteFlags);
                PayloadWrite(p, &writer);
                sink.Finish(writer.cache);
            }
            MemoryBlockStoreSource source(store);
            BinaryStreamReader reader;
            BinaryStreamReader_Open(&reader, &source, kCloneReadFlags);
            PayloadRead(p, &reader);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ObjectGraph_Clone)->ArgName("entities")->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(BM_BinaryStream_Clone)->ArgName("entities")->Arg(1)->Arg(100)->Arg(10000);

}  // namespace

// Untrusted query records across the boundary: random filter bytes, segment
// ends and out records reach the segment query and the 36-byte write-back.
// Whatever the bytes, the query answers an empty or sane hit list, the
// caller's filter is left as it was, and nothing is written outside the
// buffer the record describes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bindings/physics2d/cast_queries_2d_script.h"
#include "physics2d/cast_queries_2d.h"
#include "objects/entities/game_entity.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/shape_component_2d.h"
#include "scripting/managed_arrays.h"
#include "scripting/runtime/script_runtime.h"

using namespace orrery;

namespace {

using LineAll = void (*)(const uint32_t*, const b2Vec2*, const b2Vec2*, const QueryFilter2D*,
                         ScriptOutArray*);

struct Fixture {
    Fixture() {
        Physics2D_Install();
        PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, 0.0f});
        for (int i = 0; i < 4; ++i) {
            b2BodyDef def;
            def.position = {2.0f * static_cast<float>(i), 0.0f};
            b2Body* body = PhysicsWorld2D_AddBody(world, def, nullptr);
            entities.push_back(std::make_unique<GameEntity>(1));
            entities.back()->layer = i;
            PhysicsWorld2D_AttachEntity(manager, entities.back().get(), world->handle);
            colliders.push_back(std::make_unique<ShapeComponent2D>(1));
            colliders.back()->owner = entities.back().get();
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.isSensor = i == 3;
            PhysicsWorld2D_AddFixture(world, colliders.back().get(), body, fixture);
        }
        for (const BindingEntry& entry : CastQueries2DScript_Bindings()) {
            ScriptRuntimeApi_RegisterInternalCall(entry.name, entry.function);
        }
    }
    StandInRuntime runtime;
    PhysicsWorld2D* world = nullptr;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<ShapeComponent2D>> colliders;
};

template <class T>
T Take(const uint8_t*& data, size_t& size) {
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);  // b2Vec2's constructor leaves it unset
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    if (n == 0) return value;  // an empty input may come without data
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture();
    // The runtime lives for the whole run: the stores it recorded for the
    // last input are of no use to this one, and would only pile up.
    fixture->runtime.ClearBarrierLog();
    // What the last input made (the errors it raised among them) is garbage now.
    fixture->runtime.Collect();
    const QueryFilter2D filter = Take<QueryFilter2D>(data, size);
    const b2Vec2 start = Take<b2Vec2>(data, size);
    const b2Vec2 end = Take<b2Vec2>(data, size);
    const uint8_t shape = Take<uint8_t>(data, size);
    const int32_t length = Take<int32_t>(data, size);
    const int32_t status = Take<int32_t>(data, size);

    // The record's data is null or a buffer of exactly the length it claims
    // (a short one, so huge lengths come with null data), guarded by a tail
    // that must stay untouched.
    const bool withData = (shape & 1) != 0 && length >= 0 && length <= 64;
    const size_t elements = withData ? static_cast<size_t>(length) : 0;
    // The buffer is one of the script's arrays, as the runtime's record names.
    const StandInRuntime::ScopedElements<uint8_t> managed(fixture->runtime, (elements + 1) * sizeof(CastHit2D));
    const std::span<uint8_t> buffer(managed.data(), (elements + 1) * sizeof(CastHit2D));
    std::fill(buffer.begin(), buffer.end(), uint8_t{0xA5});
    ScriptOutArray record{withData ? buffer.data() : nullptr, length, status};
    const uint32_t handle = (shape & 2) != 0 ? fixture->world->handle : fixture->world->handle + 77;

    const QueryFilter2D before = filter;
    auto result =
        fixture->runtime.CallInternal<void>("Query2D_LineAll", &handle, &start, &end, &filter, &record);
    if (std::memcmp(&before, &filter, sizeof filter) != 0) std::abort();
    for (size_t i = elements * sizeof(CastHit2D); i < buffer.size(); ++i) {
        if (buffer[i] != 0xA5) std::abort();
    }
    if (length < 0) {
        // Refused: raised, and the record left as it came.
        if (result.exception == nullptr || record.length != length || record.status != status) std::abort();
        return 0;
    }
    if (result.exception != nullptr || record.length < 0 || record.length > 4) std::abort();
    // A status the caller passed in stays when the hits fit its buffer, so only
    // a record whose data was replaced holds a blob of ours.
    const bool replaced = record.data != (withData ? buffer.data() : nullptr);
    if (replaced && record.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(record.data));
    return 0;
}

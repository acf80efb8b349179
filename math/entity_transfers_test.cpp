// The entity's and the transform's stored forms through the round-trip
// suite: every field read back, the same bytes written again, cuts failing.
#include "math/entity_transfers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "math/transform_test_support.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 311;

// A string literal cannot be a template argument, so the suite is given these named constants.
const char* const kEntityTypeName = "GameEntity";
const char* const kTransformTypeName = "Transform";

struct EntityRoundTrip
    : testing::OneTransferMembers<GameEntity, kEntityTypeName,
                         decltype([](auto& o, auto& t) { GameEntity_Transfer(o, t); })> {
    static Object* Create() { return new GameEntity(kLabel); }
    static void Destroy(Object* e) { delete e; }
    static void Fill(Object& e) {
        // Layer 9 lies within 0..31 and so survives the reader's range check. The tag's two bytes
        // differ and are both non-zero, so a swapped or cut value would show.
        e.SetName("lantern");
        e.layer = 9;
        e.tag = 0x0301;
        GameEntity_StoreActiveFlag(&e, false);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        // Compared as text, because each entity's name points into its own buffer.
        EXPECT_EQ(std::string(a.name), std::string(b.name));
        testing::ExpectSameMembers(a, b, &Object::layer, &Object::tag, &Object::activeSelf);
    }
    // The active flag ends the stream.
    static constexpr size_t kTrailingPadding = 3;
};

// Each transform is bound to a one-node tree of its own.
struct TransformRoundTrip
    : testing::OneTransferMembers<TransformComponent, kTransformTypeName,
                         decltype([](auto& o, auto& t) { TransformComponent_Transfer(o, t); })> {
    static std::map<const Object*, std::unique_ptr<testing::SingleNodeTree>>& Trees() {
        // Keyed by the component's address, since Create and Destroy pass nothing else along. The
        // trees sit on the heap, so a bound handle stays valid while the map grows.
        static std::map<const Object*, std::unique_ptr<testing::SingleNodeTree>> trees;
        return trees;
    }
    static void Remap(Object* o, RemapContext* c) {
        RemapTransfer_Run<TransformComponent, &TransformComponent_Transfer<RemapTransfer>>(o, c);
    }
    static Object* Create() {
        auto* transform = new TransformComponent(kLabel);
        auto& tree = Trees()[transform] = std::make_unique<testing::SingleNodeTree>();
        tree->tree.nodeCount = 1;
        TransformComponent_BindNode(transform, TransformHandle{&tree->tree, 0});
        return transform;
    }
    static void Destroy(Object* transform) {
        // Unbinds first, because erasing the entry frees the tree that the handle points to.
        TransformComponent_BindNode(transform, TransformHandle{nullptr, 0});
        Trees().erase(transform);
        delete transform;
    }
    static void Fill(Object& transform) {
        // Written straight into the node, past the setters. The rotation has unit length (4 x 0.25
        // = 1), and the fourth components of position and scale are 0, as the reader sets them.
        Trees()[&transform]->local = {{1, -2, 3, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, -1, 0}};
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        const LocalTransform& x = Trees()[&a]->local;
        const LocalTransform& y = Trees()[&b]->local;
        // Twelve bytes cover x, y and z, the stored part of position and scale; the rotation is
        // compared in all 16. The comparison is bitwise, so rounding anywhere on the way would
        // fail.
        EXPECT_EQ(std::memcmp(&x.position, &y.position, 12), 0);
        EXPECT_EQ(std::memcmp(&x.rotation, &y.rotation, 16), 0);
        EXPECT_EQ(std::memcmp(&x.scale, &y.scale, 12), 0);
    }
    static constexpr size_t kTrailingPadding = 0;
};

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// Instantiated inside orrery::testing so that the suite's registered names are found. The leading
// :: on ::testing::Types is needed because this namespace hides gtest's own.
INSTANTIATE_TYPED_TEST_SUITE_P(GameEntity, TransferRoundTrip, ::testing::Types<orrery::EntityRoundTrip>);
INSTANTIATE_TYPED_TEST_SUITE_P(TransformComponent, TransferRoundTrip, ::testing::Types<orrery::TransformRoundTrip>);
}  // namespace orrery::testing

// The float curve entry points as scripts call them on a started library:
// curves created from key views, keys added, moved, removed and read back,
// wrap modes in the scripts' numbering and the content hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "library/script_call_test_support.h"
#include "objects/float_curve.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// The view is 16 bytes on a 64-bit platform: a pointer, a signed count and one spare word that
// fills what would otherwise be padding.
struct KeyView {
    const FloatCurveKey* keys;
    int32_t count;
    uint32_t unused;
};

// Copying the bytes gives the exact bit pattern without breaking aliasing rules. The weight and
// hash checks need it because a float comparison would treat 0.0 and -0.0 as equal.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The fixture owns one curve at a time. References into curve->keys end with the next Create,
// which destroys the old curve first.
class FloatCurveCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        // The curve has to go while the library still runs, so this comes before the base
        // TearDown. A test that made no curve passes null, which Destroy accepts.
        Call<void>("FloatCurve_Destroy", curve);
        ScriptCallTest::TearDown();
    }
    FloatCurve* Create(std::initializer_list<FloatCurveKey> keys) {
        // The view points into the initializer list, whose storage ends with the caller's
        // statement, so the curve must hold its own copy of the keys.
        const KeyView view{keys.begin(), static_cast<int32_t>(keys.size()), 0};
        Call<void>("FloatCurve_Destroy", curve);
        curve = Call<FloatCurve*>("FloatCurve_Create", &view);
        return curve;
    }
    // Slopes of 0 and weights of 0.5 differ from what smoothing and AddKeyAt produce, so the tests
    // can tell a rewritten key from an untouched one.
    static FloatCurveKey Key(float time, float value) { return {time, value, 0, 0, 0, 0.5f, 0.5f}; }
    FloatCurve* curve = nullptr;
};

TEST_F(FloatCurveCallsTest, ANewCurveHoldsItsSortedKeysWithDefaultModesAndInvalidCaches) {
    Create({Key(2, 20), Key(0, 0), Key(1, 10)});
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(Call<int32_t>("FloatCurve_GetKeyCount", curve), 3);
    EXPECT_EQ(curve->keys.data[0].time, 0.0f);
    EXPECT_EQ(curve->keys.data[2].time, 2.0f);
    EXPECT_EQ(curve->keys.label, kFloatCurveKeyLabel);
    EXPECT_EQ(curve->modes[0], 2u);
    EXPECT_EQ(curve->modes[1], 2u);
    EXPECT_EQ(curve->modes[2], 4u);
    for (const CurveCacheRecord& cache : curve->cache) EXPECT_EQ(cache.second, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Call<float>("FloatCurve_Evaluate", curve, 1.0f), 10.0f);

    // Negative and huge counts and null keys are no keys; NaN times are data.
    const FloatCurveKey nanKey = Key(std::nanf(""), 1);
    // The last view claims INT32_MAX keys but points to one, so trusting its count would read far
    // past nanKey. The first view finds three keys in the curve, which shows that such input
    // replaces them with none.
    for (const KeyView& view : {KeyView{&nanKey, -1, 0}, KeyView{nullptr, 4, 0}, KeyView{&nanKey, INT32_MAX, 0}}) {
        Call<void>("FloatCurve_SetKeys", curve, &view);
        EXPECT_EQ(Call<int32_t>("FloatCurve_GetKeyCount", curve), 0);
    }
    const KeyView nanView{&nanKey, 1, 0};
    Call<void>("FloatCurve_SetKeys", curve, &nanView);
    EXPECT_EQ(Call<int32_t>("FloatCurve_GetKeyCount", curve), 1);

    // A NaN time among others: the sort and the search stay inside the keys
    // and a time between them answers one of their values.
    const float inf = std::numeric_limits<float>::infinity();
    // The four values are all different, so an evaluated result shows which key it came from.
    const FloatCurveKey mixed[] = {Key(2, 3), Key(std::nanf(""), 5), Key(0, 1), Key(std::nanf(""), 7)};
    const KeyView mixedView{mixed, 4, 0};
    FloatCurve* withNan = Call<FloatCurve*>("FloatCurve_Create", &mixedView);
    ASSERT_NE(withNan, nullptr);
    EXPECT_EQ(Call<int32_t>("FloatCurve_GetKeyCount", withNan), 4);
    // NaN equals nothing, not even another NaN, so the new key is not refused as a duplicate time.
    // It lands behind the four present keys, at index 4.
    EXPECT_EQ(Call<int32_t>("FloatCurve_AddKeyAt", withNan, std::nanf(""), 9.0f), 4);
    for (const float t : {-inf, -1.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, inf, std::nanf("")}) {
        const float value = Call<float>("FloatCurve_Evaluate", withNan, t);
        // Allowed are the five key values and anything from 1 to 3, the span between the keys at
        // times 0 and 2. A NaN result fails because every comparison with it is false.
        EXPECT_TRUE(value == 1 || value == 3 || value == 5 || value == 7 || value == 9 ||
                    (value >= 1 && value <= 3))
            << t << " gives " << value;
    }
    Call<void>("FloatCurve_Destroy", withNan);
}

TEST_F(FloatCurveCallsTest, AddingAKeyAtATimeSmoothsItAndItsNeighbours) {
    Create({Key(0, 0), Key(2, 4)});
    EXPECT_EQ(Call<int32_t>("FloatCurve_AddKeyAt", curve, 1.0f, 2.0f), 1);
    ASSERT_EQ(curve->keys.count, 3u);
    const FloatCurveKey& added = curve->keys.data[1];
    // 0x3EAAAAAB is the float nearest to one third. Comparing bits rules out a weight that is
    // merely close, and the 0.5 that Key uses.
    EXPECT_EQ(Bits(added.inWeight), 0x3EAAAAABu);
    EXPECT_EQ(Bits(added.outWeight), 0x3EAAAAABu);
    // Slope 2 everywhere: every key's tangents were smoothed to it.
    for (const FloatCurveKey& key : curve->keys) {
        // The outer keys began with slope 0. The new key at (1, 2) lies on the line from (0, 0) to
        // (2, 4), so each side gives 2 / 1 = 2.
        EXPECT_FLOAT_EQ(key.inSlope, 2.0f) << key.time;
        EXPECT_FLOAT_EQ(key.outSlope, 2.0f) << key.time;
    }
    EXPECT_EQ(Call<int32_t>("FloatCurve_AddKeyAt", curve, 1.0f, 9.0f), -1) << "a key of that time is there";

    Create({});
    EXPECT_EQ(Call<int32_t>("FloatCurve_AddKeyAt", curve, 5.0f, 1.0f), 0);
    // A lone key has no neighbour to take a slope from, so its tangent is flat.
    EXPECT_EQ(curve->keys.data[0].inSlope, 0.0f);

    const FloatCurveKey later = Key(7, 3);
    EXPECT_EQ(Call<int32_t>("FloatCurve_AddKey", curve, &later), 1);
    const FloatCurveKey earlier = Key(-1, 3);
    // Moving the key from time 7 to -1 sorts it in front of the key at 5. The call returns the new
    // index 0, and the old index 1 now names the other key.
    EXPECT_EQ(Call<int32_t>("FloatCurve_MoveKey", curve, int32_t{1}, &earlier), 0);
    EXPECT_EQ(curve->keys.data[0].time, -1.0f);
    EXPECT_EQ(curve->keys.data[1].time, 5.0f);
}

TEST_F(FloatCurveCallsTest, IndexChecksRaiseAfterTheFallbackAndChangeNothing) {
    Create({Key(0, 0), Key(1, 1)});
    // With two keys, 2 is the first index past the end; -1 and INT32_MIN cover the negative side.
    for (int32_t index : {2, -1, INT32_MIN}) {
        // Filling out with 9s shows that GetKey writes a default key before it raises, so the
        // caller never keeps old contents.
        FloatCurveKey out = Key(9, 9);
        EXPECT_EQ(RaisedClass("FloatCurve_GetKey", curve, index, &out), "System.IndexOutOfRangeException") << index;
        EXPECT_EQ(out.time, 0.0f);
        EXPECT_EQ(out.inWeight, kCurveKeyDefaultWeight);
        EXPECT_EQ(RaisedClass("FloatCurve_RemoveKey", curve, index), "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass("FloatCurve_SmoothTangents", curve, index, 0.0f), "System.IndexOutOfRangeException");
        const FloatCurveKey key = Key(5, 5);
        EXPECT_EQ(RaisedClass<int32_t>("FloatCurve_MoveKey", curve, index, &key), "System.IndexOutOfRangeException");
        EXPECT_EQ(curve->keys.count, 2u);
    }
    FloatCurveKey out{};
    Call<void>("FloatCurve_GetKey", curve, int32_t{1}, &out);
    EXPECT_EQ(out.value, 1.0f);
    Call<void>("FloatCurve_RemoveKey", curve, int32_t{0});
    ASSERT_EQ(curve->keys.count, 1u);
    EXPECT_EQ(curve->keys.data[0].time, 1.0f);
    Call<void>("FloatCurve_ClearKeys", curve);
    EXPECT_EQ(Call<int32_t>("FloatCurve_GetKeyCount", curve), 0);
}

TEST_F(FloatCurveCallsTest, WrapModesMapBetweenTheScriptsAndTheEnginesNumbers) {
    Create({});
    struct Case {
        int32_t script;
        uint32_t engine;
        int32_t readBack;
    };
    // Each row is the script's number, the stored number and the number read back. A script value
    // outside 0, 2, 4 and 8 is stored as 2 and reads as 8, so 1 does not come back as 1.
    const Case cases[] = {{0, 3, 0}, {2, 1, 2}, {4, 0, 4}, {8, 2, 8}, {1, 2, 8}, {16, 2, 8}, {-1, 2, 8}};
    for (const Case& c : cases) {
        Call<void>("FloatCurve_SetPreWrapMode", curve, c.script);
        Call<void>("FloatCurve_SetPostWrapMode", curve, c.script);
        EXPECT_EQ(curve->modes[0], c.engine) << c.script;
        EXPECT_EQ(curve->modes[1], c.engine) << c.script;
        EXPECT_EQ(Call<int32_t>("FloatCurve_GetPreWrapMode", curve), c.readBack) << c.script;
        EXPECT_EQ(Call<int32_t>("FloatCurve_GetPostWrapMode", curve), c.readBack) << c.script;
    }
    // A copy keeps the engine values 0, 1 and 3 and stores any other as 2.
    curve->modes[0] = 3;
    // The setters store only 0 to 3, so the 7 has to be written into the field directly.
    curve->modes[1] = 7;
    FloatCurve* copy = Call<FloatCurve*>("FloatCurve_Create", static_cast<const KeyView*>(nullptr));
    Call<void>("FloatCurve_CopyFrom", copy, curve);
    EXPECT_EQ(copy->modes[0], 3u);
    EXPECT_EQ(copy->modes[1], 2u);
    // The curves count as equal although modes[1] is 2 in one and 7 in the other, so a raw
    // difference there does not decide equality.
    EXPECT_TRUE(Call<bool>("FloatCurve_Equals", copy, curve));
    EXPECT_FALSE(Call<bool>("FloatCurve_Equals", copy, static_cast<FloatCurve*>(nullptr)));
    Call<void>("FloatCurve_Destroy", copy);
    Call<void>("FloatCurve_Destroy", static_cast<FloatCurve*>(nullptr));
}

TEST_F(FloatCurveCallsTest, HashesAndKeyCopiesOut) {
    Create({});
    EXPECT_EQ(Call<int32_t>("FloatCurve_GetHash", curve), 0);
    Create({FloatCurveKey{}});
    // One zeroed key adds seven zero words, so the hash is 17 * 23^7 reduced modulo 2^32:
    // 57882032599 - 13 * 4294967296 = 2047457751. A curve without keys gives 0, not the seed 17.
    EXPECT_EQ(static_cast<uint32_t>(Call<int32_t>("FloatCurve_GetHash", curve)), 2047457751u);
    Create({Key(0, 1), Key(1, 2)});
    uint32_t h = 17;
    // Seven words per key go in, in this order, and the unsigned arithmetic wraps. Reordering the
    // fields would change the hash.
    for (const FloatCurveKey& key : curve->keys)
        for (uint32_t word : {Bits(key.time), Bits(key.value), Bits(key.inSlope), Bits(key.outSlope),
                              static_cast<uint32_t>(key.weightedMode), Bits(key.inWeight), Bits(key.outWeight)})
            h = h * 23u + word;
    EXPECT_EQ(static_cast<uint32_t>(Call<int32_t>("FloatCurve_GetHash", curve)), h);

    FloatCurveKey copied[2] = {};
    FloatCurveKey* destination = copied;
    // The call takes the address of the destination pointer and no capacity, so the caller must
    // provide room for every key, here two.
    Call<void>("FloatCurve_CopyKeysTo", curve, &destination);
    EXPECT_EQ(copied[1].value, 2.0f);

    // The record takes the keys' storage itself (status 2), never a holder.
    ScriptOutArray out{};
    Call<void>("FloatCurve_GetKeys", curve, &out);
    EXPECT_EQ(out.length, 2);
    EXPECT_EQ(out.status, 2);
    // The pointer is the curve's own storage, so out.data is good only while that storage lasts;
    // the Create further down ends it.
    EXPECT_EQ(out.data, curve->keys.data);
    FloatCurveKey room[2] = {};
    // A record that arrives with enough room is filled in place and reports status 0, so nothing
    // is lent.
    ScriptOutArray filled{room, 2, 0};
    Call<void>("FloatCurve_GetKeys", curve, &filled);
    EXPECT_EQ(filled.status, 0);
    EXPECT_EQ(room[0].value, 1.0f);
    Create({});
    ScriptOutArray empty{room, 2, 0};
    Call<void>("FloatCurve_GetKeys", curve, &empty);
    // An empty curve reports status 4 and leaves the caller's pointer in the record.
    EXPECT_EQ(empty.status, 4);
    EXPECT_EQ(empty.data, room);
}

}  // namespace
}  // namespace orrery

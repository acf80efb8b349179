/*
 * Runs the parameter, scene property and scene transform accessors over small passes built in
 * memory, and checks values, written flags and the references themselves. A parameter call goes
 * from the reference's stamp and index through the entry table to a slot; the kind then picks the
 * value array, found through the block's relative offsets, and a write also marks the matching
 * flag. Because writes leave values and flags behind, tests build a fresh Pass wherever they need
 * clean state. Outputs are often filled with -1 beforehand, so an element the call left alone can
 * be told from one it set to 0. The last two tests swap the scene property hooks, and the
 * recording pair logs into globals that have to be cleared before each check.
 */
#include "animation/stream_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orrery {
namespace {

// Signed byte count from a header word to its array, the form the block stores: the word's own
// address plus this count is the array's address.
int64_t Distance(const void* from, const void* to) {
    return static_cast<const char*>(to) - static_cast<const char*>(from);
}

// A hand-built pass: floats [0.5, 2.0, 7.25], integers [4, 9], kind-9
// values [30, 31], their flags clear, and two parameter entries mapping to
// slots 2 / 1 (alternative slots 0 / 0) at context stamp 40.
struct Pass {
    // Wires the members to each other by address, so a Pass is built in place and not copied. The
    // relative offsets would survive a copy, since the words and arrays move together, but the
    // context, tables and output pointers would still lead to the first object.
    Pass() {
        block.header[kValueBlockFloatWord] = Distance(&block.header[kValueBlockFloatWord], floats);
        block.header[kValueBlockIntWord] = Distance(&block.header[kValueBlockIntWord], ints);
        block.header[kValueBlockKind9Word] = Distance(&block.header[kValueBlockKind9Word], kind9);
        flags.header[kWrittenFlagsFloatWord] = Distance(&flags.header[kWrittenFlagsFloatWord], floatFlags);
        flags.header[kWrittenFlagsIntWord] = Distance(&flags.header[kWrittenFlagsIntWord], intFlags);
        flags.header[kWrittenFlagsKind9Word] = Distance(&flags.header[kWrittenFlagsKind9Word], kind9Flags);
        // Index 0 maps to slot 2, away from the slots 0 and 1 that most references below are given
        // by hand. A read of 7.25 through index 0 with a different starting slot therefore proves
        // that the reference was resolved again.
        entries[0].slot = 2;
        entries[1].slot = 1;
        tables.paramEntries = entries;
        tables.paramCount = 2;
        tables.propertyBindings = properties;
        // A count of 2 makes index 2 the first one outside the table, which the property tests use
        // as their upper edge.
        tables.propertyCount = 2;
        // The stamp stays clear of 0 and 1, which mean unbound and invalid in a ParamRef.
        context.stamp = 40;
        context.output = &outputSlot;
        context.bindings = &tables;
    }

    ValueBlock block{};
    float floats[3] = {0.5f, 2.0f, 7.25f};
    int32_t ints[2] = {4, 9};
    int32_t kind9[2] = {30, 31};
    WrittenFlags flags{};
    uint8_t floatFlags[3] = {};
    uint8_t intFlags[2] = {};
    uint8_t kind9Flags[2] = {};
    StreamOutput output{&block, &flags, nullptr, 0, nullptr, nullptr, 0};
    StreamOutput* outputSlot = &output;
    ParamEntry entries[2] = {};
    ScenePropertyBinding properties[2] = {};
    BindingTables tables{};
    // The skeleton, local pose and input stay null, so the calls tested here have to get by with
    // the stamp, the output and the bindings.
    StreamContext context{};
};

TEST(StreamValuesTest, BulkFloatWritesSkipWrittenSlotsAndUnknownKinds) {
    Pass pass;
    // Each reference reads {stamp, index, slot, kind}. The first puts 1.5 in float slot 0; the
    // second is kind 11, so 2.7 is truncated to 2 in integer slot 1. Kind 9 is not written by the
    // float call. The last has stamp 0 and must not be resolved: index 0 would send its 4.0 to
    // float slot 2, which has to stay 7.25.
    ParamRef refs[] = {{40, 0, 0, 5}, {40, 1, 1, 11}, {40, 0, 0, 9}, {0, 0, 0, 5}};
    const float values[] = {1.5f, 2.7f, 3.0f, 4.0f};
    ParamRefs_SetFloats(&pass.context, refs, values, 4, true);
    EXPECT_EQ(pass.floats[0], 1.5f);
    EXPECT_EQ(pass.floats[1], 2.0f);
    EXPECT_EQ(pass.floats[2], 7.25f);
    EXPECT_EQ(pass.ints[0], 4);
    EXPECT_EQ(pass.ints[1], 2);
    const uint8_t floatFlags[] = {1, 0, 0}, intFlags[] = {0, 1};
    EXPECT_EQ(std::memcmp(pass.floatFlags, floatFlags, 3), 0);
    EXPECT_EQ(std::memcmp(pass.intFlags, intFlags, 2), 0);
    EXPECT_EQ(pass.kind9Flags[0] | pass.kind9Flags[1], 0);

    // Slot 0 was written this pass: skipWritten keeps the first value, the plain write takes the last.
    ParamRef again[] = {{40, 0, 0, 5}};
    const float later = 9.0f;
    ParamRefs_SetFloats(&pass.context, again, &later, 1, true);
    EXPECT_EQ(pass.floats[0], 1.5f);
    ParamRefs_SetFloats(&pass.context, again, &later, 1, false);
    EXPECT_EQ(pass.floats[0], 9.0f);
    // The integer variant asks the float flags too, even for an integer slot.
    pass.floatFlags[1] = 1;
    ParamRef intRef[] = {{40, 1, 1, 11}};
    const int32_t seven = 7;
    ParamRefs_SetInts(&pass.context, intRef, &seven, 1, true);
    EXPECT_EQ(pass.ints[1], 2);
}

// Covers both ways a reference gets its slot: an explicit resolve call, and the resolve a bulk
// call does itself when it meets an old stamp.
TEST(StreamValuesTest, ReferencesResolveByStampAndBulkCallsResolveAgain) {
    Pass pass;
    struct Case {
        const char* what;
        ParamRef ref;
        ParamRef resolved;
    };
    // With two entries and context stamp 40, index 1 gives slot 1 and takes stamp 40. Index 2
    // equals the count, so it fails like index -1 does: slot -1 and stamp 1, with index and kind
    // kept. Stamp 0 leaves all four words alone, even the slot of 5 that no entry gave.
    const Case cases[] = {
        {"never bound", {0, 1, 5, 5}, {0, 1, 5, 5}},
        {"in range", {7, 1, -1, 5}, {40, 1, 1, 5}},
        {"index at the count", {7, 2, 0, 5}, {1, 2, -1, 5}},
        {"no index", {7, -1, 0, 5}, {1, -1, -1, 5}},
    };
    for (const Case& c : cases) {
        // Resolving writes into the reference, so each case works on a copy. Comparing bytes is
        // exact here because ParamRef is four 32-bit words with no padding.
        ParamRef ref = c.ref;
        CachedIndex_Resolve(&ref, &pass.context);
        EXPECT_EQ(std::memcmp(&ref, &c.resolved, sizeof ref), 0) << c.what;
    }
    // Entry 0 holds slot 2 and alternative slot 0, so a result of 0 can only come from the
    // alternative field.
    ParamRef alt{7, 0, -1, 5};
    CachedIndex_ResolveAlt(&alt, &pass.context);
    EXPECT_EQ(alt.slot, 0);

    // An old stamp is resolved again in the caller's array, then read at the new slot.
    ParamRef refs[] = {{39, 0, 1, 5}, {40, 1, 1, 11}, {40, 0, 2, 8}, {40, 0, 2, 0}, {1, 5, -1, 5}};
    float out[5] = {-1, -1, -1, -1, -1};
    ParamRefs_GetFloats(&pass.context, refs, out, 5);
    EXPECT_EQ(out[0], 7.25f);
    EXPECT_EQ(refs[0].stamp, 40);
    EXPECT_EQ(refs[0].slot, 2);
    EXPECT_EQ(out[1], 9.0f);
    EXPECT_EQ(out[2], -1.0f);  // kind 8
    EXPECT_EQ(out[3], -1.0f);  // kind 0
    EXPECT_EQ(out[4], -1.0f);  // still out of range
    EXPECT_EQ(refs[4].stamp, kParamStampInvalid);

    // Both references name slot 1, so only the kind decides what is read. The kind-9 call fills
    // the first element with 31 and passes over the float reference, leaving its -1.
    ParamRef kind9[] = {{40, 1, 1, 9}, {40, 1, 1, 5}};
    int32_t values[2] = {-1, -1};
    ParamRefs_GetKind9(&pass.context, kind9, values, 2);
    EXPECT_EQ(values[0], 31);
    EXPECT_EQ(values[1], -1);
    ParamRefs_GetInts(&pass.context, kind9, values, 2);
    EXPECT_EQ(values[1], 2);  // 2.0 from the float array
    // A null reference array and a count of 0 must both return without touching anything; reaching
    // the end of the test is the check.
    ParamRefs_GetFloats(&pass.context, nullptr, out, 5);
    ParamRefs_GetFloats(&pass.context, refs, out, 0);
}

// A bulk call takes a reference as it stands only when every word says so:
// the context's stamp (never 0), an index, a slot and a kind.
TEST(StreamValuesTest, BulkCallsTakeAReferenceAsItStandsOnlyWhenEveryWordIsSet) {
    struct Case {
        const char* what;
        int32_t contextStamp;
        ParamRef ref;
        float read;  // -1: left alone
        ParamRef after;
    };
    // Index 0 resolves to slot 2, so a read of 2.0 means the given slot 1 was used and 7.25 means
    // it was looked up again. A missing slot triggers that lookup even under a matching stamp,
    // while a missing index or kind leaves the reference unread and unchanged. In the last case
    // the reference takes over the context's stamp 0 and is still read in that same call.
    const Case cases[] = {
        {"current", 40, {40, 0, 1, 5}, 2.0f, {40, 0, 1, 5}},
        {"current without index", 40, {40, -1, 1, 5}, -1.0f, {40, -1, 1, 5}},
        {"current without slot", 40, {40, 0, -1, 5}, 7.25f, {40, 0, 2, 5}},
        {"current without kind", 40, {40, 0, 1, 0}, -1.0f, {40, 0, 1, 0}},
        {"unbound at context stamp 0", 0, {0, 0, 1, 5}, -1.0f, {0, 0, 1, 5}},
        {"bound at context stamp 0", 0, {40, 0, 1, 5}, 7.25f, {0, 0, 2, 5}},
    };
    for (const Case& c : cases) {
        // A fresh pass for each case keeps the flag checks below free of marks left by the case
        // before.
        Pass pass;
        pass.context.stamp = c.contextStamp;
        ParamRef ref = c.ref;
        float out = -1.0f;
        ParamRefs_GetFloats(&pass.context, &ref, &out, 1);
        EXPECT_EQ(out, c.read) << c.what;
        EXPECT_EQ(std::memcmp(&ref, &c.after, sizeof ref), 0) << c.what;

        // The read may have changed the reference, so the write starts again from the case's own
        // words. In the last case the read leaves stamp 0, which counts as unbound, and the write
        // would then be skipped.
        ref = c.ref;
        const float value = 5.5f;
        ParamRefs_SetFloats(&pass.context, &ref, &value, 1, false);
        // A write lands where the read came from, or nowhere.
        const int32_t written = c.read == -1.0f ? -1 : c.after.slot;
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(pass.floatFlags[slot], slot == written ? 1 : 0) << c.what << " slot " << slot;
    }
}

// Current references in runs of four and a remainder, with every kind class
// and kinds whose low five bits name a float-backed kind (37, 42), over
// blocks baked with and without each array.
TEST(StreamValuesTest, BulkCallsGoByKindOverWhateverArraysTheBlockHas) {
    // Ten references make two runs of four and a remainder of two. Most carry index 0 with a slot
    // other than 2, so resolving them again would change their slots and fail the byte comparison
    // further down.
    const ParamRef refs[] = {{40, 0, 2, 5},  {40, 0, 1, 11}, {40, 0, 0, 6},  {40, 0, 1, 9}, {40, 0, 1, 7},
                             {40, 0, 0, 8},  {40, 0, 1, 37}, {40, 0, 0, 10}, {40, 0, 0, 42}, {40, 0, 1, -1}};
    constexpr int32_t kCount = 10;
    struct Case {
        const char* what;
        int headerWord;     // of the value block, or 100 + a word of the written flags; -1: every array
        float reads[kCount];  // ParamRefs_GetFloats; -1: left alone
        int32_t kind9Read;    // ParamRefs_GetKind9 of the kind-9 reference
        float floatsAfter[3];  // after ParamRefs_SetFloats of 20 + i
        int32_t intsAfter[2];
        uint8_t floatFlagsAfter[3];
        uint8_t intFlagAfter;  // of slot 1
    };
    // The first row traces as follows. Writing 20 + i puts 20 in float slot 2, 21 in integer slot
    // 1, 22 in float slot 0 and 24 in float slot 1; reference 7 then overwrites slot 0 with 27.
    // Kinds 37 and 42 must not be cut to their low five bits, 5 and 10, or slot 1 would end at 26
    // and slot 0 at 28. Without a value array neither the value nor its flag changes; without a
    // flag array the value is still written.
    const Case cases[] = {
        {"every array", -1, {7.25f, 9, 0.5f, -1, 2.0f, -1, -1, 0.5f, -1, -1}, 31, {27, 24, 20}, {4, 21}, {1, 1, 1}, 1},
        {"no floats", kValueBlockFloatWord, {-1, 9, -1, -1, -1, -1, -1, -1, -1, -1}, 31, {0.5f, 2.0f, 7.25f}, {4, 21},
         {0, 0, 0}, 1},
        {"no integers", kValueBlockIntWord, {7.25f, -1, 0.5f, -1, 2.0f, -1, -1, 0.5f, -1, -1}, 31, {27, 24, 20}, {4, 9},
         {1, 1, 1}, 0},
        {"no kind-9 values", kValueBlockKind9Word, {7.25f, 9, 0.5f, -1, 2.0f, -1, -1, 0.5f, -1, -1}, -1, {27, 24, 20},
         {4, 21}, {1, 1, 1}, 1},
        {"no float flags", 100 + kWrittenFlagsFloatWord, {7.25f, 9, 0.5f, -1, 2.0f, -1, -1, 0.5f, -1, -1}, 31,
         {27, 24, 20}, {4, 21}, {0, 0, 0}, 1},
        {"no integer flags", 100 + kWrittenFlagsIntWord, {7.25f, 9, 0.5f, -1, 2.0f, -1, -1, 0.5f, -1, -1}, 31,
         {27, 24, 20}, {4, 21}, {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        Pass pass;
        // A zero offset marks an array as absent, so clearing one header word removes that array
        // from the pass while its storage stays there to be compared.
        if (c.headerWord >= 100) pass.flags.header[c.headerWord - 100] = 0;
        else if (c.headerWord >= 0) pass.block.header[c.headerWord] = 0;
        ParamRef inOut[kCount];
        std::memcpy(inOut, refs, sizeof refs);
        float out[kCount];
        std::fill(out, out + kCount, -1.0f);
        ParamRefs_GetFloats(&pass.context, inOut, out, kCount);
        for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(out[i], c.reads[i]) << c.what << " reference " << i;
        int32_t kind9Out[kCount];
        std::fill(kind9Out, kind9Out + kCount, -1);
        ParamRefs_GetKind9(&pass.context, inOut, kind9Out, kCount);
        for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(kind9Out[i], i == 3 ? c.kind9Read : -1) << c.what << " " << i;
        // The float and kind-9 reads have both run over this array by now, so the check covers the
        // two of them.
        EXPECT_EQ(std::memcmp(inOut, refs, sizeof refs), 0) << c.what << ": current references stay as they are";

        float values[kCount];
        // A different value for each reference shows in the final arrays which write landed last
        // in a shared slot.
        for (int32_t i = 0; i < kCount; ++i) values[i] = 20.0f + static_cast<float>(i);
        ParamRefs_SetFloats(&pass.context, inOut, values, kCount, false);
        for (int32_t slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(pass.floats[slot], c.floatsAfter[slot]) << c.what << " float slot " << slot;
            EXPECT_EQ(pass.floatFlags[slot], c.floatFlagsAfter[slot]) << c.what << " float flag " << slot;
        }
        EXPECT_EQ(pass.ints[0], c.intsAfter[0]) << c.what;
        EXPECT_EQ(pass.ints[1], c.intsAfter[1]) << c.what;
        EXPECT_EQ(pass.intFlags[1], c.intFlagAfter) << c.what;
        EXPECT_EQ(pass.kind9[1], 31) << c.what << ": the float variant leaves kind 9 alone";
    }
}

TEST(StreamValuesTest, SingleValuesUseTheSlotAsItStands) {
    Pass pass;
    // The slots differ from what the indices would resolve to: intRef has index 1 but slot 0, and
    // tenRef index 0 but slot 1. The single-value calls must follow the slot and leave the index
    // alone.
    const ParamRef floatRef{40, 0, 2, 5}, intRef{40, 1, 0, 11}, tenRef{40, 0, 1, 10}, nineRef{40, 1, 1, 9};
    EXPECT_EQ(ParamRef_GetFloat(&floatRef, &pass.context), 7.25f);
    ParamRef_SetBool(&floatRef, &pass.context, true);
    EXPECT_EQ(pass.floats[2], kParamTrueValue);
    EXPECT_TRUE(ParamRef_WasWritten(&floatRef, &pass.context));
    // NaN compares unequal to zero, so it reads as true; a test for greater than zero would give
    // false here.
    pass.floats[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(ParamRef_GetBool(&floatRef, &pass.context));
    ParamRef_SetInt(&intRef, &pass.context, 12);
    EXPECT_EQ(pass.ints[0], 12);
    EXPECT_EQ(pass.intFlags[0], 1);
    EXPECT_EQ(ParamRef_GetInt(&intRef, &pass.context), 12);
    ParamRef_SetInt(&tenRef, &pass.context, -3);
    // Kind 10 is held in the float array, so the integer -3 is converted and stored as -3.0.
    EXPECT_EQ(pass.floats[1], -3.0f);
    EXPECT_EQ(ParamRef_GetInt(&nineRef, &pass.context), 9);  // kind 9 reads the integer array
    int32_t v = -1;
    ParamRef_GetKind9(&nineRef, &pass.context, &v);
    EXPECT_EQ(v, 31);
    // A reference of another kind sets the output to 0, unlike the bulk call, which leaves such an
    // element as it was.
    ParamRef_GetKind9(&floatRef, &pass.context, &v);
    EXPECT_EQ(v, 0);
    ParamRef_SetKind9(&nineRef, &pass.context, 77);
    EXPECT_EQ(pass.kind9[1], 77);
    EXPECT_EQ(pass.kind9Flags[1], 1);

    // An invalid slot reads 0 / false and writes nothing.
    Pass clean;
    // One invalid reference for each of the kinds 5, 11, 9 and 10, since the kind selects the
    // array and a slot of -1 would reach in front of whichever one is chosen.
    const ParamRef invalid[] = {{1, 0, -1, 5}, {1, 0, -1, 11}, {1, 0, -1, 9}, {1, 0, -1, 10}};
    for (const ParamRef& r : invalid) {
        EXPECT_EQ(ParamRef_GetFloat(&r, &clean.context), 0.0f);
        EXPECT_FALSE(ParamRef_GetBool(&r, &clean.context));
        EXPECT_EQ(ParamRef_GetInt(&r, &clean.context), 0);
        EXPECT_FALSE(ParamRef_WasWritten(&r, &clean.context));
        v = -1;
        ParamRef_GetKind9(&r, &clean.context, &v);
        EXPECT_EQ(v, 0);
        ParamRef_SetFloat(&r, &clean.context, 5.0f);
        ParamRef_SetBool(&r, &clean.context, true);
        ParamRef_SetInt(&r, &clean.context, 5);
        ParamRef_SetKind9(&r, &clean.context, 5);
    }
    Pass untouched;
    EXPECT_EQ(std::memcmp(clean.floats, untouched.floats, sizeof clean.floats), 0);
    EXPECT_EQ(std::memcmp(clean.ints, untouched.ints, sizeof clean.ints), 0);
    EXPECT_EQ(std::memcmp(clean.kind9, untouched.kind9, sizeof clean.kind9), 0);
    EXPECT_EQ(clean.floatFlags[0] | clean.intFlags[0] | clean.kind9Flags[0], 0);
}

TEST(StreamValuesTest, FloatToIntegerConversionsGiveTheX86Result) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32_t expected;
    };
    // Values in range are cut toward zero, so -2.9 gives -2. NaN, the infinities and 3e9 do not
    // fit, and a plain C++ cast of them is undefined, so the conversion has to produce INT32_MIN
    // itself. The last two cases sit on the edges: -2147483648 fits exactly, and 2147483520 is the
    // largest float below 2^31.
    const Case cases[] = {{2.9f, 2},        {-2.9f, -2},          {nan, INT32_MIN},         {inf, INT32_MIN},
                          {-inf, INT32_MIN}, {3e9f, INT32_MIN},    {-2147483648.0f, INT32_MIN},
                          {2147483520.0f, 2147483520}};
    for (const Case& c : cases) {
        Pass pass;
        pass.floats[0] = c.value;
        // The same stored value is read along three paths, single parameter, bulk parameter and
        // scene property, which must agree on every case.
        const ParamRef ten{40, 0, 0, 10};
        EXPECT_EQ(ParamRef_GetInt(&ten, &pass.context), c.expected) << c.value;
        ParamRef refs[] = {{40, 0, 0, 5}};
        int32_t out = 0;
        ParamRefs_GetInts(&pass.context, refs, &out, 1);
        EXPECT_EQ(out, c.expected) << c.value;
        pass.properties[1] = {};
        // Being bound only needs a non-null key, so the address of the pass serves as one.
        pass.properties[1].boundKey = &pass;
        pass.properties[1].floatValue = c.value;
        const SceneRef prop{1, {}, 1};
        EXPECT_EQ(SceneProperty_GetInt(&prop, &pass.context), c.expected) << c.value;
    }
}

TEST(StreamValuesTest, ScenePropertiesReadBoundEntriesInsideTheTable) {
    Pass pass;
    int key = 0;
    pass.properties[0].boundKey = &key;
    pass.properties[0].floatValue = 2.5f;
    pass.properties[0].intValue = 6;
    pass.properties[1].floatValue = 4.0f;  // not bound
    // Bound and resolved are separate states: a key alone makes the first entry bound, and a
    // single non-zero target word makes the second resolved without a key.
    pass.properties[1].targetB = 3;
    // Index 2 equals the count, and -1 turns into a very large number in the unsigned comparison,
    // so the one check turns both away.
    const SceneRef first{1, {}, 0}, second{1, {}, 1}, outside{1, {}, 2}, negative{1, {}, -1};
    EXPECT_TRUE(SceneProperty_IsBound(&first, &pass.context));
    EXPECT_FALSE(SceneProperty_IsBound(&second, &pass.context));
    EXPECT_FALSE(SceneProperty_IsResolved(&first, &pass.context));
    EXPECT_TRUE(SceneProperty_IsResolved(&second, &pass.context));
    EXPECT_EQ(SceneProperty_GetFloat(&first, &pass.context), 2.5f);
    EXPECT_EQ(SceneProperty_GetIntRaw(&first, &pass.context), 6);
    EXPECT_TRUE(SceneProperty_GetBool(&first, &pass.context));
    for (const SceneRef* r : {&outside, &negative}) {
        EXPECT_FALSE(SceneProperty_IsBound(r, &pass.context));
        EXPECT_FALSE(SceneProperty_IsResolved(r, &pass.context));
        EXPECT_EQ(SceneProperty_GetFloat(r, &pass.context), 0.0f);
        EXPECT_EQ(SceneProperty_GetInt(r, &pass.context), 0);
        EXPECT_EQ(SceneProperty_GetIntRaw(r, &pass.context), 0);
        EXPECT_FALSE(SceneProperty_GetBool(r, &pass.context));
    }

    // The bulk calls skip an element where the single reads return 0. The fifth reference points
    // at the bound entry but has its enabled byte clear, so it is skipped as well, and the sixth
    // shows that the loop carries on after the skipped ones.
    const SceneRef refs[] = {first, second, outside, negative, {0, {}, 0}, first};
    float floats[6] = {-1, -1, -1, -1, -1, -1};
    SceneProperties_GetFloats(&pass.context, refs, floats, 6);
    const float expected[] = {2.5f, -1, -1, -1, -1, 2.5f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(floats[i], expected[i]) << i;
    int32_t ints[6] = {-1, -1, -1, -1, -1, -1};
    SceneProperties_GetIntsRaw(&pass.context, refs, ints, 6);
    EXPECT_EQ(ints[0], 6);
    EXPECT_EQ(ints[1], -1);
    SceneProperties_GetInts(&pass.context, refs, ints, 6);
    // This element held 6 from the raw call, which reads intValue; the converting call replaces it
    // with 2, cut from the float 2.5.
    EXPECT_EQ(ints[5], 2);
    SceneProperties_GetFloats(&pass.context, nullptr, floats, 6);
}

TEST(StreamValuesTest, SceneTransformsReadBoundNodesOfTheirHierarchy) {
    Pass pass;
    TransformTree* tree = TransformTree_Create(2, 1);
    tree->parentIndices[1] = 0;
    // The root sits at (1, 2, 3) and the child one unit above it, so the child's world position is
    // (1, 3, 3). The child's rotation has length 2 to show that local reads normalise it.
    tree->localTransforms[0].position = {1, 2, 3, 0};
    tree->localTransforms[1].position = {0, 1, 0, 0};
    tree->localTransforms[1].rotation = {0, 0, 0, 2};
    tree->localTransforms[1].scale = {2, 3, 4, 0};
    int node = 0;
    // One usable binding, one with a null node, and one whose index 5 lies past the two nodes of
    // the tree. The tables only point at this array and the tree, so both have to outlive the
    // reads.
    const SceneTransformBinding bindings[] = {{&node, tree, 1}, {nullptr, tree, 0}, {&node, tree, 5}};
    pass.tables.transformBindings = bindings;
    pass.tables.transformCount = 3;

    const SceneRef child{1, {}, 0};
    EXPECT_TRUE(SceneTransform_IsBound(&child, &pass.context));
    Vector3f p{}, s{};
    Quaternionf q{};
    SceneTransform_GetLocalTRS(&child, &pass.context, &p, &q, &s);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(q.w, 1.0f);  // normalised
    EXPECT_EQ(s.z, 4.0f);
    SceneTransform_GetWorldPosition(&child, &pass.context, &p);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    SceneTransform_GetWorldPositionRotation(&child, &pass.context, &p, &q);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    SceneTransform_GetWorldRotation(&child, &pass.context, &q);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    float m[16] = {};
    SceneTransform_GetWorldMatrix(&child, &pass.context, m);
    Matrix4x4f expected;
    TransformTree_WorldMatrix({tree, 1}, &expected);
    EXPECT_EQ(std::memcmp(m, expected.m, sizeof m), 0);

    // Unbound, past the table, past the hierarchy, negative: zeros, the fallback and the identity.
    const SceneRef refs[] = {{1, {}, 1}, {1, {}, 3}, {1, {}, 2}, {1, {}, -1}};
    for (const SceneRef& r : refs) {
        SCOPED_TRACE(r.index);
        // Binding 2 counts as bound because it has a node, although its hierarchy index is out of
        // range; the bound check does not look at the hierarchy. The reads below do, and must
        // still give the fallback values.
        EXPECT_EQ(SceneTransform_IsBound(&r, &pass.context), r.index == 2);
        // Filling the outputs with 9 first makes a call that returns without writing fail the
        // checks.
        p = {9, 9, 9};
        q = {9, 9, 9, 9};
        SceneTransform_GetLocalPosition(&r, &pass.context, &p);
        EXPECT_EQ(p.x + p.y + p.z, 0.0f);
        SceneTransform_GetLocalRotation(&r, &pass.context, &q);
        EXPECT_EQ(q.w, QuaternionFallback.w);
        p = {9, 9, 9};
        SceneTransform_GetWorldPosition(&r, &pass.context, &p);
        EXPECT_EQ(p.x + p.y + p.z, 0.0f);
        q = {9, 9, 9, 9};
        SceneTransform_GetWorldRotation(&r, &pass.context, &q);
        EXPECT_EQ(q.w, QuaternionFallback.w);
        SceneTransform_GetWorldMatrix(&r, &pass.context, m);
        EXPECT_EQ(m[0] + m[5] + m[10] + m[15], 4.0f);
        EXPECT_EQ(m[12] + m[13] + m[14], 0.0f);
    }
    TransformTree_Destroy(tree);
}

// What the engine's resolver and finaliser were handed, in order.
struct ResolveCall {
    char step;
    const void* key;
    const ScenePropertyBinding* binding;
    const BindingTables* tables;
};
// The hooks are plain function pointers with no argument for test state, so the recorders below
// have to write to globals.
std::vector<ResolveCall> g_resolveCalls;
int g_resolvedTarget = 0;
void RecordResolve(const void* key, ScenePropertyBinding* binding) {
    g_resolveCalls.push_back({'r', key, binding, nullptr});
    // Setting one target word is enough for the property to count as resolved afterwards. Only the
    // address of the integer matters, not its value.
    binding->targetC = &g_resolvedTarget;
}
void RecordFinalise(ScenePropertyBinding* binding, const BindingTables* tables) {
    g_resolveCalls.push_back({'f', nullptr, binding, tables});
}

TEST(StreamValuesTest, ResolvingAPropertyAsksTheResolverOnlyForABoundKey) {
    ScopedHooks<ScenePropertyHooks> hooks(g_scenePropertyHooks, {&RecordResolve, &RecordFinalise});
    Pass pass;
    int key = 0;
    pass.properties[0].boundKey = &key;
    g_resolveCalls.clear();

    const SceneRef bound{1, {}, 0}, unbound{1, {}, 1}, outside{1, {}, 2}, negative{1, {}, -1};
    SceneProperty_Resolve(&bound, &pass.context);
    // The size is asserted, not just expected, because the lines after it index into the vector
    // and must not run on a shorter one.
    ASSERT_EQ(g_resolveCalls.size(), 2u);
    EXPECT_EQ(g_resolveCalls[0].step, 'r');
    EXPECT_EQ(g_resolveCalls[0].key, &key);
    EXPECT_EQ(g_resolveCalls[0].binding, &pass.properties[0]);
    EXPECT_EQ(g_resolveCalls[1].step, 'f');
    EXPECT_EQ(g_resolveCalls[1].binding, &pass.properties[0]);
    EXPECT_EQ(g_resolveCalls[1].tables, &pass.tables);
    EXPECT_TRUE(SceneProperty_IsResolved(&bound, &pass.context));

    // Without a key only the finaliser runs; outside the table nothing does.
    g_resolveCalls.clear();
    SceneProperty_Resolve(&unbound, &pass.context);
    ASSERT_EQ(g_resolveCalls.size(), 1u);
    EXPECT_EQ(g_resolveCalls[0].step, 'f');
    // The recording finaliser sets no target word, so an entry without a key stays unresolved even
    // though it was finalised.
    EXPECT_FALSE(SceneProperty_IsResolved(&unbound, &pass.context));
    g_resolveCalls.clear();
    SceneProperty_Resolve(&outside, &pass.context);
    SceneProperty_Resolve(&negative, &pass.context);
    EXPECT_TRUE(g_resolveCalls.empty());
}

TEST(StreamValuesTest, TheEnginesResolverTargetsTheKeysHolder) {
    ScopedHooks<ScenePropertyHooks> hooks(g_scenePropertyHooks, SceneProperty_EngineHooks());
    Pass pass;
    int key = 0;
    pass.properties[0].boundKey = &key;
    // The resolver has to clear this word as well as set targetA, or the new target would be mixed
    // with the old 5.
    pass.properties[0].targetB = 5;  // left from an earlier binding
    const SceneRef bound{1, {}, 0};
    SceneProperty_Resolve(&bound, &pass.context);
    EXPECT_EQ(pass.properties[0].targetA, &key);
    EXPECT_EQ(pass.properties[0].targetB, 0);
    EXPECT_TRUE(SceneProperty_IsResolved(&bound, &pass.context));
}

}  // namespace
}  // namespace orrery

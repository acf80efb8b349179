// Module block 01 of the multi-module component as scripts call it: the
// element table read and written by index, its count and its values.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "bindings/components/multi_module/module_block01_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Module01(const char* name) { return ModuleEntry("01", name); }

class Module01CallsTest : public MultiModuleCallTest {
protected:
    ManagedModuleElement01 Element(float e1, int32_t e3, float e4, float e5) {
        ManagedModuleElement01 element{};
        element.e1 = e1;
        element.e2 = {kModuleValueConstant, 1.0f, nullptr, nullptr, 0.0f, 2.0f};
        element.e3 = e3;
        element.e4 = e4;
        element.e5 = e5;
        return element;
    }
    ManagedModuleElement01 Read(int32_t index) {
        ManagedModuleElement01 out{};
        Call<void>(Module01("GetElement").c_str(), &accessor, index, &out);
        return out;
    }
    void Write(int32_t index, const ManagedModuleElement01& element) {
        Call<void>(Module01("SetElement").c_str(), &accessor, index, &element);
    }
};

TEST_F(Module01CallsTest, ElementIsStoredInItsOwnFormAndReadBackAsWritten) {
    ChangeTrackingEnabled = 1;
    Call<void>(Module01("set_count").c_str(), &accessor, int32_t{3});
    const ManagedModuleElement01 given = Element(-1.0f, 4, 0.5f, 250.0f);
    EXPECT_EQ(EventsOf(Module01("SetElement"), int32_t{2}, &given),
              (Events{"sync0", "dirty", "dispatch", "live"}))
        << "one opening, the live check after the write";
    const ModuleElement01& stored = Settings().block01.elements[2];
    EXPECT_EQ(stored.e3, 5);
    EXPECT_EQ(stored.e1, 0.0f);
    EXPECT_EQ(stored.e5, kModuleElementSpan - 250.0f);
    const ManagedModuleElement01 back = Read(2);
    EXPECT_EQ(back.e3, 4);
    EXPECT_EQ(back.e1, 0.0f);
    EXPECT_EQ(back.e4, 0.5f);
    EXPECT_EQ(back.e5, 250.0f);
    EXPECT_EQ(back.e2.maximum, 2.0f);
    // Past the last counted element the getter reads that element.
    EXPECT_EQ(Read(5).e3, 4);
    EXPECT_EQ(Read(7).e5, 250.0f);
}

TEST_F(Module01CallsTest, FreshElementsReadTheirDefaults) {
    const ManagedModuleElement01 fresh = Read(0);
    EXPECT_EQ(fresh.e3, 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(fresh.e4), 0x3C23D70Au);
    EXPECT_EQ(fresh.e5, kModuleElementSpan - 1.0f);
    EXPECT_EQ(fresh.e1, 0.0f);
    EXPECT_EQ(fresh.e2.mode, kModuleValueConstant);
    EXPECT_EQ(fresh.e2.maximum, kModuleElementValueScalar);
    EXPECT_EQ(Settings().block01.elements[7].e3, 1);
    // With no element counted, every index reads the first.
    Settings().block01.elements[0].e3 = 10;
    EXPECT_EQ(Read(6).e3, 9);
}

TEST_F(Module01CallsTest, ElementFieldsAreClampedNeverRefused) {
    struct Case {
        float e1;
        int32_t e3;
        float e4;
        float e5;
        float readE1;
        int32_t readE3;
        float readE4;
        float readE5;
    };
    const float c = kModuleElementSpan;
    const Case cases[] = {
        {-0.0f, -1, 0.0f, 0.0f, -0.0f, -1, kModuleElementE4Lower, 0.0f},
        {3.0f, -5, 1e9f, c + 5.0f, 3.0f, -1, kModuleElementE4Upper, c},
        {kInf, INT_MIN, -kInf, kInf, kInf, -1, kModuleElementE4Lower, c},
        {1.0f, INT_MAX, kInf, -kInf, 1.0f, INT_MAX - 1, kModuleElementE4Upper, 0.0f},
    };
    Settings().block01.count = 8;
    for (const Case& k : cases) {
        Write(1, Element(k.e1, k.e3, k.e4, k.e5));
        const ManagedModuleElement01 back = Read(1);
        EXPECT_EQ(back.e1, k.readE1) << k.e3;
        EXPECT_EQ(std::signbit(back.e1), std::signbit(k.readE1)) << k.e3;
        EXPECT_EQ(back.e3, k.readE3) << k.e3;
        EXPECT_EQ(back.e4, k.readE4) << k.e3;
        EXPECT_EQ(back.e5, k.readE5) << k.e3;
    }
    Write(1, Element(kNaN, 0, kNaN, kNaN));
    const ModuleElement01& stored = Settings().block01.elements[1];
    EXPECT_TRUE(std::isnan(stored.e1) && std::isnan(stored.e4) && std::isnan(stored.e5));

    // The value's scalar and constant A are raised to 0, and the derived bit
    // follows the raised scalar; an unknown mode is kept as given.
    ManagedModuleElement01 element = Element(0.0f, 0, 1.0f, 0.0f);
    element.e2 = {7, -3.0f, nullptr, nullptr, -2.0f, -4.0f};
    Write(1, element);
    EXPECT_EQ(stored.e2.mode, 7);
    EXPECT_EQ(stored.e2.second, 0.0f);
    EXPECT_EQ(stored.e2.first, 0.0f);
    EXPECT_EQ(stored.e2.flags & 1, 1);
    EXPECT_EQ(Read(1).e2.mode, 7);
}

TEST_F(Module01CallsTest, IndexOutsideTheTableRaisesBeforeAnythingIsLookedAt) {
    Settings().block01.count = 3;
    const ManagedModuleElement01 given = Element(1.0f, 4, 1.0f, 1.0f);
    for (const int32_t index : {9, 8, -1, INT_MIN, INT_MAX}) {
        events.clear();
        const std::string message = Raised(Module01("SetElement").c_str(), &accessor, index, &given);
        EXPECT_NE(message.find("Index " + std::to_string(index)), std::string::npos) << message;
        EXPECT_NE(message.find("highest valid index 7"), std::string::npos) << message;
        EXPECT_EQ(events, Events{}) << index;
        EXPECT_EQ(accessor.component != nullptr, true) << "the accessor is rewritten before the raise";
        ManagedModuleElement01 out{};
        out.e3 = 123;
        EXPECT_EQ(RaisedClass(Module01("GetElement").c_str(), &accessor, index, &out),
                  "System.IndexOutOfRangeException")
            << index;
        EXPECT_EQ(out.e3, 123) << "nothing is written";
    }
    for (const ModuleElement01& element : Settings().block01.elements) EXPECT_EQ(element.e3, 1);
    // Even without a component the index is what is reported.
    ModuleAccessor missing{};
    EXPECT_NE(Raised(Module01("SetElement").c_str(), &missing, 9, &given).find("Index 9"), std::string::npos);
}

TEST_F(Module01CallsTest, CountAndValuesAreClamped) {
    struct Case {
        int32_t given;
        int32_t stored;
    };
    for (const Case& k : {Case{12, 8}, Case{-1, 0}, Case{INT_MIN, 0}, Case{INT_MAX, 8}, Case{5, 5}}) {
        Call<void>(Module01("set_count").c_str(), &accessor, k.given);
        EXPECT_EQ(Call<int32_t>(Module01("get_count").c_str(), &accessor), k.stored) << k.given;
    }
    ChangeTrackingEnabled = 1;
    const ManagedModuleValue value{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, -5.0f, 1e6f};
    EXPECT_EQ(EventsOf(Module01("set_valueB"), &value),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Settings().block01.valueB.second, kModuleValueLimitB);
    EXPECT_EQ(Settings().block01.valueB.first, 0.0f);
    Call<void>(Module01("set_valueAScalar").c_str(), &accessor, -3.0f);
    EXPECT_EQ(Call<float>(Module01("get_valueAScalar").c_str(), &accessor), 0.0f);
    Call<void>(Module01("set_enabled").c_str(), &accessor, uint32_t{0x200});
    EXPECT_EQ(Call<uint8_t>(Module01("get_enabled").c_str(), &accessor), 0);
}

TEST_F(Module01CallsTest, MissingComponentRaisesInTheElementGetterToo) {
    const char* const raising[] = {"::GetElement", "::SetElement"};
    ExpectNullComponentAnswers(Module01Bindings_Table(), {}, raising);
}

}  // namespace
}  // namespace orrery

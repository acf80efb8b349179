/*
 * Checks that a named call reaches the right controller slot or parameter service with the right
 * id. The fixture wires a component to a one-entry handle pool and installs the engine's parameter
 * services; Run then decides which controller the component's handle leads to. Some tests put a
 * recording controller there, some also replace single services through Edit(), and the last runs
 * setters and getters together against a real ParameterController. Name hashing is tested apart,
 * without the fixture.
 */
#include "animation/named_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/hashing/crc32.h"

namespace orrery {
namespace {

// Points into text without copying it, so the string has to outlive the returned name. That is why
// the tests keep their strings in named variables. The length counts UTF-16 units, not characters.
ParameterName Name(const std::u16string& text) { return {text.data(), static_cast<int32_t>(text.size())}; }

// A controller that answers one status from every slot and records which slot ran.
class RecordingController : public AnimationController {
public:
    // Each getter passes its own letter and a non-zero value of its own, so a call that lands on
    // the wrong slot shows in both the log and the result.
    ParameterStatus GetFloat(int32_t id, float* out) override { return Answer('f', id, out, 2.5f); }
    ParameterStatus GetInteger(int32_t id, int32_t* out) override { return Answer('i', id, out, 7); }
    ParameterStatus GetBool(int32_t id, uint8_t* out) override { return Answer('b', id, out, uint8_t{1}); }

    ParameterStatus status = kParameterOk;
    // Lets a failing status still write the value, to show what a getter does with it.
    bool writeOnFailure = false;
    // One letter for each call, in call order.
    std::string calls;
    int32_t lastId = 0;

private:
    // T is deduced from both out and value, so the two types must agree exactly; GetBool therefore
    // passes uint8_t{1}, as a plain 1 would deduce int and fail to compile.
    template <class T>
    ParameterStatus Answer(char slot, int32_t id, T* out, T value) {
        calls += slot;
        lastId = id;
        if (status == kParameterOk || writeOnFailure) *out = value;
        return status;
    }
};

// Gives each test a component that meets every condition for a live controller: both counts at 1
// and a handle taken from a fresh entry. The entry has no controller until Run stores one.
class NamedParametersTest : public ::testing::Test {
protected:
    NamedParametersTest() : hooks_(g_parameterServiceHooks, ParameterService_EngineHooks()) {
        HandleEntryPool_Init(&pool_, 1);
        entry_ = HandleEntryPool_Acquire(&pool_);
        handle_ = NodeHandle_FromEntry(entry_);
        // Assignment copies the three fields only; component_ was entered under its own address
        // when it was constructed and stays so. It keeps the address of handle_, not a copy.
        component_ = {1, 1, &handle_};
    }
    ~NamedParametersTest() override { HandleEntryPool_Destroy(&pool_); }

    // Swaps the target and leaves the entry's version alone, so handle_ stays live. The parameter
    // type makes the stored address that of the AnimationController base, whichever class is
    // passed.
    void Run(AnimationController* controller) { entry_->target.store(controller); }

    ScopedHooks<ParameterServiceHooks> hooks_;
    HandleEntryPool pool_{};
    HandleEntry* entry_ = nullptr;
    NodeHandle handle_{};
    ParameterComponent component_{};
    const std::u16string speed_ = u"Speed";
};

TEST_F(NamedParametersTest, GettersWithoutALiveControllerAnswerZeroAndNeverCallIt) {
    RecordingController controller;
    // A controller with non-zero answers is attached, so a zero below can't come from an empty
    // entry.
    Run(&controller);
    const ParameterName name = Name(speed_);
    struct Case {
        const char* what;
        int32_t controllers, layers;
        bool hasHandle;
        NodeHandle handle;
    };
    // The stale case adds 2 because bit 0 doesn't count in the comparison: from an even version,
    // adding 1 would set just that bit and the handle would still be live.
    const int32_t version = handle_.version;
    const Case cases[] = {
        {"no bound controller", 0, 1, true, handle_},
        {"no layers", 1, 0, true, handle_},
        {"no handle", 1, 1, false, handle_},
        {"null entry", 1, 1, true, {nullptr, version}},
        {"stale version", 1, 1, true, {entry_, version + 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeHandle handle = c.handle;
        // Constructing the component enters it as a live one, so each refusal comes from the one
        // condition its case breaks.
        ParameterComponent component{c.controllers, c.layers, c.hasHandle ? &handle : nullptr};
        EXPECT_EQ(ParameterComponent_Controller(&component), nullptr);
        EXPECT_EQ(Parameter_GetFloat(&component, &name), 0.0f);
        EXPECT_EQ(Parameter_GetInteger(&component, &name), 0);
        EXPECT_FALSE(Parameter_GetBool(&component, &name));
        EXPECT_FALSE(Parameter_Query(&component, &name));
    }
    EXPECT_EQ(controller.calls, "");

    // Bit 0 of the handle's version is its own: still live.
    NodeHandle marked{entry_, version | 1};
    ParameterComponent component{1, 1, &marked};
    EXPECT_EQ(ParameterComponent_Controller(&component), &controller);
}

TEST_F(NamedParametersTest, EachGetterCallsItsOwnSlotWithTheNamesId) {
    RecordingController controller;
    Run(&controller);
    const ParameterName name = Name(speed_);
    EXPECT_EQ(Parameter_GetFloat(&component_, &name), 2.5f);
    EXPECT_EQ(Parameter_GetInteger(&component_, &name), 7);
    EXPECT_TRUE(Parameter_GetBool(&component_, &name));
    EXPECT_EQ(controller.calls, "fib");
    EXPECT_EQ(controller.lastId, static_cast<int32_t>(Crc32_Hash("Speed", 5)));

    // A failing slot that writes nothing leaves the initial value; nothing raises.
    controller.status = kParameterWrongType;
    // The controller's 2.5, 7 and 1 are not written now, so these are the getters' own starting
    // values.
    EXPECT_EQ(Parameter_GetFloat(&component_, &name), 0.0f);
    EXPECT_EQ(Parameter_GetInteger(&component_, &name), 0);
    EXPECT_FALSE(Parameter_GetBool(&component_, &name));
    // A value the service left behind is what the getter answers.
    controller.writeOnFailure = true;
    // The status is still kParameterWrongType, so the 7 shows that the getter returns its variable
    // whatever the status.
    EXPECT_EQ(Parameter_GetInteger(&component_, &name), 7);
}

TEST_F(NamedParametersTest, QueryIsTrueOnlyForTheDrivenStatus) {
    RecordingController controller;
    Run(&controller);
    const ParameterName name = Name(speed_);
    // The service is a plain function pointer and its lambda can't capture, so answer and asked
    // are static to be reachable from it.
    static ParameterStatus answer;
    static AnimationController* asked;
    hooks_.Edit().query = [](AnimationController* c, int32_t) {
        asked = c;
        return answer;
    };
    // kParameterOk is among them on purpose: success alone must not read as driven.
    const ParameterStatus statuses[] = {kParameterOk, kParameterNotFound, kParameterWrongType, kParameterUnavailable,
                                        kParameterDriven, kParameterNoController};
    for (const ParameterStatus status : statuses) {
        answer = status;
        // Cleared each round, so the check below proves that this round's query ran.
        asked = nullptr;
        EXPECT_EQ(Parameter_Query(&component_, &name), status == kParameterDriven) << status;
        EXPECT_EQ(asked, &controller);
    }
}

TEST_F(NamedParametersTest, SettersHandTheComponentIdAndValuesToTheirServices) {
    static std::string log;
    // The static string would otherwise keep its text when the test is repeated in one process.
    log.clear();
    auto& h = hooks_.Edit();
    // Makes the id predictable: "Speed" has 5 units, giving 500 in every log entry.
    h.nameToId = [](const ParameterName* n) { return n->length * 100; };
    h.setFloat = [](ParameterComponent*, int32_t id, float v) {
        log += "f" + std::to_string(id) + ":" + std::to_string(v) + " ";
        // A failing status, to show that the setter returns normally with it.
        return kParameterNotFound;
    };
    h.setFloatDamped = [](ParameterComponent*, int32_t id, float v, float d, float t) {
        // Different weights reveal swapped arguments: 1 + 10 * 2 + 100 * 3 = 321.
        log += "d" + std::to_string(id) + ":" + std::to_string(v + 10 * d + 100 * t) + " ";
        return kParameterOk;
    };
    h.setInteger = [](ParameterComponent*, int32_t id, int32_t v) {
        log += "i" + std::to_string(id) + ":" + std::to_string(v) + " ";
        return kParameterOk;
    };
    h.setBool = [](ParameterComponent*, int32_t id, bool v) {
        log += "b" + std::to_string(id) + ":" + std::to_string(v) + " ";
        return kParameterOk;
    };
    h.setTrigger = [](ParameterComponent* c, int32_t id) {
        // Logs a field of the component, set to 3 below, to prove that the pointer handed over is
        // the caller's.
        log += "t" + std::to_string(id) + ":" + std::to_string(c->layerCount) + " ";
        return kParameterOk;
    };
    h.resetTrigger = [](ParameterComponent*, int32_t id) {
        log += "r" + std::to_string(id) + " ";
        return kParameterWrongType;
    };
    const ParameterName name = Name(speed_);
    component_.layerCount = 3;
    Parameter_SetFloat(&component_, &name, 0.5f);
    Parameter_SetFloatDamped(&component_, &name, 1.0f, 2.0f, 3.0f);
    Parameter_SetInteger(&component_, &name, -4);
    Parameter_SetBool(&component_, &name, true);
    Parameter_SetTrigger(&component_, &name);
    Parameter_ResetTrigger(&component_, &name);
    EXPECT_EQ(log, "f500:0.500000 d500:321.000000 i500:-4 b500:1 t500:3 r500 ");
}

TEST(ParameterNameTest, IdIsTheHashOfTheUtf8Name) {
    const auto crc = [](const char* text) { return static_cast<int32_t>(Crc32_Hash(text, std::strlen(text))); };
    const std::u16string long16(200, u'a');
    const std::string long8(200, 'a');
    struct Case {
        std::u16string units;
        int32_t expected;
    };
    const Case cases[] = {
        {u"Speed", crc("Speed")},
        {u"\u00e9\u20ac", crc("\xc3\xa9\xe2\x82\xac")},
        {u"\U0001F600", crc("\xf0\x9f\x98\x80")},
        {std::u16string(1, char16_t{0xD800}) + u"x", crc("\xef\xbf\xbdx")},  // lone surrogate
        {long16, crc(long8.c_str())},                                       // past the inline buffer
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterName_ToId(c.units.data(), static_cast<int32_t>(c.units.size())), c.expected);
    // A null pointer with a positive length and a negative length both count as the empty name.
    EXPECT_EQ(ParameterName_ToId(nullptr, 3), crc(""));
    EXPECT_EQ(ParameterName_ToId(u"abc", -1), crc(""));
}

TEST_F(NamedParametersTest, EngineServicesKeepTypedParametersOnTheController) {
    ParameterController controller(1);
    controller.Add("Speed", ParameterType::Float);
    controller.Add("Count", ParameterType::Integer);
    controller.Add("Grounded", ParameterType::Bool);
    controller.Add("Jump", ParameterType::Trigger);
    controller.Add("Curve", ParameterType::Float)->driven = 1;
    Run(&controller);
    const std::u16string count = u"Count", grounded = u"Grounded", jump = u"Jump", curve = u"Curve", none = u"None";
    const ParameterName speedName = Name(speed_), countName = Name(count), groundedName = Name(grounded),
                        jumpName = Name(jump), curveName = Name(curve), noneName = Name(none);

    Parameter_SetFloat(&component_, &speedName, 1.5f);
    Parameter_SetInteger(&component_, &countName, 9);
    Parameter_SetBool(&component_, &groundedName, true);
    Parameter_SetTrigger(&component_, &jumpName);
    EXPECT_EQ(Parameter_GetFloat(&component_, &speedName), 1.5f);
    EXPECT_EQ(Parameter_GetInteger(&component_, &countName), 9);
    EXPECT_TRUE(Parameter_GetBool(&component_, &groundedName));
    EXPECT_TRUE(Parameter_GetBool(&component_, &jumpName));
    Parameter_ResetTrigger(&component_, &jumpName);
    EXPECT_FALSE(Parameter_GetBool(&component_, &jumpName));

    // Wrong types, unknown names and driven parameters change nothing.
    Parameter_SetInteger(&component_, &speedName, 4);
    // The type matches here, so only the driven flag can refuse the value.
    Parameter_SetFloat(&component_, &curveName, 8.0f);
    Parameter_SetFloat(&component_, &noneName, 8.0f);
    EXPECT_EQ(Parameter_GetFloat(&component_, &speedName), 1.5f);
    EXPECT_EQ(Parameter_GetFloat(&component_, &curveName), 0.0f);
    EXPECT_EQ(Parameter_GetInteger(&component_, &speedName), 0);
    EXPECT_TRUE(Parameter_Query(&component_, &curveName));
    EXPECT_FALSE(Parameter_Query(&component_, &speedName));
    EXPECT_FALSE(Parameter_Query(&component_, &noneName));

    // Damping moves part of the way; no damping time stores the value.
    Parameter_SetFloatDamped(&component_, &speedName, 3.5f, 1.0f, std::log(2.0f));
    EXPECT_FLOAT_EQ(Parameter_GetFloat(&component_, &speedName), 2.5f);
    Parameter_SetFloatDamped(&component_, &speedName, -1.0f, 0.0f, 0.1f);
    EXPECT_EQ(Parameter_GetFloat(&component_, &speedName), -1.0f);

    // Once the controller's entry is released the component has none.
    HandleEntryPool_Release(&pool_, entry_);
    Parameter_SetFloat(&component_, &speedName, 6.0f);
    // Reads the slot directly, since the component no longer leads to the controller. Slot 0 is
    // "Speed", added first; it still holds -1, so the 6 never arrived.
    EXPECT_EQ(controller.Find(controller.slots.data[0].id)->floatValue, -1.0f);
    EXPECT_EQ(Parameter_GetFloat(&component_, &speedName), 0.0f);
}

}  // namespace
}  // namespace orrery

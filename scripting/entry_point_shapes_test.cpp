#include "scripting/entry_point_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_table.h"
#include "scripting/runtime/script_runtime.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

ClassRecord g_holderClass{nullptr, nullptr, "ShapeHolder", "", "", 21, 0, 1, 1, {}, {}, nullptr, 0};
class Holder : public EngineObject {
public:
    explicit Holder(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_holderClass; }
    int32_t reference = 0;
    uint8_t flag = 0;
};

uint32_t g_flags = kChangeFlagTracked;
int g_dirty = 0;

class EntryPointShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        runtime.DefineClass("Orrery", "Orrery", "ShapeHolder", runtime.engineObjectClass());
        ChangeTrackingHooks tracking;
        tracking.flags = [](void*) { return &g_flags; };
        tracking.markDirty = [](void*, uint32_t) { ++g_dirty; };
        g_tracking.emplace(g_changeTrackingHooks, tracking);
        g_dirty = 0;
    }
    void TearDown() override {
        g_tracking.reset();
        ChangeTrackingEnabled = 0;
        IdentityTables_Shutdown();
    }
    StandInRuntime runtime;
};

// Both string forms follow one rule: a scoped argument and the marshalled
// record give the same text, and both refuse a negative length.
TEST_F(EntryPointShapesTest, StringArgumentFormsAgreeOnEveryView) {
    const char16_t text[] = u"h\u00e9llo";
    struct Case {
        const char* what;
        ScriptStringView view;
        bool none;             // no view at all
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {"text", {text, 6}, false, "h\xc3\xa9llo"},      {"no view", {}, true, ""},
        {"null data", {nullptr, 4}, false, ""},          {"length 0", {text, 0}, false, ""},
        {"negative length", {text, -1}, false, nullptr},
    };
    for (const Case& c : cases) {
        ScriptStringView view = c.view;
        ScriptStringView* pointer = c.none ? nullptr : &view;
        std::string scoped = "<refused>";
        std::string marshalled = "<refused>";
        try {
            ScriptTextArg arg(pointer);
            scoped = arg.c_str();
            EXPECT_EQ(arg.text().label, kMemoryLabelTemp) << c.what;
        } catch (const ScriptUnwind&) {
        }
        try {
            ScriptStringArg arg;
            ScriptStringArg_Init(&arg, pointer);
            ScriptStringArg_Marshal(&arg);
            marshalled = ShortString_CStr(arg.text);
            ShortString_Destroy(arg.text);
        } catch (const ScriptUnwind&) {
        }
        EXPECT_EQ(scoped, c.expected != nullptr ? c.expected : "<refused>") << c.what;
        EXPECT_EQ(marshalled, scoped) << c.what;
    }
}

TEST_F(EntryPointShapesTest, ReferencesAndPropertiesStoreThenNotifyOnlyWhenTrackingIsOn) {
    Holder owner(40);
    Holder* target = new (MemoryLabel_Allocate(sizeof(Holder), 8, 40, __FILE__, __LINE__)) Holder(40);
    Object_RegisterNewInstance(target);
    ScriptObject* wrapper = Script_ObjectFromId(target->instanceId);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Script_ObjectFromId(target->instanceId), wrapper);  // the cached wrapper
    EXPECT_EQ(Script_ObjectFromId(0), nullptr);

    g_dirty = 0;  // whatever registration noticed
    Script_StoreReference(&owner, owner.reference, wrapper);
    EXPECT_EQ(owner.reference, target->instanceId);
    EXPECT_EQ(g_dirty, 0);  // tracking off
    ChangeTrackingEnabled = 1;
    Script_StoreReference(&owner, owner.reference, nullptr);
    EXPECT_EQ(owner.reference, 0);
    Script_StoreTracked(&owner, owner.flag, Script_NormaliseBool(0x200));  // low byte clear: false
    EXPECT_EQ(owner.flag, 0);
    EXPECT_EQ(g_dirty, 2);
    Object_Destroy(target);
}

TEST_F(EntryPointShapesTest, StructByReferenceWritesBackOnlyWithItsFlagAndAManagedStruct) {
    struct Native {
        int32_t value = 7;  // the default the conversion starts from
    };
    struct Managed {
        int32_t value;
    };
    const auto in = [](Native* native, const Managed* managed) { native->value += managed->value; };
    const auto out = [](Managed* managed, const Native* native) { managed->value = native->value; };
    Managed managed{5};
    {
        StructHolder<Native, Managed> holder(&managed, in);
        EXPECT_EQ(holder.native.value, 12);
        holder.native.value = 30;
        holder.Finish(out);
    }
    EXPECT_EQ(managed.value, 30);
    StructHolder<Native, Managed> kept(&managed, in);
    kept.native.value = 99;
    kept.writeBack = false;
    kept.Finish(out);
    EXPECT_EQ(managed.value, 30);
    StructHolder<Native, Managed> none(nullptr, in);
    EXPECT_EQ(none.native.value, 7);
    none.Finish(out);  // nothing to write into
}

TEST_F(EntryPointShapesTest, ErrorPairRaisesWhatTheBodyReportsAndPassesResultsOtherwise) {
    static const BindingEntry kCalls[] = {
        Binding(
            "Shapes::Ok", +[]() { return Script_CallWithErrorPair([](ScriptError*) { return 41 + 1; }); }),
        Binding(
            "Shapes::Fails",
            +[]() {
                return Script_CallWithErrorPair([](ScriptError* error) {
                    Script_MakeExceptionFromMessage(error, "reported");
                    return 0;
                });
            }),
        Binding(
            "Shapes::Argument", +[]() { Script_RaiseArgumentError("limit %d", 255); }),
    };
    for (const BindingEntry& entry : kCalls) runtime.RegisterInternalCall(entry.name, entry.function);
    auto ok = runtime.CallInternal<int>("Shapes::Ok");
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 42);
    auto fails = runtime.CallInternal<int>("Shapes::Fails");
    ASSERT_NE(fails.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(fails.exception), "reported");
    auto argument = runtime.CallInternal<void>("Shapes::Argument");
    ASSERT_NE(argument.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(argument.exception), "limit 255");
}

// Routines another layer would install, one per forwarder shape.
struct ShapeRoutines {
    static const HookSlot<ShapeRoutines>& Installed();
    int64_t (*plain)(int32_t a, int64_t b);
    int32_t (*paired)(int32_t value, ScriptError* error);
    void (*holding)(ScriptObject* first, int32_t value, ScriptObject* second);
};
constexpr HookField kShapeRoutineFields[] = {ORRERY_OPTIONAL_HOOK_FIELD(ShapeRoutines, plain),
                                             ORRERY_OPTIONAL_HOOK_FIELD(ShapeRoutines, paired),
                                             ORRERY_OPTIONAL_HOOK_FIELD(ShapeRoutines, holding)};
HookSlot<ShapeRoutines> g_routines{"ShapeRoutines", kShapeRoutineFields};
const HookSlot<ShapeRoutines>& ShapeRoutines::Installed() { return g_routines; }
StandInRuntime* g_runtime = nullptr;
struct HoldingSeen {
    ScriptObject* first = nullptr;
    ScriptObject* second = nullptr;
    int32_t value = 0;
    size_t barrierStores = 0;  // before the routine ran
} g_holding;

TEST_F(EntryPointShapesTest, SlotForwardersCallWhatIsInstalledInTheirShape) {
    static const BindingEntry kCalls[] = {
        Binding("Shapes::Plain", &Script_ForwardToSlot<&ShapeRoutines::plain>),
        Binding("Shapes::Paired", &Script_ForwardToSlotRaising<&ShapeRoutines::paired>),
        Binding("Shapes::Holding", &Script_ForwardToSlotHoldingReferences<&ShapeRoutines::holding>),
    };
    for (const BindingEntry& entry : kCalls) runtime.RegisterInternalCall(entry.name, entry.function);
    ScriptObject* first = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    ScriptObject* second = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));

    // Nothing installed: the result type's zero, no error.
    EXPECT_EQ(runtime.CallInternal<int64_t>("Shapes::Plain", 3, int64_t{4}).value, 0);
    auto empty = runtime.CallInternal<int32_t>("Shapes::Paired", 5);
    EXPECT_EQ(empty.exception, nullptr);
    EXPECT_EQ(empty.value, 0);
    EXPECT_EQ(runtime.CallInternal<void>("Shapes::Holding", first, 1, second).exception, nullptr);

    ScopedHooks<ShapeRoutines> routines(g_routines, {});
    routines.Edit().plain = [](int32_t a, int64_t b) { return a * 10 + b; };
    routines.Edit().paired = [](int32_t value, ScriptError* error) {
        if (value < 0) Script_MakeArgumentError(error, "Value %d is negative", value);
        return value + 1;
    };
    g_runtime = &runtime;
    routines.Edit().holding = [](ScriptObject* a, int32_t value, ScriptObject* b) {
        g_holding = {a, b, value, g_runtime->BarrierLog().size()};
    };
    EXPECT_EQ(runtime.CallInternal<int64_t>("Shapes::Plain", -3, int64_t{1} << 40).value,
              (int64_t{1} << 40) - 30);
    EXPECT_EQ(runtime.CallInternal<int32_t>("Shapes::Paired", 5).value, 6);
    auto raised = runtime.CallInternal<int32_t>("Shapes::Paired", -2);
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "Value -2 is negative");

    runtime.ClearBarrierLog();
    runtime.CallInternal<void>("Shapes::Holding", first, 7, second);
    EXPECT_EQ(g_holding.first, first);
    EXPECT_EQ(g_holding.second, second);
    EXPECT_EQ(g_holding.value, 7);
    ASSERT_EQ(g_holding.barrierStores, 2u);  // both references held before the call
    EXPECT_EQ(runtime.BarrierLog()[0].value, first);
    EXPECT_EQ(runtime.BarrierLog()[1].value, second);
    EXPECT_EQ(runtime.BarrierLog()[1].owner, nullptr);  // a local slot, not a managed field
}

struct Gauge {
    int32_t reading = 0;
    uint8_t on = 0;
};
TEST_F(EntryPointShapesTest, SelfFieldAccessorsCheckTheSelfThenReadOrWriteOneField) {
    static const BindingEntry kCalls[] = {
        Binding("Gauge::GetReading", &Script_GetSelfField<&Gauge::reading>),
        Binding("Gauge::SetReading", &Script_SetSelfField<&Gauge::reading>),
        Binding("Gauge::IsOn", &Script_GetSelfField<&Gauge::on, bool>),
    };
    for (const BindingEntry& entry : kCalls) runtime.RegisterInternalCall(entry.name, entry.function);
    Gauge gauge;
    gauge.on = 2;
    EXPECT_EQ(runtime.CallInternal<void>("Gauge::SetReading", &gauge, -9).exception, nullptr);
    EXPECT_EQ(gauge.reading, -9);
    EXPECT_EQ(runtime.CallInternal<int32_t>("Gauge::GetReading", static_cast<const Gauge*>(&gauge)).value,
              -9);
    EXPECT_TRUE(runtime.CallInternal<bool>("Gauge::IsOn", static_cast<const Gauge*>(&gauge)).value);

    for (const char* name : {"Gauge::GetReading", "Gauge::IsOn"}) {
        auto null = runtime.CallInternal<int32_t>(name, static_cast<const Gauge*>(nullptr));
        ASSERT_NE(null.exception, nullptr) << name;
        EXPECT_EQ(StandInRuntime::ExceptionMessage(null.exception),
                  "Value cannot be null. (Parameter 'self')");
    }
    EXPECT_NE(runtime.CallInternal<void>("Gauge::SetReading", static_cast<Gauge*>(nullptr), 1).exception,
              nullptr);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

std::string g_calls;
uint32_t g_setterFlags = kChangeFlagTracked;

struct SetterTarget : public EngineObject {
    explicit SetterTarget(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_holderClass; }
    float value = 0.0f;
    int32_t count = 0;
};

class NotifyingSetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChangeTrackingHooks& hooks = tracking_.Edit();
        hooks.flags = [](void*) {
            g_calls += "flags ";
            return &g_setterFlags;
        };
        hooks.markDirty = [](void*, uint32_t) { g_calls += "dirty "; };
        hooks.dispatch = [](void*, uint32_t) { g_calls += "dispatch "; };
        ChangeTrackingEnabled = 1;
        saved = ChangeTrackedClassRange;
        g_calls.clear();
        g_setterFlags = kChangeFlagTracked;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = saved;
    }
    ScopedHooks<ChangeTrackingHooks> tracking_{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ClassIndexRange saved{};
};

TEST_F(NotifyingSetterTest, NotifiesInOrderAndDispatchesOnlyInsideTheListenedRange) {
    SetterTarget target(40);
    target.headerWord =
        (target.headerWord & ((1u << kObjectClassIndexShift) - 1)) | (30u << kObjectClassIndexShift);
    const SetterBounds<float> bounds{0.0f, 10.0f};
    int applied = 0;
    struct Case {
        uint32_t first;
        uint32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {25, 6, "flags dirty dispatch "},  // 30 is the last index of the range
        {25, 5, "flags dirty "},           // one past the end
        {31, 4, "flags dirty "},           // below the start: unsigned wrap
    };
    for (const Case& c : cases) {
        ChangeTrackedClassRange = {c.first, c.count};
        g_calls.clear();
        NotifyingSetter(&target, target.value, 4.0f, &bounds, SetterCompare::None, 0.0f, [&] { ++applied; });
        EXPECT_EQ(g_calls, c.expected) << c.first << "+" << c.count;
    }
    EXPECT_EQ(applied, 3);

    // Flags without bit 16 skip the dirty mark but still dispatch.
    ChangeTrackedClassRange = {30, 1};
    g_setterFlags = 0;
    g_calls.clear();
    NotifyingSetter(&target, target.count, 2, nullptr, SetterCompare::None);
    EXPECT_EQ(g_calls, "flags dispatch ");

    // Tracking off: stored and applied, no notification at all.
    ChangeTrackingEnabled = 0;
    g_calls.clear();
    NotifyingSetter(&target, target.value, 7.0f, &bounds, SetterCompare::None, 0.0f, [&] { ++applied; });
    EXPECT_EQ(target.value, 7.0f);
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(g_calls, "");
}

TEST_F(NotifyingSetterTest, ClampPassesNaNAndComparisonsDecideWhatChanged) {
    SetterTarget target(40);
    const SetterBounds<float> bounds{0.0f, 1.0f};
    struct Case {
        float stored;
        float given;
        SetterCompare compare;
        float expected;
        bool notified;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {0.5f, 1.5f, SetterCompare::None, 1.0f, true},
        {0.5f, -0.5f, SetterCompare::None, 0.0f, true},
        {0.5f, 0.5f, SetterCompare::Exact, 0.5f, false},
        {0.5f, 0.5001f, SetterCompare::Epsilon, 0.5f, false},
        {0.5f, 0.7f, SetterCompare::Epsilon, 0.7f, true},
        {nan, nan, SetterCompare::Exact, nan, true},  // a NaN always counts as a change
        {0.5f, nan, SetterCompare::Epsilon, nan, true},
    };
    for (const Case& c : cases) {
        target.value = c.stored;
        g_calls.clear();
        NotifyingSetter(&target, target.value, c.given, &bounds, c.compare, 0.001f);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(target.value)) << c.given;
        } else {
            EXPECT_EQ(target.value, c.expected) << c.given;
        }
        EXPECT_EQ(!g_calls.empty(), c.notified) << c.given;
    }
}

TEST_F(NotifyingSetterTest, ValidatedCallWritesTheFallbackAndRaisesAfterwards) {
    StandInRuntime runtime;
    static int s_calls;
    s_calls = 0;
    auto entryPoint = +[](int32_t index) -> int32_t {
        return ValidatedCall(
            [&](ScriptError* error) {
                if (index < 0 || index >= 3) {
                    ScriptError built{};
                    return ValidatedCall_Fail(error,
                                              *Script_MakeIndexOutOfRangeError(&built, "bad", index, 3));
                }
                return false;
            },
            [&] {
                ++s_calls;
                return index * 10;
            },
            int32_t{-1});
    };
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::Validated", reinterpret_cast<void*>(entryPoint));
    auto ok = runtime.CallInternal<int32_t>("Orrery.Test::Validated", int32_t{2});
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 20);
    auto bad = runtime.CallInternal<int32_t>("Orrery.Test::Validated", int32_t{3});
    ASSERT_NE(bad.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(bad.exception->klass), "System.IndexOutOfRangeException");
    EXPECT_EQ(s_calls, 1);
}

TEST_F(NotifyingSetterTest, Utf16ResultAndStringViews) {
    StandInRuntime runtime;
    ScriptStringView out{reinterpret_cast<const char16_t*>(0x1), 9};
    Utf16Result(&out, static_cast<const char*>(nullptr));
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.length, 0);
    Utf16Result(&out, "");
    EXPECT_EQ(out.length, 0);
    Utf16Result(&out, "h\xc3\xa9");
    ASSERT_EQ(out.length, 2);
    EXPECT_EQ(out.data[1], u'\u00e9');
    MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);

    ShortString inlineText;
    ShortString_Assign(inlineText, "abc", 3);
    EXPECT_EQ(StringArgCall_View(inlineText).length, 3u);
    ShortString heapText;
    const std::string longText(40, 'x');
    ShortString_Assign(heapText, longText.data(), longText.size());
    EXPECT_EQ(StringArgCall_View(heapText).length, 40u);
    ShortString_Destroy(heapText);
    ShortString_Destroy(inlineText);
}

TEST_F(NotifyingSetterTest, NullArgumentsRaiseAndTypeObjectsNameTheirClass) {
    StandInRuntime runtime;
    auto entryPoint = +[](ScriptObject* list) -> int32_t {
        ScriptObject* local = nullptr;
        NullArgumentCheck(&local, list, "The list must not be null.");
        return 1;
    };
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::NeedsList", reinterpret_cast<void*>(entryPoint));
    auto raised =
        runtime.CallInternal<int32_t>("Orrery.Test::NeedsList", static_cast<ScriptObject*>(nullptr));
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(raised.exception->klass), "System.NullReferenceException");
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "The list must not be null.");
    ScriptObject* list = runtime.Keep(runtime.NewString(u"x"));
    EXPECT_EQ(runtime.CallInternal<int32_t>("Orrery.Test::NeedsList", list).value, 1);

    ScriptObject* local = nullptr;
    ScriptObject* typeObject = runtime.ReflectionObject(runtime.stringClass());
    EXPECT_EQ(TypeArgument(&local, typeObject), runtime.stringClass());
    EXPECT_EQ(TypeArgument(&local, nullptr), nullptr);
}

// Managed arrays made from native ones: plain elements stored plainly,
// strings through the barrier with the array held in its slot meanwhile.
TEST_F(NotifyingSetterTest, ManagedArrayResultFillsEveryElementAndFreesTheSource) {
    StandInRuntime runtime;
    LabeledArray<int32_t> numbers;
    LabeledArray_Init(numbers, 1);
    for (int32_t v : {4, 5, 6}) LabeledArray_PushBack(numbers, v);
    ScriptObject* slot = nullptr;
    ManagedArrayResult(&slot, runtime.int32Class(), &numbers,
                       [](void* element, int32_t value) { std::memcpy(element, &value, sizeof value); });
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(slot), 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(slot))[2], 6);
    EXPECT_EQ(numbers.data, nullptr);

    LabeledArray<const char*> texts;
    LabeledArray_Init(texts, 1);
    for (const char* t : {"a", "bc"}) LabeledArray_PushBack(texts, t);
    ScriptObject* strings = nullptr;
    ManagedArrayResult(&strings, runtime.stringClass(), &texts, [](void* element, const char* text) {
        ScriptSlot_Store(element, ScriptRuntimeApi_NewStringCStr(text));
    });
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(strings, 1)), "bc");
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

}  // namespace
}  // namespace orrery

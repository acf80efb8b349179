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
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

// Both Holder and SetterTarget return this descriptor. Its name is also the one SetUp gives to
// DefineClass, so the native and managed sides of the class go by the same name.
ClassRecord g_holderClass{nullptr, nullptr, "ShapeHolder", "", "", 21, 0, 1, 1, {}, {}, nullptr, 0};
// The smallest engine object the tests need; its two fields are the destinations of the tracked
// stores. Tests put it on the stack when its address is enough, and allocate and register one when
// an instance id is needed.
class Holder : public EngineObject {
public:
    explicit Holder(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_holderClass; }
    int32_t reference = 0;
    uint8_t flag = 0;
};

// The flags hook returns this variable's address. With kChangeFlagTracked set, a tracked store
// goes on to markDirty, which adds one to g_dirty.
uint32_t g_flags = kChangeFlagTracked;
int g_dirty = 0;

// Gives each test its own runtime, fresh identity tables and counting hooks. SetUp leaves
// ChangeTrackingEnabled alone: a test that needs it sets it to 1, and TearDown clears it so that
// the switch does not carry over.
class EntryPointShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        runtime.DefineClass("Orrery", "Orrery", "ShapeHolder", runtime.engineObjectClass());
        ChangeTrackingHooks tracking;
        tracking.flags = [](void*) { return &g_flags; };
        tracking.markDirty = [](void*, uint32_t) { ++g_dirty; };
        // Emplacing installs the hooks, and they stay in force until TearDown resets the optional.
        // The two lambdas capture nothing and so reach their state through globals.
        g_tracking.emplace(g_changeTrackingHooks, tracking);
        g_dirty = 0;
    }
    void TearDown() override {
        g_tracking.reset();
        ChangeTrackingEnabled = 0;
        // Comes last, once the hooks are restored and tracking is off. Tests that register an
        // object destroy it in their own body, while these tables still exist.
        IdentityTables_Shutdown();
    }
    // As a member it is constructed before SetUp uses it and destroyed after TearDown has
    // finished.
    StandInRuntime runtime;
};

// Both string forms follow one rule: a scoped argument and the marshalled
// record give the same text, and both refuse a negative length.
TEST_F(EntryPointShapesTest, StringArgumentFormsAgreeOnEveryView) {
    const char16_t text[] = u"h\u00e9llo";
    // One row per kind of view. A row with none set passes a null pointer instead of the address
    // of its view, which keeps a missing view apart from a view whose data is null.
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
        // Both strings start as the refusal marker and are overwritten only if the conversion gets
        // through. A ScriptUnwind leaves them as they are, so a refused row compares as refused on
        // both sides instead of ending the test.
        std::string scoped = "<refused>";
        std::string marshalled = "<refused>";
        try {
            ScriptTextArg arg(pointer);
            // Copies the characters out, because arg ends with the try block.
            scoped = arg.c_str();
            EXPECT_EQ(arg.text().label, kMemoryLabelTemp) << c.what;
        } catch (const ScriptUnwind&) {
        }
        try {
            ScriptStringArg arg;
            // The record form works in steps: initialise it with the view, marshal, read the text,
            // then destroy the text by hand.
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
    // Built with placement new in labelled memory, with the same label, 40, given to the
    // constructor. It therefore ends with Object_Destroy and not with delete.
    Holder* target = new (MemoryLabel_Allocate(sizeof(Holder), 8, 40, __FILE__, __LINE__)) Holder(40);
    // Must come before the lookups below, which find the object through its instance id.
    Object_RegisterNewInstance(target);
    ScriptObject* wrapper = Script_ObjectFromId(target->instanceId);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Script_ObjectFromId(target->instanceId), wrapper);  // the cached wrapper
    EXPECT_EQ(Script_ObjectFromId(0), nullptr);

    g_dirty = 0;  // whatever registration noticed
    // The field receives the object's instance id, not a pointer; the null reference further down
    // stores 0.
    Script_StoreReference(&owner, owner.reference, wrapper);
    EXPECT_EQ(owner.reference, target->instanceId);
    EXPECT_EQ(g_dirty, 0);  // tracking off
    ChangeTrackingEnabled = 1;
    Script_StoreReference(&owner, owner.reference, nullptr);
    EXPECT_EQ(owner.reference, 0);
    // flag is already 0, so this stores an equal value and the count still rises: clearing the
    // reference brought g_dirty to 1, this brings it to 2. A tracked store marks dirty without
    // comparing old and new.
    Script_StoreTracked(&owner, owner.flag, Script_NormaliseBool(0x200));  // low byte clear: false
    EXPECT_EQ(owner.flag, 0);
    EXPECT_EQ(g_dirty, 2);
    Object_Destroy(target);
}

// Engine operations behind the handle-form entry points: each records what
// reached it.
struct Seen {
    // Nothing clears this record between calls, so a field keeps its value from an earlier call
    // until an operation writes it again. Check only the fields that the operation just called
    // fills in.
    uint64_t target;
    // For operations whose target is declared 32 bits wide, kept apart from the 64-bit target.
    uint32_t word32;
    uint32_t a, b, c, d;
    // Kept for comparison only. It can point into an entry point's frame that is gone by the time
    // the test looks at it, so it must not be dereferenced.
    const void* address;
    float x, y;
    int32_t objectId;
    ScriptObject* reference;
    std::string text;
    // Needed beside text, because a null text and an empty one both leave text empty.
    bool nullText;
};
Seen g_seen;

struct Vector2 {
    float x, y;
};
struct Record24 {
    float values[6];
};

// Leaves c out of the sum, so one return value checks the other three arguments: 2, 40 and 0x80
// arrive as 1, 40 and 1 and give 42. Flags passed on unchanged would give 2 + 40 + 128 = 170.
uint32_t Op_Flags(uint64_t target, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    g_seen.c = c;
    g_seen.target = target;
    g_seen.a = a;
    g_seen.b = b;
    g_seen.d = d;
    return a + b + d;
}
void Op_Widened(uint32_t world, uint32_t widened) {
    g_seen.word32 = world;
    g_seen.a = widened;
}
// Takes both structure forms at once, v by value and copy by address. It reads the last element of
// copy, so a copy that is cut short shows up as a wrong y.
void Op_ByValue(uint64_t target, Vector2 v, const Record24* copy) {
    g_seen.target = target;
    g_seen.x = v.x;
    g_seen.y = copy->values[5];
    g_seen.address = copy;
}
// Dereferences ref without a check, so a null object still has to arrive as a reference to an id,
// with 0 in it.
void Op_Objects(Holder* target, const InstanceIdRef* ref, ScriptObject* reference) {
    g_seen.target = reinterpret_cast<uintptr_t>(target);
    g_seen.objectId = ref->instanceId;
    g_seen.reference = reference;
}
int32_t Op_Text(const ShortString* text) {
    g_seen.nullText = text == nullptr;
    // Copies the characters, since the marshalled text does not outlive the call.
    g_seen.text = text != nullptr ? ShortString_CStr(*text) : "";
    return 7;
}
// The result is built in parts, straight into the area it is handed.
Record24* Op_Result(Record24* area, uint64_t target, uint8_t flag) {
    g_seen.address = area;
    // Only elements 0 and 5 are written here. The test expects 0 in elements 1 to 4, so the area
    // has to be zeroed before this runs.
    area->values[0] = static_cast<float>(target);
    area->values[5] = flag;
    return area;
}
Vector2* Op_StaticResult(Vector2* area, float x) {
    area->x = x;
    area->y = -x;
    return area;
}
// Turns the target word straight into an instance id, so a test picks the result by choosing the
// word: 0 for no object, or the id of a live one.
InstanceIdRef* Op_Owner(InstanceIdRef* area, uint32_t world) {
    area->instanceId = static_cast<int32_t>(world);
    return area;
}

// The policies after the operation follow its parameters in order, here target, a, b, c and d. In
// the forms with a result area that leading parameter has no policy, and the static forms have no
// target policy. If an operation's parameters change, its list has to change with them.
inline constexpr auto& Flags_Entry = ScriptEntry<&Op_Flags, TargetWord, ArgFlag, ArgSame, ArgWiden16, ArgFlag>::Call;
inline constexpr auto& Widened_Entry = ScriptEntry<&Op_Widened, TargetWord, ArgWiden16>::Call;
inline constexpr auto& ByValue_Entry = ScriptEntry<&Op_ByValue, TargetWord, ArgByValue, ArgLocalCopy>::Call;
inline constexpr auto& Objects_Entry = ScriptEntry<&Op_Objects, TargetNative, ArgObject, ArgManagedRef>::Call;
inline constexpr auto& Text_Entry = ScriptStaticEntry<&Op_Text, ArgString>::Call;
inline constexpr auto& Result_Entry = ScriptOutEntry<&Op_Result, TargetWord, ArgFlag>::Call;
inline constexpr auto& StaticResult_Entry = ScriptStaticOutEntry<&Op_StaticResult, ArgSame>::Call;
inline constexpr auto& Owner_Entry = ScriptObjectEntry<&Op_Owner, TargetWord>::Call;

// Flags become exactly 0 or 1 in any position, 16-bit values widen with
// zeros, the target word is read from its address at its own width.
TEST_F(EntryPointShapesTest, HandleFormsNormaliseFlagsAndWidenSmallIntegers) {
    // Both halves are non-zero, so a target read as 32 bits would lose the upper half and fail the
    // comparison.
    const uint64_t handle = 0x0003000400000005ull;
    EXPECT_EQ(Flags_Entry(&handle, 2, 40, 0xFFFF, 0x80), 42u);
    EXPECT_EQ(g_seen.target, handle);
    EXPECT_EQ(g_seen.a, 1u);
    EXPECT_EQ(g_seen.b, 40u);
    // Sign extension would have given 4294967295 here.
    EXPECT_EQ(g_seen.c, 65535u);
    EXPECT_EQ(g_seen.d, 1u) << "the fifth argument is normalised too";
    // The zero case is needed as well: the checks above would also pass if a flag were simply
    // forced to 1.
    Flags_Entry(&handle, 0, 0, 0, 0);
    EXPECT_EQ(g_seen.a, 0u);
    EXPECT_EQ(g_seen.d, 0u);

    const uint32_t world[2] = {0x00070004u, 0xDEADBEEFu};  // only the first word is the target
    Widened_Entry(world, 0xFFFF);
    EXPECT_EQ(g_seen.word32, 0x00070004u);
    EXPECT_EQ(g_seen.a, 65535u);
}

// By-value structures are read, larger ones copied into the entry point's
// frame; a structure result is built in a local area, never at the out
// address, and the out address receives all of it.
TEST_F(EntryPointShapesTest, HandleFormsCopyStructuresAndResultsWhole) {
    const uint64_t handle = 9;
    const Vector2 v{1.5f, 2.5f};
    Record24 record{};
    record.values[5] = 6.0f;
    ByValue_Entry(&handle, &v, &record);
    EXPECT_EQ(g_seen.x, 1.5f);
    EXPECT_EQ(g_seen.y, 6.0f);
    EXPECT_NE(g_seen.address, static_cast<const void*>(&record)) << "a local copy";

    Record24 out;
    // A non-zero fill makes leftovers visible. If the entry wrote back only the two elements the
    // operation sets, elements 1 to 4 would keep this pattern and fail the loop below.
    std::memset(&out, 0xAB, sizeof(out));
    // The flag 3 arrives as 1, hence 1.0 in element 5; element 0 is the handle value 9 as a float.
    Result_Entry(&handle, 3, &out);
    EXPECT_NE(g_seen.address, static_cast<const void*>(&out));
    EXPECT_EQ(out.values[0], 9.0f);
    EXPECT_EQ(out.values[5], 1.0f);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(out.values[i], 0.0f);

    Vector2 pair{};
    StaticResult_Entry(4.0f, &pair);
    EXPECT_EQ(pair.y, -4.0f);
}

// Object arguments arrive as instance ids (0 for null), managed references
// through a barriered slot; object results are the cached wrapper or null.
TEST_F(EntryPointShapesTest, HandleFormsPassObjectsAsIdsAndResolveObjectResults) {
    // Not registered: the target goes in as a native pointer and is compared by address, so it
    // needs no instance id.
    Holder target(40);
    Holder* object = new (MemoryLabel_Allocate(sizeof(Holder), 8, 40, __FILE__, __LINE__)) Holder(40);
    Object_RegisterNewInstance(object);
    ScriptObject* managed = runtime.NewString(u"kept");
    Objects_Entry(&target, object, managed);
    EXPECT_EQ(g_seen.target, reinterpret_cast<uintptr_t>(&target));
    EXPECT_EQ(g_seen.objectId, object->instanceId);
    EXPECT_EQ(g_seen.reference, managed);
    Objects_Entry(&target, nullptr, nullptr);
    EXPECT_EQ(g_seen.objectId, 0);
    EXPECT_EQ(g_seen.reference, nullptr);

    const uint32_t none = 0;
    EXPECT_EQ(Owner_Entry(&none), nullptr);
    // A copy of the id, because it is used once more after the object is destroyed.
    const uint32_t live = static_cast<uint32_t>(object->instanceId);
    ScriptObject* wrapper = Owner_Entry(&live);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Owner_Entry(&live), wrapper) << "the cached wrapper, not a second one";
    EXPECT_EQ(ManagedToNativeObject(wrapper), object);
    Object_Destroy(object);
    // The word still holds the old id, but it no longer leads to an object, so the result is null
    // just as for id 0.
    EXPECT_EQ(Owner_Entry(&live), nullptr);
}

// A string view without units is a null text; otherwise a label-1 text
// that is gone after the call (the heap case included).
TEST_F(EntryPointShapesTest, HandleFormsMarshalStringViews) {
    // Null data decides here, whatever the length says, and the operation gets a null pointer. The
    // argument forms in the first test differ: they give an empty text for null data. The next
    // view has data but length 0, and arrives as a real, empty text.
    const ScriptStringView none{nullptr, 5};
    EXPECT_EQ(Text_Entry(&none), 7);
    EXPECT_TRUE(g_seen.nullText);
    const ScriptStringView empty{u"", 0};
    Text_Entry(&empty);
    EXPECT_FALSE(g_seen.nullText);
    EXPECT_EQ(g_seen.text, "");
    const std::u16string longText(80, u'w');
    // Taken right before the call and compared right after it, so a temporary text left behind
    // would raise the count.
    const int64_t before = AllocatorHub_LabelStats(1).blocks;
    const ScriptStringView heap{longText.data(), static_cast<int32_t>(longText.size())};
    Text_Entry(&heap);
    EXPECT_EQ(g_seen.text, std::string(80, 'w'));
    EXPECT_EQ(AllocatorHub_LabelStats(1).blocks, before) << "the temporary text is freed";
}

TEST_F(EntryPointShapesTest, LoggedErrorsCarryLineModeAndObject) {
    LogCapture log;
    // The mode passed in comes back as the entry's kind, and the message is captured with its
    // format already expanded. Count is asserted first because reading entry 0 needs an entry.
    Binding_LogError(__FILE__, 0x2558, kLogModePhysics, 77, "joint %d is owned", 3);
    ASSERT_EQ(log.Count(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.line, 0x2558);
    EXPECT_EQ(entry.kind, 0x200);
    EXPECT_EQ(entry.instanceId, 77);
    EXPECT_EQ(entry.message, "joint 3 is owned");
}

TEST_F(EntryPointShapesTest, StructByReferenceWritesBackOnlyWithItsFlagAndAManagedStruct) {
    struct Native {
        int32_t value = 7;  // the default the conversion starts from
    };
    struct Managed {
        int32_t value;
    };
    // Adds instead of assigning, so the 12 below shows both that native began at its default 7 and
    // that the managed 5 was converted.
    const auto in = [](Native* native, const Managed* managed) { native->value += managed->value; };
    const auto out = [](Managed* managed, const Native* native) { managed->value = native->value; };
    Managed managed{5};
    {
        StructHolder<Native, Managed> holder(&managed, in);
        EXPECT_EQ(holder.native.value, 12);
        holder.native.value = 30;
        // native is a separate structure, so the 30 reaches managed only through this conversion
        // back.
        holder.Finish(out);
    }
    EXPECT_EQ(managed.value, 30);
    // Starts from the managed 30 written above. The 99 put into native would land in managed if
    // writeBack were not cleared.
    StructHolder<Native, Managed> kept(&managed, in);
    kept.native.value = 99;
    kept.writeBack = false;
    kept.Finish(out);
    EXPECT_EQ(managed.value, 30);
    // With no managed structure the inward conversion is skipped, so native keeps its default.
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
                // The body reports by filling in the error and then returns normally; its 0 is not
                // a result once the error is raised. Shapes::Argument raises directly instead,
                // with no error pair.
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
    // Asserted and not just expected, because reading the message needs a real exception object.
    ASSERT_NE(fails.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(fails.exception), "reported");
    auto argument = runtime.CallInternal<void>("Shapes::Argument");
    ASSERT_NE(argument.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(argument.exception), "limit 255");
}

// Routines another layer would install, one per forwarder shape.
struct ShapeRoutines {
    // Leads to g_routines. A forwarder is named with nothing but a member pointer such as
    // &ShapeRoutines::plain, so the type itself has to lead to the slot.
    static const HookSlot<ShapeRoutines>& Installed();
    int64_t (*plain)(int32_t a, int64_t b);
    int32_t (*paired)(int32_t value, ScriptError* error);
    void (*holding)(ScriptObject* first, int32_t value, ScriptObject* second);
};
// Names each routine pointer of ShapeRoutines once; a routine added to the struct belongs here
// too.
constexpr HookField kShapeRoutineFields[] = {ORRERY_HOST_HOOK_FIELD(ShapeRoutines, plain, "the other layer's routine"),
                                             ORRERY_HOST_HOOK_FIELD(ShapeRoutines, paired, "the other layer's routine"),
                                             ORRERY_HOST_HOOK_FIELD(ShapeRoutines, holding, "the other layer's routine")};
constexpr HookFieldList<ShapeRoutines> kShapeRoutineFieldsList{kShapeRoutineFields};
HookSlot<ShapeRoutines> g_routines{"ShapeRoutines", kShapeRoutineFieldsList};
const HookSlot<ShapeRoutines>& ShapeRoutines::Installed() { return g_routines; }
// The holding routine is stored as a plain function pointer and cannot capture the test's runtime,
// so it finds it here. Valid only while that test runs.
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

    // Installs an empty set first; each Edit below then fills in one routine. The scope's end puts
    // the slot back, so the routines do not outlast the test.
    ScopedHooks<ShapeRoutines> routines(g_routines, {});
    routines.Edit().plain = [](int32_t a, int64_t b) { return a * 10 + b; };
    routines.Edit().paired = [](int32_t value, ScriptError* error) {
        if (value < 0) Script_MakeArgumentError(error, "Value %d is negative", value);
        return value + 1;
    };
    g_runtime = &runtime;
    routines.Edit().holding = [](ScriptObject* a, int32_t value, ScriptObject* b) {
        // The fields are in the order first, second, value, unlike the routine's parameters. The
        // log size is read inside the routine, so it counts only the stores made before the
        // routine was entered.
        g_holding = {a, b, value, g_runtime->BarrierLog().size()};
    };
    // The result is -3 * 10 + 2^40. A 64-bit argument cut to 32 bits would lose the 2^40 entirely
    // and give -30.
    EXPECT_EQ(runtime.CallInternal<int64_t>("Shapes::Plain", -3, int64_t{1} << 40).value,
              (int64_t{1} << 40) - 30);
    EXPECT_EQ(runtime.CallInternal<int32_t>("Shapes::Paired", 5).value, 6);
    // The routine fills in the error and still returns -1; the caller sees the exception.
    auto raised = runtime.CallInternal<int32_t>("Shapes::Paired", -2);
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "Value -2 is negative");

    // Drops whatever was logged earlier, so the count of two belongs to this call alone.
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
    // Stored as a byte but read through a bool accessor. The test sets it to 2, so that a value
    // other than 1 has to come out as true.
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

    // A null self has to become a managed exception before the field is touched, in the plain
    // getter and in the converting one alike.
    for (const char* name : {"Gauge::GetReading", "Gauge::IsOn"}) {
        auto null = runtime.CallInternal<int32_t>(name, static_cast<const Gauge*>(nullptr));
        ASSERT_NE(null.exception, nullptr) << name;
        EXPECT_EQ(StandInRuntime::ExceptionMessage(null.exception),
                  "Object reference not set to an instance of an object (argument 'self')");
    }
    EXPECT_NE(runtime.CallInternal<void>("Gauge::SetReading", static_cast<Gauge*>(nullptr), 1).exception,
              nullptr);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Each hook appends its name and a space, so the expected strings end in a space, and an empty
// string means that no hook ran.
std::string g_calls;
// The flags hook returns its address, so a test changes what the setter sees by assigning to it.
uint32_t g_setterFlags = kChangeFlagTracked;

struct SetterTarget : public EngineObject {
    explicit SetterTarget(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_holderClass; }
    float value = 0.0f;
    int32_t count = 0;
};

// Unlike the first fixture, this one turns tracking on for each test and records the order of the
// hooks instead of a count. Tests that need a runtime create their own.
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
        // The listened range is a global that a test overwrites, so it is saved here and put back
        // in TearDown.
        saved = ChangeTrackedClassRange;
        g_calls.clear();
        g_setterFlags = kChangeFlagTracked;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = saved;
    }
    // Installs empty hooks at construction, before SetUp fills them in through Edit, and is
    // destroyed after TearDown.
    ScopedHooks<ChangeTrackingHooks> tracking_{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ClassIndexRange saved{};
};

TEST_F(NotifyingSetterTest, NotifiesInOrderAndDispatchesOnlyInsideTheListenedRange) {
    SetterTarget target(40);
    // Keeps the low header bits and writes class index 30 above them. Dispatch depends on this
    // index, so the test sets it by hand.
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
        // The index is inside when index - first, taken unsigned, is below count. For 25 and 6
        // that is 5 < 6, a hit; for 25 and 5 it is 5 < 5, a miss; 30 - 31 wraps to 4294967295, a
        // miss. The second and third rounds store an unchanged 4.0 and still notify, since None
        // compares nothing.
        NotifyingSetter(&target, target.value, 4.0f, &bounds, SetterCompare::None, 0.0f, [&] { ++applied; });
        EXPECT_EQ(g_calls, c.expected) << c.first << "+" << c.count;
    }
    EXPECT_EQ(applied, 3);

    // Flags without bit 16 skip the dirty mark but still dispatch.
    ChangeTrackedClassRange = {30, 1};
    g_setterFlags = 0;
    g_calls.clear();
    // No bounds and no callback this time: the value goes in unclamped and applied stays at 3.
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
    // expected is what the field holds afterwards, which is the old value when the comparison
    // finds no change: 0.5001 differs from 0.5 by 0.0001, under the tolerance of 0.001, so 0.5
    // stays. With None the given value is clamped first, so 1.5 is stored as 1.0.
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
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(target.value)) << c.given;
        } else {
            EXPECT_EQ(target.value, c.expected) << c.given;
        }
        // The flags hook runs first in a notification whatever the class range is, so any text at
        // all means the setter notified.
        EXPECT_EQ(!g_calls.empty(), c.notified) << c.given;
    }
}

TEST_F(NotifyingSetterTest, ValidatedCallWritesTheFallbackAndRaisesAfterwards) {
    StandInRuntime runtime;
    // Static so that the captureless entry point can reach it. It is set to 0 separately, because
    // a static initialiser would not run again if the test were repeated.
    static int s_calls;
    s_calls = 0;
    auto entryPoint = +[](int32_t index) -> int32_t {
        return ValidatedCall(
            [&](ScriptError* error) {
                // Returning false lets the body run; the failure path returns what
                // ValidatedCall_Fail gives. Index 2 passes and yields 20, while 3 is the first
                // index refused.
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
    // The cast to void* drops the signature, so the result and argument types given to
    // CallInternal have to be spelled to match the lambda.
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::Validated", reinterpret_cast<void*>(entryPoint));
    auto ok = runtime.CallInternal<int32_t>("Orrery.Test::Validated", int32_t{2});
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 20);
    auto bad = runtime.CallInternal<int32_t>("Orrery.Test::Validated", int32_t{3});
    ASSERT_NE(bad.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(bad.exception->klass), "System.IndexOutOfRangeException");
    // Two calls but one run of the body: the refused index never reached it.
    EXPECT_EQ(s_calls, 1);
}

TEST_F(NotifyingSetterTest, Utf16ResultAndStringViews) {
    StandInRuntime runtime;
    // Starts from a bogus pointer and length, so a null text that left the view untouched would be
    // noticed.
    ScriptStringView out{reinterpret_cast<const char16_t*>(0x1), 9};
    Utf16Result(&out, static_cast<const char*>(nullptr));
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.length, 0);
    Utf16Result(&out, "");
    EXPECT_EQ(out.length, 0);
    // Three UTF-8 bytes become two UTF-16 units; the length counts units.
    Utf16Result(&out, "h\xc3\xa9");
    ASSERT_EQ(out.length, 2);
    EXPECT_EQ(out.data[1], u'\u00e9');
    // The caller owns the converted units and has to release them under label 1.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);

    ShortString inlineText;
    ShortString_Assign(inlineText, "abc", 3);
    // The view has to report the right length for both storage forms: three characters here, forty
    // below.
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
        // Raises when list is null, so the return of 1 is reached only with a real object.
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
    // A null type object gives a null class and raises nothing, unlike the null list above.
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
    // The callback gets the address of a raw element and writes the value's bytes into it. That
    // suits plain integers; references need the slot store used for the strings below.
    ManagedArrayResult(&slot, runtime.int32Class(), &numbers,
                       [](void* element, int32_t value) { std::memcpy(element, &value, sizeof value); });
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(slot), 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(slot))[2], 6);
    // The conversion has already released the source storage, so the test does not free numbers
    // itself.
    EXPECT_EQ(numbers.data, nullptr);

    LabeledArray<const char*> texts;
    // Holds pointers to string literals, so freeing the array frees the pointers and not the
    // characters.
    LabeledArray_Init(texts, 1);
    for (const char* t : {"a", "bc"}) LabeledArray_PushBack(texts, t);
    ScriptObject* strings = nullptr;
    ManagedArrayResult(&strings, runtime.stringClass(), &texts, [](void* element, const char* text) {
        ScriptSlot_Store(element, ScriptRuntimeApi_NewStringCStr(text));
    });
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(strings, 1)), "bc");
    // Would list a string reference written into the array without the barrier, as a plain memcpy
    // like the one for integers would do.
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

}  // namespace
}  // namespace orrery

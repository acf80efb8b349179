/*
 * Exercises StandInRuntime, an in-process managed runtime, through its own methods and through the
 * ScriptRuntimeApi_ functions and g_scriptRuntime table, which take no runtime argument and reach
 * the instance the test holds. Tests define classes and fields first, then make objects and check
 * what the runtime reports about them. Managed objects live only while a root leads to them: a
 * static field, a handle, a registered root, Keep, or a stack slot written by ScriptSlot_Store.
 * Many tests therefore turn on whether a collection can run between an allocation and the store
 * that roots its result. Errors raised inside native callbacks travel as a stack unwind and come
 * back as an exception object from CallInternal or ScriptRuntimeApi_Invoke.
 */
#include "scripting/runtime/script_runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "services/names/entry_points.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// gtest builds a new fixture for every test, so classes, objects and options made on this runtime
// in one test do not carry over to the next.
class StandInRuntimeTest : public ::testing::Test {
protected:
    StandInRuntime runtime;
};

TEST_F(StandInRuntimeTest, ObjectsKeepTheFixedLayouts) {
    ScriptClass* point = runtime.DefineClass("Game", "Game", "Holder", runtime.objectClass());
    ScriptField* first = runtime.AddField(point, "native", runtime.intPtrClass());
    ScriptField* count = runtime.AddField(point, "count", runtime.int32Class());
    ScriptField* name = runtime.AddField(point, "name", runtime.stringClass());
    // Fields start after a 16-byte object header. The pointer fills 16 to 24 and the int32 fills
    // 24 to 28; the string reference is then aligned up to 32 and ends at 40, the instance size.
    EXPECT_EQ(first->offset, 16u);
    EXPECT_EQ(count->offset, 24u);
    EXPECT_EQ(name->offset, 32u);
    EXPECT_EQ(point->instanceSize, 40u);

    ScriptObject* object = g_scriptRuntime.ScriptRuntime_NewObject(ScriptRuntimeApi_CurrentContext(), point);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ScriptRuntimeApi_ObjectClass(object), point);
    EXPECT_EQ(ScriptRuntimeApi_FindField(point, "count"), count);
    EXPECT_EQ(ScriptRuntimeApi_FieldOffset(count), 24u);
    EXPECT_EQ(ScriptRuntimeApi_FieldParent(count), point);
    EXPECT_EQ(ScriptRuntimeApi_FindField(point, "missing"), nullptr);

    ScriptObject* array =
        ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), runtime.int32Class(), 5);
    EXPECT_EQ(ScriptArray_RawLength(array), 5);
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_ArrayCapacity(array), 5u);
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_ArrayElementClass(array), runtime.int32Class());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StandInRuntime::Element<int32_t>(array, i), 0);

    // A two-dimensional array stores its total element count as the raw length, here 3 * 4 = 12;
    // that it has two dimensions shows only in the rank of its class.
    ScriptObject* grid =
        ScriptRuntimeApi_NewArray2D(ScriptRuntimeApi_CurrentContext(), runtime.byteClass(), 3, 4);
    EXPECT_EQ(ScriptArray_RawLength(grid), 12);
    EXPECT_EQ(ScriptRuntimeApi_ObjectClass(grid)->rank, 2u);
}

TEST_F(StandInRuntimeTest, StringsAreUtf16AndRefuseMalformedUtf8) {
    ScriptContext* context = ScriptRuntimeApi_CurrentContext();
    // The length is in bytes: 1 for h, 2 for the accented letter and 4 for the emoji make 7. In
    // UTF-16 the emoji takes a surrogate pair, so the string length is 1 + 1 + 2 = 4 units.
    ScriptObject* text = ScriptRuntimeApi_NewStringUtf8(context, "h\xC3\xA9\xF0\x9F\x98\x80", 7);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(StandInRuntime::StringView(text), std::u16string_view(u"h\u00E9\U0001F600"));
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_StringLength(text), 4);

    struct Case {
        const char* bytes;
        int length;
    };
    const Case refused[] = {
        {"\xE9", 1},              // Latin-1 byte
        {"\x80", 1},              // stray continuation
        {"\xC0\xAF", 2},          // overlong
        {"\xED\xA0\x80", 3},      // encoded surrogate
        {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
        {"\xF0\x9F\x98", 3},      // cut off
    };
    for (const Case& c : refused) {
        EXPECT_EQ(ScriptRuntimeApi_NewStringUtf8(context, c.bytes, c.length), nullptr) << c.length;
    }
    // Compares object identity, not text: both routes must hand out the same empty string object.
    EXPECT_EQ(ScriptRuntimeApi_EmptyString(context), runtime.EmptyString());
    // The C-string form never refuses: faulty bytes become U+FFFD.
    EXPECT_EQ(StandInRuntime::StringView(ScriptRuntimeApi_NewStringCStr("a\xFF")),
              std::u16string_view(u"a\uFFFD"));
    // A lone surrogate read back as UTF-8 becomes U+FFFD.
    EXPECT_EQ(StandInRuntime::StringUtf8(runtime.NewString(std::u16string(1, char16_t{0xD800}))),
              "\xEF\xBF\xBD");
}

// The raise leaves by unwinding, so the addition is not reached for a negative b and the caller
// receives no sum.
int32_t AddOrRaise(int32_t a, int32_t b) {
    if (b < 0) {
        g_scriptRuntime.ScriptRuntime_RaiseException(g_scriptRuntime.ScriptRuntime_NewException(
            "System", "ArgumentException", "b must not be negative"));
    }
    return a + b;
}

ScriptObject* EchoObject(ScriptObject* object) { return object; }

TEST_F(StandInRuntimeTest, InternalCallsResolveByNameAndRaisesReachTheCaller) {
    ScriptRuntimeApi_RegisterInternalCall("Game.Math::Add", reinterpret_cast<void*>(&AddOrRaise));
    // The function was registered as a bare void*, so the compiler cannot check this call against
    // it. The result type and the int32_t arguments are spelled out to match AddOrRaise exactly.
    auto ok = runtime.CallInternal<int32_t>("Game.Math::Add", int32_t{2}, int32_t{3});
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 5);

    auto raised = runtime.CallInternal<int32_t>("Game.Math::Add", int32_t{2}, int32_t{-1});
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(raised.exception->klass), "System.ArgumentException");
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "b must not be negative");

    // A name found nowhere comes back as a managed exception in the result, the same way as an
    // error raised by the callee.
    auto missing = runtime.CallInternal<int32_t>("Game.Math::Nope", int32_t{1});
    ASSERT_NE(missing.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(missing.exception->klass), "System.MissingMethodException");

    // Names the runtime does not hold are asked of the engine's export table.
    ASSERT_TRUE(EntryPoints_Register("Game.Echo::Object", reinterpret_cast<void*>(&EchoObject)));
    ScriptObject* text = runtime.NewString(u"x");
    auto echoed = runtime.CallInternal<ScriptObject*>("Game.Echo::Object", text);
    EXPECT_EQ(echoed.value, text);
    // The export table is reached through free functions and is not part of the fixture, so the
    // entry is removed by hand to keep it from later tests.
    EntryPoints_Clear();
}

// Has the shape AddMethod expects: the target object, then an array of pointers to the arguments.
// The return statement only satisfies the signature, since the raise does not come back.
ScriptObject* ThrowingMethod(ScriptObject*, void**) {
    g_scriptRuntime.ScriptRuntime_RaiseException(ScriptRuntimeApi_ArgumentNullException("target"));
    return nullptr;
}

// Returns the target only when arguments[0] points to an int32_t of 7, so a single returned
// pointer shows that both the target and the argument arrived.
ScriptObject* BoxFirstArgument(ScriptObject* target, void** arguments) {
    return *static_cast<int32_t*>(arguments[0]) == 7 ? target : nullptr;
}

TEST_F(StandInRuntimeTest, InvokeCallsRegisteredCallbacksAndCatchesTheirErrors) {
    ScriptClass* klass = runtime.DefineClass("Game", "Game", "Handler", runtime.objectClass());
    ScriptMethod* good = runtime.AddMethod(klass, "Good", &BoxFirstArgument);
    ScriptMethod* bad = runtime.AddMethod(klass, "Bad", &ThrowingMethod);
    ScriptObject* target = runtime.NewObject(klass);
    int32_t seven = 7;
    void* arguments[] = {&seven};
    // Starts as a non-null junk value, so the null check after the first call proves that Invoke
    // clears the out parameter on success instead of leaving it untouched.
    ScriptObject* exception = reinterpret_cast<ScriptObject*>(uintptr_t{1});
    EXPECT_EQ(ScriptRuntimeApi_Invoke(good, target, arguments, &exception), target);
    EXPECT_EQ(exception, nullptr);
    // On an error Invoke returns null and hands the exception object over through the out
    // parameter; the unwind does not pass beyond Invoke.
    EXPECT_EQ(ScriptRuntimeApi_Invoke(bad, target, arguments, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(exception), "Value cannot be null. (Parameter 'target')");
    EXPECT_EQ(ScriptRuntimeApi_MethodClass(good), klass);
    EXPECT_STREQ(ScriptRuntimeApi_MethodName(good), "Good");
}

TEST_F(StandInRuntimeTest, ReflectionObjectsCarryTheirEntityAsHandleWord) {
    ScriptClass* klass = runtime.DefineClass("Game", "Game", "Thing", runtime.objectClass());
    ScriptField* field = runtime.AddField(klass, "value", runtime.singleClass());
    ScriptMethod* method = runtime.AddMethod(klass, "Run", &BoxFirstArgument);
    ScriptContext* context = ScriptRuntimeApi_CurrentContext();

    ScriptObject* type = g_scriptRuntime.ScriptRuntime_HandleObject(context, klass, nullptr);
    // The first field of a reflection object is a pointer-sized word that stands for its entity.
    // The checks below go back to the class from that word and from the object itself, and must
    // agree.
    const uintptr_t word = *static_cast<uintptr_t*>(ScriptObject_FirstField(type));
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_HandleFromObject(word), klass);
    EXPECT_EQ(ScriptRuntimeApi_TypeFromValue(word), klass);
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_ObjectToNative(type), klass);
    EXPECT_STREQ(ScriptRuntimeApi_TypeName(klass), "Thing");
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_HandleClass(klass), runtime.typeClass());

    ScriptObject* fieldObject = ScriptRuntimeApi_FieldObject(context, klass, field);
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_ObjectToNative(fieldObject), field);
    EXPECT_STREQ(ScriptRuntimeApi_FieldName(field), "value");
    ScriptObject* methodObject = ScriptRuntimeApi_MethodObject(context, method, klass);
    EXPECT_EQ(
        ScriptRuntimeApi_MethodFromHandle(*static_cast<uintptr_t*>(ScriptObject_FirstField(methodObject))),
        method);
    // Garbage handle words are not taken for entities.
    int junk = 0;
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_HandleFromObject(reinterpret_cast<uintptr_t>(&junk)), nullptr);
    // The method is a real entity, but of the wrong kind: a type lookup has to check what the word
    // refers to, not just that the runtime knows it.
    EXPECT_EQ(ScriptRuntimeApi_TypeFromValue(reinterpret_cast<uintptr_t>(method)), nullptr);
}

TEST_F(StandInRuntimeTest, HandlesAndOptionalEntries) {
    ScriptObject* object = runtime.NewObject(runtime.objectClass());
    ManagedHandle handle = ScriptRuntimeApi_NewHandle(object, 0);
    // The low bit tells a handle from the address of a reference slot, which is pointer-aligned
    // and so has that bit clear. HandleTarget accepts both forms.
    EXPECT_EQ(handle & 1, 1u);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), object);
    ScriptObject* slot = nullptr;
    // The store goes through the barrier because the runtime answers for a stack slot only once
    // the barrier has seen it; a plain assignment would make the lookup below give null.
    ScriptSlot_Store(&slot, object);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(reinterpret_cast<ManagedHandle>(&slot)), object);
    EXPECT_TRUE(ScriptRuntimeApi_HandleIsValidInDomain(handle));
    EXPECT_FALSE(
        ScriptRuntimeApi_HandleIsValidInDomain(reinterpret_cast<ManagedHandle>(&slot)));  // not a handle
    ScriptRuntimeApi_FreeHandle(handle);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), nullptr);
    EXPECT_FALSE(ScriptRuntimeApi_HandleIsValidInDomain(handle));
    ScriptRuntimeApi_FreeHandle(handle);  // twice is harmless

    // The query answers false until a value has been applied.
    EXPECT_FALSE(ScriptRuntimeApi_QueryOption());
    ScriptRuntimeApi_ApplyIntOption(3);
    EXPECT_TRUE(ScriptRuntimeApi_QueryOption());
    ScriptRuntimeApi_OptionalActionA(nullptr);  // left out by the runtime: nothing happens
    ScriptRuntimeApi_OptionalActionB(nullptr);
}

TEST_F(StandInRuntimeTest, MissingOptionalEntriesAnswerFalseOrDoNothing) {
    ScriptRuntimeApi_ApplyIntOption(5);
    runtime.LeaveOutOptionalEntries();
    EXPECT_FALSE(ScriptRuntimeApi_QueryOption());  // the runtime had 5, but the query is gone
    ScriptRuntimeApi_ApplyIntOption(7);
    // The setter is among the entries left out, so the 7 is dropped and the 5 applied while it was
    // still present remains.
    EXPECT_EQ(runtime.option(), 5);
    ScriptRuntimeApi_OptionalActionA(&runtime);
    ScriptRuntimeApi_OptionalActionB(&runtime);
}

TEST_F(StandInRuntimeTest, CollectorKeepsRootedObjectsAndFreesTheRest) {
    // The objects are held raw on purpose, to see exactly what each root keeps.
    runtime.SetCollectBeforeEveryAllocation(false);
    ScriptClass* node = runtime.DefineClass("Game", "Game", "Node", runtime.objectClass());
    ScriptField* next = runtime.AddField(node, "next", node);
    ScriptField* head = runtime.AddStaticField(node, "head", node);
    // Counts below are relative to this figure, because the runtime may already hold live objects
    // of its own.
    const size_t base = runtime.LiveObjectCount();

    // Nothing roots these five until the stores below, so a collection between two allocations
    // would free the earlier ones. That is why the collect-before-allocation mode is switched off
    // first.
    ScriptObject* a = runtime.NewObject(node);
    ScriptObject* b = runtime.NewObject(node);
    ScriptObject* c = runtime.NewObject(node);
    ScriptObject* d = runtime.NewObject(node);
    ScriptObject* e = runtime.NewObject(node);
    ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(a, next), b);
    ScriptSlot_Store(runtime.StaticSlot(head), a);
    ManagedHandle handle = ScriptRuntimeApi_NewHandle(c, 0);
    // A registered root off the stack, and a barriered slot on it.
    auto rootSlot = std::make_unique<ScriptObject*>(nullptr);
    runtime.AddRoot(rootSlot.get());
    ScriptSlot_Store(rootSlot.get(), d);
    ScriptObject* stackSlot = nullptr;
    ScriptSlot_Store(&stackSlot, e);
    ScriptObject* garbage = runtime.NewObject(node);

    // The static head holds a, which holds b through next; the handle holds c, the registered root
    // d and the barriered stack slot e. Only garbage has no root, so one object goes and five stay
    // above the base.
    EXPECT_EQ(runtime.Collect(), 1u);
    EXPECT_EQ(runtime.LiveObjectCount(), base + 5);
    EXPECT_TRUE(runtime.IsLive(b));
    EXPECT_FALSE(runtime.IsLive(garbage));

    ScriptRuntimeApi_FreeHandle(handle);
    // Unregistering drops d's root, and it must also happen before rootSlot is destroyed, or the
    // collector would be left with the address of freed memory.
    runtime.RemoveRoot(rootSlot.get());
    ScriptSlot_Store(runtime.StaticSlot(head), nullptr);
    // Clearing the static frees a and, with it, b, which was reachable only through a. With c and
    // d that makes 4, leaving e.
    EXPECT_EQ(runtime.Collect(), 4u);
    EXPECT_EQ(runtime.LiveObjectCount(), base + 1);
    EXPECT_TRUE(runtime.IsLive(e));
    // A slot written since without the barrier no longer roots what it held.
    stackSlot = nullptr;
    EXPECT_EQ(runtime.Collect(), 1u);
    EXPECT_EQ(runtime.LiveObjectCount(), base);
}

TEST_F(StandInRuntimeTest, ValueTypesInArraysAndFieldsHaveTheirReferencesTraced) {
    runtime.SetCollectBeforeEveryAllocation(true);
    // The arguments give a size of 16 and an alignment of 8: the string reference sits at offset
    // 0, the int32 at 8, and the rest is padding.
    ScriptClass* pair = runtime.DefineValueType("Game", "Game", "NamedPair", 16, 8);
    runtime.AddFieldAt(pair, "name", runtime.stringClass(), 0);
    runtime.AddFieldAt(pair, "count", runtime.int32Class(), 8);
    ScriptClass* holder = runtime.DefineClass("Game", "Game", "PairHolder", runtime.objectClass());
    ScriptField* held = runtime.AddField(holder, "pair", pair);

    // The local begins null and is filled through the barrier, which makes it a root. Without that
    // the array would be freed by the first string allocation in the loop.
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, runtime.NewArray(pair, 3));
    for (size_t i = 0; i < 3; ++i) {
        // Elements lie inline, 16 bytes apart, and the name is at offset 0, so the element's
        // address is also its reference slot. Each new string triggers a collection that the
        // earlier ones survive only if the collector looks inside the elements.
        ScriptSlot_Store(ScriptArray_Data(array) + 16 * i, runtime.NewString(std::u16string(i + 1, u'x')));
    }
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, runtime.NewObject(holder));
    // The field holds the pair inline, and the pair's name is at offset 0, so the field's own
    // address is the slot of the nested reference.
    ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(object, held), runtime.NewString(u"held"));
    // No allocation follows the last store, so this explicit collection is what puts that string
    // to the test.
    runtime.Collect();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(
            StandInRuntime::StringView(*reinterpret_cast<ScriptObject**>(ScriptArray_Data(array) + 16 * i))
                .size(),
            i + 1);
    }
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Field<ScriptObject*>(object, held)), "held");
}

// The shape of a binding that forgets to root: the first string is held only
// in a register or an unbarriered local while the second is allocated.
ScriptObject* KeepsARawPointerAcrossAnAllocation() {
    ScriptObject* first = ScriptRuntimeApi_NewStringCStr("first");
    // In the stress mode this allocation collects first, and the string made above has no root the
    // collector can see.
    ScriptObject* second = ScriptRuntimeApi_NewStringCStr("second");
    (void)second;
    return first;
}

// The same with the first string stored through the barrier into a local.
ScriptObject* RootsItsLocalThroughTheBarrier() {
    ScriptObject* first = nullptr;
    ScriptSlot_Store(&first, ScriptRuntimeApi_NewStringCStr("first"));
    ScriptObject* second = ScriptRuntimeApi_NewStringCStr("second");
    (void)second;
    // The local stops being a root when the function returns, so the caller must root the result
    // before anything else allocates.
    return first;
}

TEST_F(StandInRuntimeTest, CollectingBeforeEveryAllocationCatchesAnUnrootedPointer) {
    ScriptRuntimeApi_RegisterInternalCall("Game.Text::Unrooted",
                                          reinterpret_cast<void*>(&KeepsARawPointerAcrossAnAllocation));
    ScriptRuntimeApi_RegisterInternalCall("Game.Text::Rooted",
                                          reinterpret_cast<void*>(&RootsItsLocalThroughTheBarrier));
    for (const bool stress : {false, true}) {
        SCOPED_TRACE(stress ? "collect before every allocation" : "collect on request");
        runtime.SetCollectBeforeEveryAllocation(stress);
        ScriptObject* unrooted = runtime.CallInternal<ScriptObject*>("Game.Text::Unrooted").value;
        // Without the stress mode the fault goes unseen; with it the object is
        // gone and its memory reads as collected.
        EXPECT_EQ(runtime.IsLive(unrooted), !stress);
        EXPECT_EQ(runtime.ReadsAsCollected(unrooted), stress);
        // The text may be read only while the object is alive; in the stress pass its memory has
        // been poisoned.
        if (!stress) {
            EXPECT_EQ(StandInRuntime::StringUtf8(unrooted), "first");
        }

        // Keep takes the result at once, with no allocation in between, because the slot that
        // rooted it ended with the call.
        ScriptObject* rooted = runtime.Keep(runtime.CallInternal<ScriptObject*>("Game.Text::Rooted").value);
        ASSERT_TRUE(runtime.IsLive(rooted));
        EXPECT_EQ(StandInRuntime::StringUtf8(rooted), "first");
    }
}

// Raises with a guard whose write-back allocates while the stack unwinds.
struct AllocatesOnTheWayOut {
    // Runs during the unwind. In the stress mode its allocation starts a collection at a moment
    // when no slot of the test holds the exception.
    ~AllocatesOnTheWayOut() { ScriptRuntimeApi_NewStringCStr("written back"); }
};
void RaisesPastAnAllocatingGuard() {
    // Must be declared before the raise, so that the unwind runs its destructor.
    AllocatesOnTheWayOut guard;
    g_scriptRuntime.ScriptRuntime_RaiseException(
        g_scriptRuntime.ScriptRuntime_NewException("System", "InvalidOperationException", "raised"));
}

TEST_F(StandInRuntimeTest, TheExceptionInFlightSurvivesAllocationsOnTheWayOut) {
    runtime.SetCollectBeforeEveryAllocation(true);
    ScriptRuntimeApi_RegisterInternalCall("Game.Guard::Raise",
                                          reinterpret_cast<void*>(&RaisesPastAnAllocatingGuard));
    ScriptObject* exception = runtime.CallInternal<void>("Game.Guard::Raise").exception;
    // The pointer is held raw, and the guard's allocation has already collected once, so being
    // alive here means the runtime itself rooted the exception during the unwind.
    ASSERT_TRUE(runtime.IsLive(exception));
    EXPECT_EQ(StandInRuntime::ExceptionMessage(exception), "raised");
    // Once caught it is the caller's to hold.
    runtime.Collect();
    EXPECT_TRUE(runtime.ReadsAsCollected(exception));
}

TEST_F(StandInRuntimeTest, ACollectedObjectIsPoisoned) {
    runtime.SetCollectBeforeEveryAllocation(false);
    ScriptObject* gone = runtime.NewObject(runtime.objectClass());
    runtime.Collect();
    ASSERT_TRUE(runtime.ReadsAsCollected(gone));
#if defined(ORRERY_RUNTIME_ASAN)
    // With AddressSanitizer the read itself aborts the process, so it is made in a death test. The
    // volatile access keeps the compiler from dropping a read whose value is unused.
    EXPECT_DEATH((void)*reinterpret_cast<volatile uintptr_t*>(gone), "use-after-poison");
#else
    // Without the sanitizer the memory stays readable, and the header bytes must all carry the
    // fill value, so a stale class pointer cannot pass for a real one.
    unsigned char header[sizeof(ScriptObject)];
    std::memcpy(header, gone, sizeof header);
    for (unsigned char byte : header) EXPECT_EQ(byte, StandInRuntime::kCollectedFill);
#endif
}

// A plain TEST, because the fixture would construct its runtime before the body could set the
// variable.
TEST(StandInRuntimeStress, TheEnvironmentSwitchesItOn) {
    const char* saved = std::getenv("ORRERY_GC_STRESS");
    // Copied into a string because setenv and unsetenv may invalidate the pointer getenv returned.
    // The optional keeps an unset variable apart from an empty one.
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}}) {
        if (c.value == nullptr) {
            unsetenv("ORRERY_GC_STRESS");
        } else {
            setenv("ORRERY_GC_STRESS", c.value, 1);
        }
        // Made inside the loop, after the variable is set, so that each case gets a runtime that
        // sees its own value.
        StandInRuntime runtime;
        EXPECT_EQ(runtime.CollectsBeforeEveryAllocation(), c.on) << (c.value == nullptr ? "unset" : c.value);
    }
    // Puts the variable back as it was, so later tests run in the mode the process was started
    // with.
    if (previous) {
        setenv("ORRERY_GC_STRESS", previous->c_str(), 1);
    } else {
        unsetenv("ORRERY_GC_STRESS");
    }
}

TEST_F(StandInRuntimeTest, AStaleHandleResolvesToNullAfterItsSlotIsReused) {
    // Both objects are kept, so a null answer further down can come only from the freed handle and
    // not from a collected target.
    ScriptObject* first = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    ScriptObject* second = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    const ManagedHandle stale = ScriptRuntimeApi_NewHandle(first, 0);
    ScriptRuntimeApi_FreeHandle(stale);
    const ManagedHandle fresh = ScriptRuntimeApi_NewHandle(second, 0);
    const auto staleId = ManagedHandleId_Unpack(stale);
    const auto freshId = ManagedHandleId_Unpack(fresh);
    ASSERT_TRUE(staleId && freshId);
    EXPECT_EQ(freshId->index, staleId->index);            // the slot was taken again...
    EXPECT_NE(freshId->generation, staleId->generation);  // ...under a new generation
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(stale), nullptr);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(fresh), second);
    EXPECT_FALSE(ScriptRuntimeApi_HandleIsValidInDomain(stale));
    EXPECT_TRUE(ScriptRuntimeApi_HandleIsValidInDomain(fresh));
    // Freeing the stale handle again must not free the slot's new owner.
    ScriptRuntimeApi_FreeHandle(stale);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(fresh), second);
    ScriptRuntimeApi_FreeHandle(fresh);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(fresh), nullptr);
}

TEST_F(StandInRuntimeTest, NeverIssuedAndForgedHandlesResolveToNull) {
    ScriptClass* cell = runtime.DefineClass("Game", "Game", "HandleCell", runtime.objectClass());
    ScriptField* value = runtime.AddField(cell, "value", runtime.objectClass());
    ScriptField* count = runtime.AddField(cell, "count", runtime.int64Class());
    ScriptField* shared = runtime.AddStaticField(cell, "shared", runtime.objectClass());
    ScriptObject* target = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    ScriptObject* owner = runtime.Keep(runtime.NewObject(cell));
    const ManagedHandle live = ScriptRuntimeApi_NewHandle(target, 0);
    // Taken apart so that the forged handles below can be built from a valid one by changing a
    // single part.
    const ManagedHandleId id = *ManagedHandleId_Unpack(live);

    // Slots the collector reads are answered with what they hold.
    ScriptObject* barriered = nullptr;
    ScriptSlot_Store(&barriered, target);
    // The slot is filled without the barrier; registering it as a root is enough for the runtime
    // to read it.
    auto registered = std::make_unique<ScriptObject*>(target);
    runtime.AddRoot(registered.get());
    ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(owner, value), target);
    ScriptSlot_Store(runtime.StaticSlot(shared), target);
    const auto word = [](const void* slot) { return reinterpret_cast<ManagedHandle>(slot); };
    for (const ManagedHandle slot :
         {word(&barriered), word(registered.get()), word(&StandInRuntime::Field<ScriptObject*>(owner, value)),
          word(runtime.StaticSlot(shared))}) {
        EXPECT_EQ(ScriptRuntimeApi_HandleTarget(slot), target);
    }

    // Everything else is null, and nothing is read through it.
    ScriptObject* unbarriered = target;
    // The first three alter one part of the live handle: the mask, for instance, keeps the low
    // half with the index and clears the generation above it. The last four are addresses of real
    // memory that are not reference slots the collector reads, so being readable is not enough to
    // be accepted.
    std::vector<ManagedHandle> refused = {
        ManagedHandleId_Pack({id.index + 1, id.generation}),            // an index never handed out
        ManagedHandleId_Pack({id.index, id.generation + 1}),            // a generation not yet reached
        live & 0xFFFFFFFFu,                                             // generation 0 is never issued
        1,                                                              // index field 0
        word(&unbarriered),                                             // a stack word the barrier never saw
        word(&StandInRuntime::Field<int64_t>(owner, count)),            // a field that holds no reference
        word(&StandInRuntime::Field<ScriptObject*>(owner, value)) + 4,  // inside a slot
        word(owner),                                                    // an object, not a slot
    };
    // The fixed seed gives the same 4096 words on every run, so a failure can be repeated.
    std::mt19937_64 random(20261231);
    for (int i = 0; i < 4096; ++i) refused.push_back(random());
    for (const ManagedHandle handle : refused) {
        EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), nullptr) << std::hex << handle;
        ScriptRuntimeApi_FreeHandle(handle);  // a forged free touches nothing
    }
    // Some of the forged frees carried the live handle's own index, so this shows that a wrong
    // generation did not release its slot.
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(live), target);
    // The slot is destroyed at the end of the body, before the fixture's runtime, so it must be
    // unregistered first.
    runtime.RemoveRoot(registered.get());
}

TEST_F(StandInRuntimeTest, ExceptionClassesArePredefinedUnderTheirProperBase) {
    struct Case {
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        {"ArgumentException", "SystemException"},
        {"ArgumentNullException", "ArgumentException"},
        {"ArgumentOutOfRangeException", "ArgumentException"},
        {"NullReferenceException", "SystemException"},
        {"InvalidOperationException", "SystemException"},
        {"IndexOutOfRangeException", "SystemException"},
        {"OverflowException", "ArithmeticException"},
        {"ArithmeticException", "SystemException"},
        {"OutOfMemoryException", "SystemException"},
        {"MissingMethodException", "MissingMemberException"},
        {"SystemException", "Exception"},
    };
    for (const Case& c : cases) {
        ScriptObject* exception = g_scriptRuntime.ScriptRuntime_NewException("System", c.name, "text");
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), std::string("System.") + c.name);
        ASSERT_NE(exception->klass->parent, nullptr) << c.name;
        // Checks the direct parent only; the next check follows the chain up to the root, for
        // example from ArgumentNullException through ArgumentException and SystemException to
        // Exception.
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass->parent), std::string("System.") + c.base);
        EXPECT_TRUE(StandInRuntime::IsSubclassOf(exception->klass, runtime.exceptionClass())) << c.name;
        EXPECT_EQ(StandInRuntime::ExceptionMessage(exception), "text");
    }
}

TEST_F(StandInRuntimeTest, AnUnknownExceptionClassIsAClearError) {
    // Created before the lookups so that it catches the lines they log.
    LogCapture log;
    const struct {
        const char* nameSpace;
        const char* name;
        const char* full;
    } cases[] = {
        {"System", "NoSuchException", "System.NoSuchException"},
        {"Game", "ArgumentException", "Game.ArgumentException"},  // the right name in the wrong namespace
        {"System", "String", "System.String"},                    // a class, but not an exception
    };
    for (const auto& c : cases) {
        ScriptObject* exception = g_scriptRuntime.ScriptRuntime_NewException(c.nameSpace, c.name, "lost");
        ASSERT_NE(exception, nullptr) << c.full;
        // The caller still gets an exception object it can raise, but of this class, and the
        // message it passed in is replaced by one naming the class that was asked for.
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), "System.TypeLoadException");
        EXPECT_EQ(StandInRuntime::ExceptionMessage(exception),
                  std::string("Could not load type '") + c.full + "' from assembly 'mscorlib'.");
        EXPECT_TRUE(log.Contains(std::string("no exception class '") + c.full + "'")) << c.full;
    }
    // One line for each of the three cases and nothing more.
    EXPECT_EQ(log.Count(), 3u);
    // Nothing was made up on the way.
    EXPECT_EQ(runtime.FindClass(nullptr, "System", "NoSuchException"), nullptr);
    EXPECT_EQ(runtime.FindClass(nullptr, "Game", "ArgumentException"), nullptr);
}

TEST_F(StandInRuntimeTest, BarrierRecordShowsStoresThatBypassedIt) {
    ScriptClass* node = runtime.DefineClass("Game", "Game", "Cell", runtime.objectClass());
    ScriptField* value = runtime.AddField(node, "value", runtime.objectClass());
    ScriptObject* owner = runtime.Keep(runtime.NewObject(node));
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.objectClass(), 2));
    ScriptObject* target = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    // Cleared after the set-up, so that only the stores below are counted.
    runtime.ClearBarrierLog();

    ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(owner, value), target);
    ASSERT_EQ(runtime.BarrierLog().size(), 1u);
    // ScriptSlot_Store is given just the slot and the value, so the record has no owning object to
    // name.
    EXPECT_EQ(runtime.BarrierLog()[0].owner, nullptr);
    EXPECT_EQ(runtime.BarrierLog()[0].value, target);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());

    // A plain store is seen as such.
    *ScriptArray_ReferenceSlot(array, 1) = target;
    // Reports slots whose reference did not arrive through the barrier. Element 0 is still null
    // and the owner's field was stored properly, so only element 1 appears.
    auto missed = runtime.UnbarrieredReferenceSlots();
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0], ScriptArray_ReferenceSlot(array, 1));
    // Storing the same value again through the barrier is enough to take the slot off the list.
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), target);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

TEST_F(StandInRuntimeTest, OversizedArraysRaiseInsteadOfAllocating) {
    auto* context = ScriptRuntimeApi_CurrentContext();
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits, so a narrow product would look like
    // an empty array. No CallInternal or Invoke stands in between, so the unwind reaches the test
    // as a C++ exception.
    EXPECT_THROW(ScriptRuntimeApi_NewArray2D(context, runtime.int64Class(), 0x10000, 0x10000), ScriptUnwind);
    // The count fits an int32_t, but at 8 bytes an element the data would take 17,179,869,176
    // bytes, so the limit has to be checked on the byte size too.
    EXPECT_THROW(ScriptRuntimeApi_NewArray(context, runtime.int64Class(), 0x7FFFFFFF), ScriptUnwind);
}

}  // namespace
}  // namespace orrery

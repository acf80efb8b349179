#include "scripting/runtime/script_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/entry_points.h"

namespace orrery {
namespace {

class StandInRuntimeTest : public ::testing::Test {
 protected:
  StandInRuntime runtime;
};

TEST_F(StandInRuntimeTest, ObjectsKeepTheFixedLayouts) {
  ScriptClass* point = runtime.DefineClass("Game", "Game", "Holder", runtime.objectClass());
  ScriptField* first = runtime.AddField(point, "native", runtime.intPtrClass());
  ScriptField* count = runtime.AddField(point, "count", runtime.int32Class());
  ScriptField* name = runtime.AddField(point, "name", runtime.stringClass());
  EXPECT_EQ(first->offset, 16u);
  EXPECT_EQ(count->offset, 24u);
  EXPECT_EQ(name->offset, 32u);
  EXPECT_EQ(point->instanceSize, 40u);

  ScriptObject* object = g_ScriptRuntime.ScriptRuntime_NewObject(ScriptRuntimeApi_CurrentContext(), point);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(ScriptRuntimeApi_ObjectClass(object), point);
  EXPECT_EQ(ScriptRuntimeApi_FindField(point, "count"), count);
  EXPECT_EQ(ScriptRuntimeApi_FieldOffset(count), 24u);
  EXPECT_EQ(ScriptRuntimeApi_FieldParent(count), point);
  EXPECT_EQ(ScriptRuntimeApi_FindField(point, "missing"), nullptr);

  ScriptObject* array = ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), runtime.int32Class(), 5);
  EXPECT_EQ(ScriptArray_RawLength(array), 5);
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_ArrayCapacity(array), 5u);
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_ArrayElementClass(array), runtime.int32Class());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StandInRuntime::Element<int32_t>(array, i), 0);

  ScriptObject* grid = ScriptRuntimeApi_NewArray2D(ScriptRuntimeApi_CurrentContext(), runtime.byteClass(), 3, 4);
  EXPECT_EQ(ScriptArray_RawLength(grid), 12);
  EXPECT_EQ(ScriptRuntimeApi_ObjectClass(grid)->rank, 2u);
}

TEST_F(StandInRuntimeTest, StringsAreUtf16AndRefuseMalformedUtf8) {
  ScriptContext* context = ScriptRuntimeApi_CurrentContext();
  ScriptObject* text = ScriptRuntimeApi_NewStringUtf8(context, "h\xC3\xA9\xF0\x9F\x98\x80", 7);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(StandInRuntime::StringView(text), std::u16string_view(u"h\u00E9\U0001F600"));
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_StringLength(text), 4);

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
  EXPECT_EQ(ScriptRuntimeApi_EmptyString(context), runtime.EmptyString());
  // The C-string form never refuses: faulty bytes become U+FFFD.
  EXPECT_EQ(StandInRuntime::StringView(ScriptRuntimeApi_NewStringCStr("a\xFF")), std::u16string_view(u"a\uFFFD"));
  // A lone surrogate read back as UTF-8 becomes U+FFFD.
  EXPECT_EQ(StandInRuntime::StringUtf8(runtime.NewString(std::u16string(1, char16_t{0xD800}))), "\xEF\xBF\xBD");
}

int32_t AddOrRaise(int32_t a, int32_t b) {
  if (b < 0) {
    g_ScriptRuntime.ScriptRuntime_RaiseException(
        g_ScriptRuntime.ScriptRuntime_NewException("System", "ArgumentException", "b must not be negative"));
  }
  return a + b;
}

ScriptObject* EchoObject(ScriptObject* object) { return object; }

TEST_F(StandInRuntimeTest, InternalCallsResolveByNameAndRaisesReachTheCaller) {
  ScriptRuntimeApi_RegisterInternalCall("Game.Math::Add", reinterpret_cast<void*>(&AddOrRaise));
  auto ok = runtime.CallInternal<int32_t>("Game.Math::Add", int32_t{2}, int32_t{3});
  EXPECT_EQ(ok.exception, nullptr);
  EXPECT_EQ(ok.value, 5);

  auto raised = runtime.CallInternal<int32_t>("Game.Math::Add", int32_t{2}, int32_t{-1});
  ASSERT_NE(raised.exception, nullptr);
  EXPECT_EQ(StandInRuntime::ClassName(raised.exception->klass), "System.ArgumentException");
  EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "b must not be negative");

  auto missing = runtime.CallInternal<int32_t>("Game.Math::Nope", int32_t{1});
  ASSERT_NE(missing.exception, nullptr);
  EXPECT_EQ(StandInRuntime::ClassName(missing.exception->klass), "System.MissingMethodException");

  // Names the runtime does not hold are asked of the engine's export table.
  ASSERT_TRUE(EntryPoints_Register("Game.Echo::Object", reinterpret_cast<void*>(&EchoObject)));
  ScriptObject* text = runtime.NewString(u"x");
  auto echoed = runtime.CallInternal<ScriptObject*>("Game.Echo::Object", text);
  EXPECT_EQ(echoed.value, text);
  EntryPoints_Clear();
}

ScriptObject* ThrowingMethod(ScriptObject*, void**) {
  g_ScriptRuntime.ScriptRuntime_RaiseException(ScriptRuntimeApi_ArgumentNullException("target"));
  return nullptr;
}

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
  ScriptObject* exception = reinterpret_cast<ScriptObject*>(uintptr_t{1});
  EXPECT_EQ(ScriptRuntimeApi_Invoke(good, target, arguments, &exception), target);
  EXPECT_EQ(exception, nullptr);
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

  ScriptObject* type = g_ScriptRuntime.ScriptRuntime_HandleObject(context, klass, nullptr);
  const uintptr_t word = *static_cast<uintptr_t*>(ScriptObject_FirstField(type));
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_HandleFromObject(word), klass);
  EXPECT_EQ(ScriptRuntimeApi_TypeFromValue(word), klass);
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_ObjectToNative(type), klass);
  EXPECT_STREQ(ScriptRuntimeApi_TypeName(klass), "Thing");
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_HandleClass(klass), runtime.typeClass());

  ScriptObject* fieldObject = ScriptRuntimeApi_FieldObject(context, klass, field);
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_ObjectToNative(fieldObject), field);
  EXPECT_STREQ(ScriptRuntimeApi_FieldName(field), "value");
  ScriptObject* methodObject = ScriptRuntimeApi_MethodObject(context, method, klass);
  EXPECT_EQ(ScriptRuntimeApi_MethodFromHandle(*static_cast<uintptr_t*>(ScriptObject_FirstField(methodObject))),
            method);
  // Garbage handle words are not taken for entities.
  int junk = 0;
  EXPECT_EQ(g_ScriptRuntime.ScriptRuntime_HandleFromObject(reinterpret_cast<uintptr_t>(&junk)), nullptr);
  EXPECT_EQ(ScriptRuntimeApi_TypeFromValue(reinterpret_cast<uintptr_t>(method)), nullptr);
}

TEST_F(StandInRuntimeTest, HandlesAndOptionalEntries) {
  ScriptObject* object = runtime.NewObject(runtime.objectClass());
  ManagedHandle handle = ScriptRuntimeApi_NewHandle(object, 0);
  EXPECT_EQ(handle & 1, 1u);
  EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), object);
  ScriptObject* slot = object;
  EXPECT_EQ(ScriptRuntimeApi_HandleTarget(reinterpret_cast<ManagedHandle>(&slot)), object);
  ScriptRuntimeApi_FreeHandle(handle);
  EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), nullptr);
  ScriptRuntimeApi_FreeHandle(handle);  // twice is harmless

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
  EXPECT_EQ(runtime.option(), 5);
  ScriptRuntimeApi_OptionalActionA(&runtime);
  ScriptRuntimeApi_OptionalActionB(&runtime);
}

TEST_F(StandInRuntimeTest, CollectorKeepsRootedObjectsAndFreesTheRest) {
  ScriptClass* node = runtime.DefineClass("Game", "Game", "Node", runtime.objectClass());
  ScriptField* next = runtime.AddField(node, "next", node);
  ScriptField* head = runtime.AddStaticField(node, "head", node);
  const size_t base = runtime.LiveObjectCount();

  ScriptObject* a = runtime.NewObject(node);
  ScriptObject* b = runtime.NewObject(node);
  ScriptObject* c = runtime.NewObject(node);
  ScriptObject* d = runtime.NewObject(node);
  ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(a, next), b);
  ScriptSlot_Store(runtime.StaticSlot(head), a);
  ManagedHandle handle = ScriptRuntimeApi_NewHandle(c, 0);
  ScriptObject* rootSlot = nullptr;
  runtime.AddRoot(&rootSlot);
  ScriptSlot_Store(&rootSlot, d);
  ScriptObject* garbage = runtime.NewObject(node);
  (void)garbage;

  EXPECT_EQ(runtime.Collect(), 1u);
  EXPECT_EQ(runtime.LiveObjectCount(), base + 4);
  EXPECT_TRUE(runtime.IsLive(b));

  ScriptRuntimeApi_FreeHandle(handle);
  runtime.RemoveRoot(&rootSlot);
  ScriptSlot_Store(runtime.StaticSlot(head), nullptr);
  EXPECT_EQ(runtime.Collect(), 4u);
  EXPECT_EQ(runtime.LiveObjectCount(), base);
}

TEST_F(StandInRuntimeTest, BarrierRecordShowsStoresThatBypassedIt) {
  ScriptClass* node = runtime.DefineClass("Game", "Game", "Cell", runtime.objectClass());
  ScriptField* value = runtime.AddField(node, "value", runtime.objectClass());
  ScriptObject* owner = runtime.NewObject(node);
  ScriptObject* array = runtime.NewArray(runtime.objectClass(), 2);
  ScriptObject* target = runtime.NewObject(runtime.objectClass());
  runtime.ClearBarrierLog();

  ScriptSlot_Store(&StandInRuntime::Field<ScriptObject*>(owner, value), target);
  ASSERT_EQ(runtime.BarrierLog().size(), 1u);
  EXPECT_EQ(runtime.BarrierLog()[0].owner, nullptr);
  EXPECT_EQ(runtime.BarrierLog()[0].value, target);
  EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());

  // A plain store is seen as such.
  *ScriptArray_ReferenceSlot(array, 1) = target;
  auto missed = runtime.UnbarrieredReferenceSlots();
  ASSERT_EQ(missed.size(), 1u);
  EXPECT_EQ(missed[0], ScriptArray_ReferenceSlot(array, 1));
  ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), target);
  EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

TEST_F(StandInRuntimeTest, OversizedArraysRaiseInsteadOfAllocating) {
  auto* context = ScriptRuntimeApi_CurrentContext();
  EXPECT_THROW(ScriptRuntimeApi_NewArray2D(context, runtime.int64Class(), 0x10000, 0x10000), ScriptUnwind);
  EXPECT_THROW(ScriptRuntimeApi_NewArray(context, runtime.int64Class(), 0x7FFFFFFF), ScriptUnwind);
}

}  // namespace
}  // namespace orrery

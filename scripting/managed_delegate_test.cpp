#include "scripting/managed_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The callbacks capture nothing, so the pointer they receive leaves them through this global. It
// is cleared before each call whose result is checked.
void* g_received = nullptr;

class ManagedDelegateTest : public ::testing::Test {
protected:
    ManagedDelegateTest() {
        previous = LogReport_SetHandler(
            [](const LogRecord& r, void* user) {
                static_cast<std::vector<std::string>*>(user)->push_back(r.message);
            },
            &logs);
        klass = runtime.DefineClass("Game", "Game", "ReadbackCallback", runtime.objectClass());
        methodField = runtime.AddField(klass, "method", runtime.intPtrClass());
    }
    // The installed handler writes to logs, so the previous one must be back before that member is
    // destroyed.
    ~ManagedDelegateTest() override { LogReport_SetHandler(previous.handler, previous.user); }

    ScriptObject* Delegate(ScriptMethodCallback callback) {
        ScriptMethod* method = runtime.AddMethod(klass, "Invoke", callback);
        ScriptObject* delegate = runtime.NewObject(klass);
        // The method's address serves as the handle word, in the only field added to the class.
        StandInRuntime::Field<uintptr_t>(delegate, methodField) = reinterpret_cast<uintptr_t>(method);
        return delegate;
    }

    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    ScriptField* methodField = nullptr;
    LogHandlerSlot previous{};
    std::vector<std::string> logs;
};

TEST_F(ManagedDelegateTest, ReadbackDelegateGetsTheHandlePointer) {
    g_received = nullptr;
    ScriptObject* delegate = Delegate([](ScriptObject*, void** arguments) -> ScriptObject* {
        // arguments[0] is the address of the pointer, so one more read gives &request.
        g_received = *static_cast<void**>(arguments[0]);
        return nullptr;
    });
    const ManagedHandle handle = runtime.NewHandle(delegate);
    int request = 0;
    ReadbackRequest_InvokeManagedCallback(&request, static_cast<int64_t>(handle));
    EXPECT_EQ(g_received, &request);

    g_received = nullptr;
    ScriptObject* slot = nullptr;  // an untagged word is the address of a slot the runtime keeps
    ScriptSlot_Store(&slot, delegate);
    ReadbackRequest_InvokeManagedCallback(&request, reinterpret_cast<int64_t>(&slot));
    EXPECT_EQ(g_received, &request);
    g_received = nullptr;
    ScriptObject* untracked = delegate;  // a word the runtime never saw names no delegate
    ReadbackRequest_InvokeManagedCallback(&request, reinterpret_cast<int64_t>(&untracked));
    EXPECT_EQ(g_received, nullptr);
    ReadbackRequest_InvokeManagedCallback(&request, 0);  // no delegate: nothing happens
    runtime.FreeHandle(handle);
}

TEST_F(ManagedDelegateTest, ExceptionIsReportedNotPassedOn) {
    ScriptObject* delegate = Delegate([](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "Exception", "boom"));
    });
    int request = 0;
    ManagedDelegate_InvokeWithPointer(&request, delegate);
    // Reaching this line shows that the exception did not leave the call.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("ReadbackRequest"), std::string::npos);
}

}  // namespace
}  // namespace orrery

// Every registered entry point whose first argument is a managed object,
// called by name the way scripts call it, with a null object and every other
// argument zero or empty: it raises the null-reference error or does nothing,
// and never reads through the missing object. It walks whatever the tables
// registered, so a table added later is held to it too.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "library/export_table.h"
#include "net/managed_object_holder.h"
#include "net/result_loader.h"
#include "net/script_transfer_request.h"
#include "net/scripted_handler.h"
#include "scripting/binding_table.h"
#include "scripting/runtime/script_runtime.h"
#include "services/names/entry_points.h"

namespace orrery {
namespace {

class NullObjectSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        ASSERT_NE(table->attachScriptRuntime(), nullptr);
        runtime = StandInRuntime::Current();
        ASSERT_NE(runtime, nullptr);
    }
    void TearDown() override { table->shutdown(); }

    const OrreryExportTable* table = orrery_GetExportTable();
    StandInRuntime* runtime = nullptr;
};

// The errors a script sees for a missing object.
bool IsNullObjectError(const std::string& className) {
    return className == "System.NullReferenceException" || className == "System.ArgumentNullException";
}

// Entry points whose first managed argument is not an object they act on, and
// that answer the sweep's empty arguments with another error of their own.
struct OtherAnswer {
    const char* name;
    const char* why;
    const char* error = "System.ArgumentException";
};
constexpr OtherAnswer kOtherAnswers[] = {
    {"RecordPair_Convert", "the references are only carried to the host's conversion, which a bare library lacks",
     "System.Exception"},
    {"RecordPair_ConvertB", "the references are only carried to the host's conversion, which a bare library lacks",
     "System.Exception"},
    {"WideRecord_CheckedCall", "a missing argument is the argument error of the call's own check"},
    {"FileHandler_Create", "the wrapper is optional; an empty path cannot be opened"},
    {"MeshData_ApplyToComponents", "a null array names no entity, and a missing block is the call's own argument error"},
    {"Orrery.MarshalTest::TextArrayIn", "a null array is empty, and the check wants two texts"},
    {"Orrery.MarshalTest::TextArrayIn2", "a null array is empty, and the check wants two texts"},
    {"Orrery.MarshalTest::IdTextArrayIn", "a null array is empty, and the check wants two texts"},
    {"Orrery.MarshalTest::CheckObjectArray", "a null array is empty, and the check wants one object"},
    {"Orrery.MarshalTest::CheckObjectArrayInline", "a null array is empty, and the check wants one object"},
    {"Orrery.MarshalTest::CheckObjectIdArray", "a null array is empty, and the check wants one object"},
    {"Orrery.MarshalTest::CheckStructArray", "a null array is empty, and the check wants one record"},
    {"Orrery.MarshalTest::CheckStructArrayInline", "a null array is empty, and the check wants one record"},
    {"Orrery.MarshalTest::MarkObjectArray", "a null array is empty, and the check wants two objects"},
    {"Orrery.MarshalTest::MarkObjectArrayOut", "a null array is empty, and the check wants two objects"},
    {"Orrery.MarshalTest::RecordArrayIn", "a null array is empty, and the check wants two records"},
    {"Orrery.MarshalTest::SetMarkerField", "a null object has no marker field to set"},
    {"ObjectGroupManager_MoveObject", "the group is looked up before the object, and a zero handle names none"},
    {"ObjectGroupManager_MoveToGroup", "the group is looked up before the object, and a zero handle names none"},
};

// Constructors that make their native object even for a null wrapper (the
// wrapper is what they attach it to, when there is one); the sweep hands the
// object back the way the wrapper's disposal would.
struct Creator {
    const char* name;
    const char* release;
};
constexpr Creator kCreators[] = {
    {"DataHandler_CreateFromBytes", "DataHandler_Dispose"},
    {"EventRecord_Create", "EventRecord_Destroy"},
    {"EventListener_Create", "EventListener_Destroy"},
    {"SphereGroupScript_Create", "SphereGroupScript_Dispose"},
    {"SphereGroup_Create", "SphereGroup_Destroy"},
    {"AppearanceRecord_Create", "AppearanceRecord_Destroy"},
    {"AppearanceRecord_CreateCopy", "AppearanceRecord_Destroy"},
    {"HandleRegistry_Create", "HandleRegistry_Destroy"},
};

// Holders a script makes for native code to take over, with no entry point
// of their own to release them: the sweep plays the native side.
struct NativeTaker {
    const char* name;
    void (*release)(uint64_t made);
};
constexpr NativeTaker kNativeTakers[] = {
    {"ManagedObjectHolder_Create",
     [](uint64_t made) { ManagedObjectHolder_Release(reinterpret_cast<ManagedObjectHolder*>(made)); }},
    {"ManagedObjectHolderLarge_Create",
     [](uint64_t made) { ManagedObjectHolderLarge_Destroy(reinterpret_cast<ManagedObjectHolderLarge*>(made)); }},
    {"ContentHolder_Create",
     [](uint64_t made) { ContentHolder_Destroy(reinterpret_cast<ContentHolder*>(made)); }},
    {"ContentHolder_CreateWithArray",
     [](uint64_t made) { ContentHolder_Destroy(reinterpret_cast<ContentHolder*>(made)); }},
    {"ResultLoader_New", [](uint64_t made) { ResultLoader_Destroy(reinterpret_cast<ResultLoader*>(made)); }},
    {"ScriptedHandler_New", [](uint64_t made) { DataHandler_Release(reinterpret_cast<ScriptedHandler*>(made)); }},
    {"ScriptTransferRequest_NewWithText",
     [](uint64_t made) { ScriptTransferRequest_Destroy(reinterpret_cast<ScriptTransferRequest*>(made)); }},
    {"ScriptTransferRequest_NewWithTexts",
     [](uint64_t made) { ScriptTransferRequest_Destroy(reinterpret_cast<ScriptTransferRequest*>(made)); }},
};

void (*NativeReleaseOf(const char* name))(uint64_t) {
    for (const NativeTaker& taker : kNativeTakers)
        if (std::strcmp(taker.name, name) == 0) return taker.release;
    return nullptr;
}

const char* ReleaseOf(const char* name) {
    for (const Creator& creator : kCreators)
        if (std::strcmp(creator.name, name) == 0) return creator.release;
    return nullptr;
}

bool AnswersOtherwise(const char* name, const std::string& className) {
    for (const OtherAnswer& other : kOtherAnswers)
        if (std::strcmp(other.name, name) == 0) return className == other.error;
    return false;
}

TEST_F(NullObjectSweep, EveryNameTheLibraryAnswersHasASignature) {
    ASSERT_GT(EntryPoints_Count(), 0u);
    for (size_t i = 0; i < EntryPoints_Count(); ++i) {
        const BindingEntry* entry = BindingTable_FindRegistered(EntryPoints_NameAt(i));
        ASSERT_NE(entry, nullptr) << EntryPoints_NameAt(i);
        EXPECT_NE(entry->signature, nullptr) << entry->name;
    }
}

TEST_F(NullObjectSweep, EntryPointsRefuseANullObject) {
    // Room for whatever a pointer argument points at: an empty record, an
    // empty string view, an out value.
    constexpr size_t kScratchBytes = 1024;
    struct alignas(64) Scratch {
        unsigned char bytes[kScratchBytes];
    };
    std::vector<Scratch> scratch;
    std::vector<Scratch> result(1);
    size_t swept = 0;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const BindingSignature& signature = *entry.signature;
            // A name bound again later is swept once, as the runtime sees it.
            if (!signature.firstIsManagedObject || BindingTable_FindRegistered(entry.name) != &entry)
                continue;
            ASSERT_LE(signature.resultSize, kScratchBytes) << entry.name;
            scratch.assign(signature.argumentCount, Scratch{});
            std::memset(result[0].bytes, 0, kScratchBytes);
            std::vector<uint64_t> words(signature.argumentCount, 0);
            for (uint32_t i = 1; i < signature.argumentCount; ++i) {
                if (signature.kinds[i] == BindingArgKind::Pointer)
                    words[i] = reinterpret_cast<uintptr_t>(scratch[i].bytes);
            }
            SCOPED_TRACE(entry.name);
            ScriptObject* exception =
                runtime
                    ->CallByName(entry.name, words, signature.resultSize != 0 ? result[0].bytes : nullptr,
                                 signature.resultSize)
                    .exception;
            const char* release = ReleaseOf(entry.name);
            if (exception == nullptr && release != nullptr) {
                uint64_t made = 0;
                std::memcpy(&made, result[0].bytes, sizeof made);
                const uint64_t handed[] = {made};
                EXPECT_EQ(runtime->CallByName(release, handed, nullptr, 0).exception, nullptr) << release;
            }
            if (exception == nullptr) {
                if (void (*release)(uint64_t) = NativeReleaseOf(entry.name)) {
                    uint64_t made = 0;
                    std::memcpy(&made, result[0].bytes, sizeof made);
                    if (made != 0) release(made);
                }
            }
            if (exception != nullptr) {
                const std::string className = StandInRuntime::ClassName(exception->klass);
                EXPECT_TRUE(IsNullObjectError(className) || AnswersOtherwise(entry.name, className))
                    << entry.name << " raised " << className << ": "
                    << StandInRuntime::ExceptionMessage(exception);
            }
            ++swept;
        }
    }
    EXPECT_GT(swept, 0u);
}

}  // namespace
}  // namespace orrery

// The script errors a host sees from calls it makes by name through the
// export table: for each kind of error the engine raises, the exception's
// type and its whole message text, as the host reads them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "navigation/nav_path.h"
#include "render/loop/render_loop_services.h"

namespace orrery {
namespace {

// Calls entry points the way a host does, with each argument packed into a 64-bit word, and
// compares the full text of the error that comes back. The Word overloads do the packing,
// HostRaised makes the call and turns the exception into "Type: message", and a table supplies the
// arguments and expected text. The test first prepares live, destroyed and foreign objects, which
// must stay in place until the table has run because the words hold their addresses.
uint64_t Word(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }
// Carries the float's bit pattern in the low half of the word, not its numeric value: 1.0f becomes
// 0x3f800000, not 1. This also lets NaN and infinity through, which no integer conversion could
// carry.
uint64_t Word(float value) { return std::bit_cast<uint32_t>(value); }

class ScriptErrorKindsCallsTest : public ScriptCallTest {
protected:
    // "Type: message" of the error the call raised ("" when it raised none),
    // read as a host reads it.
    std::string HostRaised(const char* name, const std::vector<uint64_t>& words, size_t resultSize) {
        // Room for 16 bytes, zeroed. The cases ask for results of 0 or 4 bytes, and a larger
        // result type would have to fit here too.
        uint64_t result[2] = {};
        void* exception = host->callEntryPoint(name, words.data(), words.size(), result, resultSize);
        if (exception == nullptr) return "";
        char text[512];
        // The length returned is that of the whole text even when the buffer cut it short, so the
        // check below catches a message of 512 bytes or more before a shortened one is compared.
        const size_t length = host->exceptionText(exception, text, sizeof text);
        EXPECT_LT(length, sizeof text) << name;
        return text;
    }
};

TEST_F(ScriptErrorKindsCallsTest, EachKindReachesTheHostWithItsTypeAndMessage) {
    ScriptObject* eye = Hold(NewEntity(u"eye"));
    ScriptObject* camera = Hold(Call<ScriptObject*>("GameEntity_AddComponent", eye, Type("Camera")));
    ASSERT_NE(camera, nullptr);
    ScriptObject* gone = NewEntity(u"gone");
    // The camera's wrapper is held so that it outlives its entity: the case needs a wrapper whose
    // native object is gone.
    ScriptObject* goneCamera = Hold(Call<ScriptObject*>("GameEntity_AddComponent", gone, Type("Camera")));
    Call<void>("Object_DestroyDelayed", gone, 0.0f);
    // The destruction is asked for with no delay but is given frames to take effect, so a few are
    // run before the result is checked.
    for (int frame = 0; frame < 3; ++frame) table->runFrame(0.02);
    // Without this the "destroyed target" case could be run against a camera that is still alive.
    ASSERT_EQ(ManagedToNativeObject(goneCamera), nullptr);
    ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", eye);
    NavPath* path = Call<NavPath*>("Orrery.AI.NavPath::Create");
    ASSERT_NE(path, nullptr);
    // Used by two cases with different answers: as a pending job it is an invalid operation, and
    // as a gradient it is reported as destroyed.
    const PendingJobOwner unmade{};  // zeroed: no record the engine made
    ScriptObject* strip = Hold(Call<ScriptObject*>("GameEntity_AddComponent", eye, Type("RingStrip")));
    ASSERT_NE(strip, nullptr);
    // A live object of the wrong kind, for the case that passes a curve where a gradient is
    // expected. The cast gives the null argument a pointer type for the call template to work
    // with.
    void* curve = Call<void*>("FloatCurve_Create", static_cast<const void*>(nullptr));
    ASSERT_NE(curve, nullptr);

    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // The words are the arguments in order, the target first. The result size is 4 for calls that
    // return a value and 0 for those that return none.
    struct Case {
        const char* kind;
        const char* entryPoint;
        std::vector<uint64_t> words;
        size_t resultSize;
        const char* raised;
    };
    // Some messages show the argument in another form: the polygon count of all ones appears as
    // -1. In the null out address case the second word is the 0, and the message calls it
    // parameter 2, so the target counts as parameter 1.
    const Case cases[] = {
        {"null target",
         "Camera_GetClearMode",
         {0},
         4,
         "System.NullReferenceException: Object reference not set to an instance of an object (the target of "
         "Camera_GetClearMode is null)"},
        {"destroyed target",
         "Camera_GetClearMode",
         {Word(goneCamera)},
         4,
         "System.NullReferenceException: Object reference not set to an instance of an object (the target of "
         "Camera_GetClearMode has been destroyed)"},
        {"null out address",
         "Transform_GetPosition",
         {Word(transform), 0},
         0,
         "System.ArgumentNullException: Value cannot be null. (Parameter 2 of Transform_GetPosition)"},
        {"count no array holds",
         "Orrery.AI.NavPath::SetPolygonCount",
         {Word(path), ~uint64_t{0}},
         0,
         "System.ArgumentOutOfRangeException: A path holds 0 to 16777216 polygons, not -1"},
        {"record the engine did not make",
         "PendingJob_WaitCountA",
         {Word(&unmade)},
         4,
         "System.InvalidOperationException: The object holds no pending jobs: the engine did not make it"},
        {"size the heap refuses",
         "SampleProvider_Create",
         {65535, 48000, 0x7fffffff},
         4,
         "System.OutOfMemoryException: Out of memory: the engine could not allocate a sample provider of "
         "2147483647 "
         "frames of 65535 channels"},
        {"value not a number",
         "Camera_SetFieldOfView",
         {Word(camera), Word(kNaN)},
         0,
         "System.ArgumentException: The value passed as 'fieldOfView' is not a number"},
        {"held object of another kind",
         "RingStrip_SetColorGradient",
         {Word(strip), Word(curve)},
         0,
         "System.NullReferenceException: Object reference not set to an instance of an object (an object passed "
         "to RingStrip_SetColorGradient is to be a colour gradient, not a curve)"},
        {"held object freed",
         "RingStrip_SetColorGradient",
         {Word(strip), Word(&unmade)},
         0,
         "System.NullReferenceException: Object reference not set to an instance of an object (an object passed "
         "to RingStrip_SetColorGradient has been destroyed)"},
        {"value not finite",
         "Camera_SetFarPlane",
         {Word(camera), Word(kInf)},
         0,
         "System.ArgumentException: The value inf passed as 'farPlane' is not a finite number"},
    };
    // A mismatch does not end the loop, so one run reports each kind of error whose text has
    // changed.
    for (const Case& c : cases)
        EXPECT_EQ(HostRaised(c.entryPoint, c.words, c.resultSize), c.raised)
            << c.kind << ": " << c.entryPoint;
    // Freed only now, since the table's words held the raw addresses of the path and the curve
    // while the cases ran.
    Call<void>("Orrery.AI.NavPath::Destroy", path);
    Call<void>("FloatCurve_Destroy", curve);
}

}  // namespace
}  // namespace orrery

// Objects that describe the outcome of a transfer, and the loader that
// builds one from a source text once the engine has the text complete.
//
//   ResultLoader* loader = ResultLoader_New(text, 0);
//   ResultObject* result = ResultLoader_BuildResult(loader, &loader->source, first, second, option);
//
// A result is an engine object: scripts hold it through its wrapper and find
// it again by its instance id.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kScriptTransferLabel = 99;
inline constexpr int kResultLoaderAllocLine = 128;
// Error code of a loader whose build failed; kept for its life.
inline constexpr int32_t kResultLoaderBuildFailed = 39;

class ResultObject : public EngineObject {
public:
    explicit ResultObject(uint16_t label);
    ~ResultObject() override;
    const ClassRecord* ClassDescriptor() const override;

    ShortString text;    // the transfer's content
    int64_t value = 0;   // the number it carried
    uint8_t first = 0;   // the build options it was made with
    uint8_t second = 0;
};
ClassRecord* ResultObject_Class();
// The class indices of result objects, taken when start-up numbers the
// classes; {0, 0} before.
extern ClassIndexRange g_resultClassRange;

// A registered result holding a copy of the text and the value.
ResultObject* ResultObject_Create(const char* text, size_t length, int64_t value, bool first, bool second);
// The live result object the id names: null for 0, for an id that resolves
// to nothing (a script may have destroyed the result) and for an object of
// another class.
ResultObject* ResultObject_Find(int32_t id);

// Scripts hold a loader by address from ResultLoader_New to ResultLoader_Destroy.
inline constexpr HeldKind kResultLoaderHeld{"result loader"};
struct ResultLoader {
    static constexpr const HeldKind& kHeldByScripts = kResultLoaderHeld;
    std::atomic<uint8_t> busy;  // set by the engine while the result may not be built
    ShortString source;
    int32_t option;
    int32_t errorCode;
    // The built result, by its instance id (0 until built): a script may
    // destroy the result while the loader lives, so no pointer to it is kept.
    int32_t resultId;
    uint8_t first;
    uint8_t second;
    std::atomic<uint8_t> ready;  // set when the source data is complete
};

// The source text is the whole source: the loader is ready once made.
void ResultLoader_Construct(ResultLoader* loader, MemoryLabel label, const ShortString* text, int32_t option);
// Allocated with label 99 at its interface line and constructed.
ResultLoader* ResultLoader_New(const ShortString* text, int32_t option);
// Frees the loader; its result, an engine object, stays alive.
void ResultLoader_Destroy(ResultLoader* loader);
// The result the text makes; null for an empty text. The first argument is
// the caller's context and does not change the result.
ResultObject* ResultLoader_BuildResult(void* context, const ShortString* text, bool first, bool second,
                                       int32_t option);

}  // namespace orrery

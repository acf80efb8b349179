/*
 * Turns validation failures into text and checks ranges of indirect-argument buffers. The two
 * halves report differently: FormatValidationError fills the caller's error object and logs
 * nothing, while CheckDataRange logs at once and returns only a bool. In both, true means that the
 * operation may go on.
 */
#include "gfx/textures/validation.h"

#include <cstdio>
#include <string>

#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Each template takes the operation, then the object's name.
constexpr const char* kMessages[kValidationKindCount] = {
    nullptr,
    "%s: the pixels of texture '%s' are not accessible on the CPU (not readable or no data)",
    "%s: the data given for texture '%s' is smaller than the operation needs",
    "%s: the region or range lies outside texture '%s' or its output",
    "%s: no data or an empty region was given for texture '%s'",
    "%s: the pixel format of texture '%s' cannot be converted here",
    "%s: the mip level is outside the mips of texture '%s'",
    "%s: the textures differ in dimension ('%s')",
    "%s: the cube face is outside 0..5 for texture '%s'",
    "%s: the element (slice) is outside the elements of texture '%s'",
    "%s: the element copy cannot handle the format of texture '%s'",
    "%s: texture '%s' refused the request (its class's first check)",
    "%s: texture '%s' refused the request (its class's second check)",
    "%s: texture '%s' refused the request (its class's third check)",
    "%s: texture '%s' forbids CPU access to its pixels",
    "%s: the result array for texture '%s' could not be created",
};

// The format must take a string and then an unsigned long long. Text beyond 255 characters is cut
// off.
void LogError(const char* format, const char* operation, unsigned long long value) {
    char text[256];
    std::snprintf(text, sizeof text, format, operation != nullptr ? operation : "", value);
    LogReport_Simple(text, __FILE__, __LINE__);
}

}  // namespace

const char* ValidationKind_MessageTemplate(int32_t kind) {
    // The bounds are tested before indexing, so an unknown kind yields null instead of a read past
    // the table.
    return kind > 0 && kind < kValidationKindCount ? kMessages[kind] : nullptr;
}

bool FormatValidationError(int32_t kind, const EngineObject* object, const char* operation,
                           ValidationError* error) {
    if (kind == kValidationOk) return true;
    const char* format = ValidationKind_MessageTemplate(kind);
    // An unknown kind still counts as a failure, but the error object stays untouched, so callers
    // cannot rely on a message being there.
    if (format == nullptr) return false;
    const char* name = object != nullptr ? object->GetName() : "";
    // The first call only measures. The second may write one character more than the string's
    // size, because the terminator goes into the slot that std::string keeps for it.
    const int length = std::snprintf(nullptr, 0, format, operation != nullptr ? operation : "", name);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, operation != nullptr ? operation : "", name);
    error->pending = true;
    error->kind = kind;
    error->message = std::move(text);
    return false;
}

bool CheckDataRange(const GpuBuffer* argumentBuffer, uint32_t offset, uint32_t count, uint32_t elementSize,
                    const char* operation) {
    const auto fail = [operation](const char* what) {
        LogReport_Simple((std::string(operation != nullptr ? operation : "") + what).c_str(), __FILE__, __LINE__);
        return false;
    };
    // Must come before the reference below is formed; the first failing check decides the message.
    if (argumentBuffer == nullptr) return fail(": the argument buffer is null");
    const GpuBuffer& buffer = *argumentBuffer;
    if ((buffer.usage & kGpuBufferUsageIndirectArgs) == 0)
        return fail(": the buffer was not created for indirect arguments");
    if (buffer.stride % 4 != 0) {
        LogError("%s: the buffer's stride %llu is not a multiple of 4", operation, buffer.stride);
        return false;
    }
    if (offset % 4 != 0) {
        LogError("%s: the argument offset %llu is not a multiple of 4", operation, offset);
        return false;
    }
    // 64-bit unsigned throughout: an offset near 2^32 must not wrap into range.
    const unsigned __int128 end = (unsigned __int128)offset + (unsigned __int128)count * elementSize;
    const unsigned __int128 size = (unsigned __int128)buffer.elementCount * buffer.stride;
    if (end > size) {
        LogError("%s: the arguments at offset %llu run past the end of the buffer", operation, offset);
        return false;
    }
    return true;
}

}  // namespace orrery

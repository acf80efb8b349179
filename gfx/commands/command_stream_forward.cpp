/*
 * Turns recording calls into calls on a table of hooks, after reducing their arguments to the form
 * the hooks take. Each forwarding function fetches the table when it is called and does nothing
 * more if its field is empty, so hooks have to be installed before the operations that should be
 * recorded. Overloads and near relatives meet in one helper or one hook, with defaults filled in
 * on the way. Argument errors are found before the table is consulted and so do not depend on it,
 * but a missing hook is not reported to the caller. Pointers and views are passed on as borrowed
 * from the caller.
 */
#include "gfx/commands/command_stream_forward.h"

#include <string>

#include "gfx/device/gpu_buffer_block.h"
#include "gfx/texture_base.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {

// The fields stay checked: the graphics module's own tests record without
// the module installed.
const CommandStreamForwardHooks* Hooks() { return &g_commandStreamForwardHooks.Get(); }

// Eight bits, one for each target: 0x7F8 is 0xFF shifted left by 3, so target i answers to bit 3 +
// i.
constexpr uint32_t kColorListTargetBits = 0x7F8;  // bits 3 to 10

}  // namespace

// The list matches the struct field for field, in order of declaration, so a change to one calls
// for a look at the other.
ORRERY_HOOK_SLOT(CommandStreamForwardHooks, g_commandStreamForwardHooks, CommandStreamForward,
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, colorList),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, matrices),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, arrayUpload),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, bufferRequest),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, targetCopy),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, textureRequest),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, targetSet),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, objectKeyword),
                 ORRERY_HOOK_FIELD(CommandStreamForwardHooks, materialList))

ColorListArguments ColorList_Arguments(uint32_t flags, RecordArrayView<RecordVector> colors, float depth,
                                       uint32_t stencil) {
    // Starts from the answer for every target, -1; the branches below replace it only when
    // particular targets are chosen.
    ColorListArguments arguments{flags, colors.data, colors.count, depth, stencil, -1};
    if ((flags & 1u) != 0) {
        // Bit 0 wins over the target bits: 0x19 becomes 0x01 and the mask stays -1.
        arguments.flags = flags & ~kColorListTargetBits;
    } else if ((flags & kColorListTargetBits) != 0) {
        int32_t mask = 0;
        int32_t taken = 0;
        // Stops at eight targets or when the colours run out, whichever is first. With flags 0x56
        // (bits 1, 2, 4 and 6) and two colours, targets 1 and 3 are taken and the mask is 2 + 8 =
        // 10; with one colour only target 1 is taken and the mask is 2.
        for (int i = 0; i < 8 && taken < colors.count; ++i) {
            if ((flags & (1u << (3 + i))) == 0) continue;
            mask |= 1 << i;
            ++taken;
        }
        // With no colours the loop takes nothing and the mask is 0, which means no target and must
        // not be confused with -1.
        arguments.targetMask = mask;
        // Bits outside the target range survive: 0x56 becomes 0x06, then 0x07 with bit 0 set.
        arguments.flags = (flags & ~kColorListTargetBits) | 1u;
    }
    return arguments;
}

void RecordColorList(CommandStream* list, uint32_t flags, RecordArrayView<RecordVector> colors, float depth,
                     uint32_t stencil) {
    // The reduced arguments are a temporary that lives only for the hook call, and their colours
    // still belong to the caller, so a recorder has to copy what it keeps.
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->colorList != nullptr)
        hooks->colorList(list, ColorList_Arguments(flags, colors, depth, stencil));
}

namespace {
// One hook serves all three matrix operations; a null pointer tells it which matrix was not given.
void ForwardMatrices(CommandStream* list, const RecordMatrix* first, const RecordMatrix* second) {
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->matrices != nullptr) hooks->matrices(list, first, second);
}
// Shared by the texture and target forms, so the hook sees two identifiers either way and cannot
// tell which form was called.
void ForwardTargetCopy(CommandStream* list, const TargetIdentifier& source,
                       const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                       uint32_t b, uint32_t c) {
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->targetCopy != nullptr)
        hooks->targetCopy(list, source, destination, a, scale, offset, b, c);
}
}  // namespace

void RecordFirstMatrix(CommandStream* list, const RecordMatrix& first) {
    ForwardMatrices(list, &first, nullptr);
}
void RecordSecondMatrix(CommandStream* list, const RecordMatrix& second) {
    ForwardMatrices(list, nullptr, &second);
}
void RecordMatrices(CommandStream* list, const RecordMatrix& first, const RecordMatrix& second) {
    ForwardMatrices(list, &first, &second);
}

RecordError RecordArrayUpload(CommandStream* list, uint32_t id, RecordArrayView<uint8_t> bytes) {
    // Refuses a zero or negative count as well as a null pointer, so the hook can rely on at least
    // one readable byte.
    if (bytes.count <= 0 || bytes.data == nullptr)
        return {RecordErrorKind::kArgument,
                "the array to upload is empty (" + std::to_string(bytes.count) + ")"};
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->arrayUpload != nullptr)
        hooks->arrayUpload(list, id, bytes.data, bytes.count);
    // No error means the arguments were acceptable; the result is the same whether or not a hook
    // took the upload.
    return {};
}

void RecordBufferRequest(CommandStream* list, const GpuBuffer* buffer, ScriptObject* callback,
                         uint64_t userValue) {
    // Asks for the whole buffer: 16 elements of 4 bytes give size 64 at offset 0. A null buffer
    // gives size 0 and is still forwarded, leaving the decision to the hook.
    RecordBufferRequest(list, buffer, buffer != nullptr ? static_cast<uint32_t>(buffer->ByteSize()) : 0u, 0,
                        callback, userValue);
}

void RecordBufferRequest(CommandStream* list, const GpuBuffer* buffer, uint32_t byteSize, uint32_t byteOffset,
                         ScriptObject* callback, uint64_t userValue) {
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->bufferRequest != nullptr)
        hooks->bufferRequest(list, buffer, byteSize, byteOffset, callback, userValue);
}

void RecordTextureToTarget(CommandStream* list, const EngineObject* texture,
                           const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                           uint32_t b, uint32_t c) {
    // The texture is not tested for null here; whatever identifier the conversion gives for it is
    // what the hook receives.
    ForwardTargetCopy(list, TargetIdentifier_FromTexture(texture), destination, a, scale, offset, b, c);
}

void RecordTargetToTarget(CommandStream* list, const TargetIdentifier& source,
                          const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                          uint32_t b, uint32_t c) {
    ForwardTargetCopy(list, source, destination, a, scale, offset, b, c);
}

namespace {

// Every texture request overload ends here, so the callback is held in one place. The slot is a
// local and ends with this call; a recorder that needs the callback later has to hold it itself.
void ForwardTextureRequest(CommandStream* list, const TextureRequestArguments& arguments,
                           ScriptObject* callback, uint64_t userValue) {
    // The callback stays reachable for the call through a barriered slot.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, callback);
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->textureRequest != nullptr)
        hooks->textureRequest(list, arguments, held, userValue);
}

// Region is false, so the six zeros are placeholders and not an empty region at the origin.
TextureRequestArguments WholeTexture(const TextureBase* texture, int32_t mip, uint32_t format) {
    return {texture, mip, format, false, 0, 0, 0, 0, 0, 0};
}

}  // namespace

void RecordTextureRequest(CommandStream* list, const TextureBase* texture, ScriptObject* callback,
                          uint64_t userValue) {
    // The format has to be read from the texture here, because the hook takes an explicit one; a
    // null texture gets format 0 and is still passed on.
    ForwardTextureRequest(list, WholeTexture(texture, 0, texture != nullptr ? texture->StoredFormat() : 0u),
                          callback, userValue);
}
void RecordTextureRequest(CommandStream* list, const TextureBase* texture, int32_t mip,
                          ScriptObject* callback, uint64_t userValue) {
    ForwardTextureRequest(list, WholeTexture(texture, mip, texture != nullptr ? texture->StoredFormat() : 0u),
                          callback, userValue);
}
void RecordTextureRequest(CommandStream* list, const TextureBase* texture, int32_t mip, uint32_t format,
                          ScriptObject* callback, uint64_t userValue) {
    // The caller's format is used as given, without comparing it with the one the texture is
    // stored in.
    ForwardTextureRequest(list, WholeTexture(texture, mip, format), callback, userValue);
}
// Offsets and sizes alternate (x, width, y, height, z, depth) instead of coming as two groups.
// They are all plain integers, so a call in the wrong order still compiles.
void RecordTextureRegionRequest(CommandStream* list, const TextureBase* texture, int32_t mip, int32_t x,
                                int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                                ScriptObject* callback, uint64_t userValue) {
    RecordTextureRegionRequest(list, texture, mip, x, width, y, height, z, depth,
                               texture != nullptr ? texture->StoredFormat() : 0u, callback, userValue);
}
void RecordTextureRegionRequest(CommandStream* list, const TextureBase* texture, int32_t mip, int32_t x,
                                int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                                uint32_t format, ScriptObject* callback, uint64_t userValue) {
    // Mip and region go through unchecked against the texture's size; the braces follow the field
    // order of TextureRequestArguments.
    ForwardTextureRequest(list, {texture, mip, format, true, x, width, y, height, z, depth}, callback,
                          userValue);
}

RecordError RecordTargetSet(CommandStream* list, RecordArrayView<TargetIdentifier> colors,
                            const TargetIdentifier& depth) {
    // Zero colours are allowed, even with a null pointer, for a set with depth only. Eight pass;
    // nine, a negative count, or a positive count without data are refused before the hook sees
    // them.
    if (colors.count < 0 || colors.count > kTargetSetMaxColors ||
        (colors.count > 0 && colors.data == nullptr))
        return {RecordErrorKind::kArgument, "a render-target set takes 0 to " +
                                                std::to_string(kTargetSetMaxColors) +
                                                " colour targets, not " + std::to_string(colors.count)};
    const CommandStreamForwardHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->targetSet != nullptr)
        hooks->targetSet(list, colors.data, colors.count, depth);
    return {};
}

void RecordForwardedObjectKeyword(CommandStream* list, const EngineObject* object,
                                  const LocalKeywordValue& keyword, bool enabled) {
    const CommandStreamForwardHooks* hooks = Hooks();
    // Passes the object's instance id rather than its pointer, so the recorder gets nothing that
    // could dangle; a null object becomes id 0.
    if (hooks != nullptr && hooks->objectKeyword != nullptr)
        hooks->objectKeyword(list, object != nullptr ? static_cast<uint32_t>(object->instanceId) : 0u,
                             keyword, enabled);
}

void RecordMaterialList(CommandStream* list, RecordArrayView<int32_t> materialIds) {
    const CommandStreamForwardHooks* hooks = Hooks();
    // A null pointer forces the count to 0, so the hook is not told to read ids that are not
    // there. Unlike an array upload, an empty list is forwarded and not refused.
    if (hooks != nullptr && hooks->materialList != nullptr)
        hooks->materialList(list, materialIds.data, materialIds.data != nullptr ? materialIds.count : 0);
}

int32_t RecordNameOnly(CommandStream* /*list*/, const char* name) {
    // Works without hooks, since the list is not touched; a null name is looked up as an empty
    // string.
    return PropertyId_FromName(name != nullptr ? name : "");
}

}  // namespace orrery

// Pixel data from scripts into textures, through the entry points scripts
// call: a texture of a chosen kind, size and format made as a script makes
// it, then a few writes and reads with sizes, positions, levels and byte
// spans taken from the input (raw bytes, colours, image files), each span
// exactly as long as the array a script would hold. Whatever the input, a
// call either does its work or raises, and nothing is read or written past
// a buffer.
//
// Input: byte 0 the kind (0 image, 1 cube, 2 volume) and the mip and linear
// flags, bytes 1-3 width, height and depth, byte 4 the format code; then
// operations of 8 bytes each (the entry point, six argument bytes, the span
// length in 16-byte units) with their span's bytes after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/script_fuzz_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    StandInRuntime* runtime = FuzzStartedRuntime();
    runtime->ClearBarrierLog();

    const int kind = data[0] % 3;
    const bool mips = (data[0] & 4) != 0;
    const bool linear = (data[0] & 8) != 0;
    const int32_t width = 1 + (data[1] & 31);
    const int32_t height = kind == 1 ? width : 1 + (data[2] & 31);
    const int32_t depth = 1 + (data[3] & 7);
    const int32_t format = data[4];

    // The wrapper stays rooted for this input only, as a script's local would.
    ScriptObject* self = runtime->NewObject(runtime->engineObjectClass());
    runtime->AddRoot(&self);
    bool made = false;
    if (kind == 0)
        made = runtime->CallInternal<bool>("Texture_CreateImage", self, width, height, format, mips, linear).value;
    else if (kind == 1)
        made = runtime->CallInternal<bool>("Texture_CreateCubeLike", self, width, height, format, linear,
                                           mips ? int32_t{-1} : int32_t{1}).value;
    else
        made = runtime->CallInternal<bool>("Texture_CreateImageB", self, width, height, depth, format, mips).value;
    EngineObject* texture = made ? ManagedToNativeObject(self) : nullptr;

    size_t at = 5;
    for (int op = 0; texture != nullptr && op < 6 && at + 8 <= size; ++op) {
        const uint8_t* a = data + at;
        at += 8;
        // The span: exactly the bytes the script's array holds.
        std::vector<uint8_t> bytes = FuzzTakeSpan(data, size, &at, a[7]);
        const ScriptArraySpan byteSpan{bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size())};
        const ScriptArraySpan colourSpan{bytes.empty() ? nullptr : bytes.data(),
                                         static_cast<int32_t>(bytes.size() / 16)};
        const int32_t p1 = FuzzSigned(a[1]), p2 = FuzzSigned(a[2]), p3 = FuzzSigned(a[3]), p4 = FuzzSigned(a[4]);
        const int32_t level = FuzzSigned(a[5]) % 8, element = FuzzSigned(a[6]) % 8;
        switch (a[0] % 13) {
            case 0: runtime->CallInternal<void>("Texture_SetPixelsSpan", texture, &colourSpan, level); break;
            case 1:
                runtime->CallInternal<void>("Texture_SetPixelDataChecked", texture, p1, p2, p3 * 4, p4 % 17,
                                            &byteSpan, level);
                break;
            case 2:
                runtime->CallInternal<void>("Texture_SetPixelsRegion", texture, p1, p2, p3, p4, &colourSpan, level,
                                            element);
                break;
            case 3:
                runtime->CallInternal<void>("Texture_SetPixelsFace", texture, &colourSpan, p1 % 8, level);
                break;
            case 4: {
                const std::u16string name = u"fuzzed";
                const ScriptStringView view{name.data(), static_cast<int32_t>(name.size())};
                runtime->CallInternal<bool>("Texture_SetDataWithName", texture, &view, &byteSpan);
                break;
            }
            case 5: runtime->CallInternal<void>("Texture_UploadRegion", texture, &byteSpan); break;
            case 6: runtime->CallInternal<void>("Texture_UploadRegionB", texture, &byteSpan); break;
            case 7: runtime->CallInternal<void>("Texture_UploadRegionC", texture, &byteSpan); break;
            case 8: runtime->CallInternal<bool>("Texture_LoadBytesSpan", texture, &byteSpan); break;
            case 9:
                runtime->CallInternal<void>("Texture_Apply", texture, (a[1] & 1) != 0, (a[1] & 2) != 0);
                break;
            case 10: runtime->CallInternal<ScriptObject*>("Texture_GetPixels32", texture, level); break;
            case 11:
                runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", texture, p1, p2, p3, p4, level);
                break;
            default:
                runtime->CallInternal<bool>("Texture_Reinitialize", texture, 1 + (a[1] & 31), 1 + (a[2] & 31),
                                            int32_t{a[3]}, (a[4] & 1) != 0);
                break;
        }
    }
    if (texture != nullptr) Object_Destroy(texture);
    runtime->RemoveRoot(&self);
    runtime->Collect();
    return 0;
}

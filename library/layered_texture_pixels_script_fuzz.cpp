// Pixel data from scripts into layered textures (arrays of slices and arrays
// of cubes), through the entry points scripts call: a texture of a chosen
// kind, size, count and format made as a script makes it, then a few pixel
// writes, raw-data writes, reads and applies with slices, faces, levels and
// spans taken from the input, each span exactly as long as the array a
// script would hold. Whatever the input, a call either does its work or
// raises, and nothing is read or written past a buffer.
//
// Input: byte 0 the kind (bit 0: cube array), the mip flag (bit 1) and,
// for an array, whether it keeps its readable copy (bit 2),
// bytes 1-3 the size, the slice or cube count and the format code; then
// operations of 6 bytes each (the entry point, four argument bytes, the span
// length in 16-byte units) with their span's bytes after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/textures/array_texture.h"
#include "library/script_fuzz_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    StandInRuntime* runtime = FuzzStartedRuntime();
    runtime->ClearBarrierLog();

    const bool cubes = (data[0] & 1) != 0;
    const bool mips = (data[0] & 2) != 0;
    const int32_t extent = 1 + (data[1] & 15);
    const int32_t count = FuzzSigned(data[2]) % 5;  // zero and negative counts too
    const int32_t format = data[3];

    // The wrapper stays rooted for this input only, as a script's local would.
    ScriptObject* self = runtime->NewObject(runtime->engineObjectClass());
    runtime->AddRoot(&self);
    const bool made =
        cubes ? runtime->CallInternal<bool>("CubeArrayTexture_CreateScript", self, extent, count, format, 0u,
                                            mips ? int32_t{-1} : int32_t{1}, uint8_t{0})
                    .value
              : runtime->CallInternal<bool>("ArrayTexture_CreateScript", self, extent, extent, count, format, 0,
                                            0u, mips ? int32_t{-1} : int32_t{1}, uint8_t{0})
                    .value;
    EngineObject* texture = made ? ManagedToNativeObject(self) : nullptr;
    // An array texture is made without its readable copy; one loaded readable
    // keeps it, and only then do reads get past their first check.
    if (auto* array = dynamic_cast<ArrayTexture*>(texture); array != nullptr && (data[0] & 4) != 0) array->readable = 1;

    size_t at = 4;
    for (int op = 0; texture != nullptr && op < 6 && at + 6 <= size; ++op) {
        const uint8_t* a = data + at;
        at += 6;
        // The span: exactly the bytes the script's array holds.
        std::vector<uint8_t> bytes = FuzzTakeSpan(data, size, &at, a[5]);
        const ScriptArraySpan colours{bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size() / 4)};
        // Raw data as a script's array of elements of one size.
        const int32_t elementSize = int32_t{1} << (a[4] % 5);
        const int32_t elements = static_cast<int32_t>(bytes.size()) / elementSize;
        const void* raw = bytes.empty() ? nullptr : bytes.data();
        const int32_t p1 = FuzzSigned(a[1]) % 8, p2 = FuzzSigned(a[2]) % 8, level = FuzzSigned(a[3]) % 6;
        switch (a[0] % 5) {
            case 0:
                if (cubes)
                    runtime->CallInternal<void>("CubeArrayTexture_SetPixelsScript", self, &colours, p1, p2, level);
                else
                    runtime->CallInternal<void>("ArrayTexture_SetPixelsScript", self, &colours, p1, level);
                break;
            case 1:
                if (cubes)
                    runtime->CallInternal<void>("CubeArrayTexture_SetPixelDataScript", self, raw, elementSize,
                                                elements, p1, p2, level);
                else
                    runtime->CallInternal<void>("ArrayTexture_SetPixelDataScript", self, raw, elementSize, elements,
                                                p1, level);
                break;
            case 2:
                if (cubes)
                    runtime->CallInternal<ScriptObject*>("CubeArrayTexture_GetPixels32Script", self, p1, p2, level);
                else
                    runtime->CallInternal<ScriptObject*>("ArrayTexture_GetPixels32Script", self, p1, level);
                break;
            case 3:
                if (cubes)
                    runtime->CallInternal<ScriptObject*>("CubeArrayTexture_GetPixelsScript", self, p1, p2, level);
                else
                    runtime->CallInternal<ScriptObject*>("ArrayTexture_GetPixelsScript", self, p1, level);
                break;
            default:
                runtime->CallInternal<void>(cubes ? "CubeArrayTexture_ApplyScript" : "ArrayTexture_ApplyScript",
                                            self, uint8_t(a[1] & 1), uint8_t(0));
                break;
        }
    }
    if (texture != nullptr) Object_Destroy(texture);
    runtime->RemoveRoot(&self);
    runtime->Collect();
    return 0;
}

#include "image/stb_image_calls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// The decoder is compiled here rather than linked from the system's copy,
// for two reasons a script's bytes must not meet. Its consistency checks are
// assertions that end the process (a JPEG whose Huffman codes do not match
// its tables, among others); here a failed check abandons the decode, every
// block the decode had taken is freed, and the file is refused. And it
// reads tables a damaged file never defined from its own allocations, so
// whatever the heap held last decided whether such a file decoded, tripped a
// check or read far past a table; here every block starts zeroed, so the same
// bytes always give the same answer.
namespace orrery::stb_image_calls {

struct Refused {};

// The blocks of the decode running on this thread, freed if it is abandoned.
thread_local std::vector<void*> t_blocks;

void Forget(void* block) {
    const auto at = std::find(t_blocks.begin(), t_blocks.end(), block);
    if (at != t_blocks.end()) t_blocks.erase(at);
}
void* Take(size_t bytes) {
    void* block = std::calloc(1, bytes != 0 ? bytes : 1);
    if (block != nullptr) t_blocks.push_back(block);
    return block;
}
void Give(void* block) {
    if (block == nullptr) return;
    Forget(block);
    std::free(block);
}
void* Retake(void* block, size_t bytes) {
    // Found before the block moves: the old address is not read after.
    const auto at = std::find(t_blocks.begin(), t_blocks.end(), block);
    const size_t index = block != nullptr && at != t_blocks.end() ? size_t(at - t_blocks.begin()) : t_blocks.size();
    void* moved = std::realloc(block, bytes != 0 ? bytes : 1);
    if (moved == nullptr) return nullptr;  // the old block is still held
    if (index < t_blocks.size()) {
        t_blocks[index] = moved;
    } else {
        t_blocks.push_back(moved);
    }
    return moved;
}
[[noreturn]] void Refuse() { throw Refused{}; }

// Runs one call of the decoder; false when a check failed inside it, with
// every block it had taken freed.
template <class Call>
bool Guarded(Call&& call) {
    t_blocks.clear();
    try {
        call();
    } catch (const Refused&) {
        for (void* block : t_blocks) std::free(block);
        t_blocks.clear();
        return false;
    }
    t_blocks.clear();
    return true;
}

}  // namespace orrery::stb_image_calls

#define STBI_MALLOC(bytes) ::orrery::stb_image_calls::Take(bytes)
#define STBI_REALLOC(block, bytes) ::orrery::stb_image_calls::Retake(block, bytes)
#define STBI_FREE(block) ::orrery::stb_image_calls::Give(block)
#define STBI_ASSERT(check) ((check) ? (void)0 : ::orrery::stb_image_calls::Refuse())
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace orrery {

bool StbImage_ReadSize(const uint8_t* data, int byteCount, int* width, int* height) {
    int channels = 0, known = 0;
    const bool ran = stb_image_calls::Guarded([&] { known = stbi_info_from_memory(data, byteCount, width, height, &channels); });
    return ran && known != 0;
}

void Rgba8_FromChannels(const uint8_t* in, size_t texels, int channels, uint8_t* out) {
    switch (channels) {
        case 1:
            for (size_t i = 0; i < texels; ++i, out += 4) out[0] = out[1] = out[2] = in[i], out[3] = 255;
            return;
        case 2:
            for (size_t i = 0; i < texels; ++i, out += 4) out[0] = out[1] = out[2] = in[2 * i], out[3] = in[2 * i + 1];
            return;
        case 3:
            for (size_t i = 0; i < texels; ++i, out += 4)
                out[0] = in[3 * i], out[1] = in[3 * i + 1], out[2] = in[3 * i + 2], out[3] = 255;
            return;
        default:
            std::memcpy(out, in, texels * 4);
            return;
    }
}

bool StbImage_DecodeRgba8(const uint8_t* data, int byteCount, int* width, int* height, std::vector<uint8_t>* pixels) {
    int w = 0, h = 0, channels = 0;
    bool decoded = false;
    const bool ran = stb_image_calls::Guarded([&] {
        // Rows as the file holds them, widened here: the decoder's own
        // conversion of a 16-bit grey or colour map treats its samples as
        // bytes and reads past its block.
        stbi_uc* rows = stbi_load_from_memory(data, byteCount, &w, &h, &channels, 0);
        if (rows == nullptr) return;
        // The RGBA rows may not fit (no memory); the decoder's block goes first.
        struct Freed {
            stbi_uc* rows;
            ~Freed() { stbi_image_free(rows); }
        } freed{rows};
        if (w <= 0 || h <= 0 || channels < 1 || channels > 4) return;
        const size_t texels = size_t(w) * size_t(h);
        std::vector<uint8_t> rgba(texels * 4);
        Rgba8_FromChannels(rows, texels, channels, rgba.data());
        *pixels = std::move(rgba);
        decoded = true;
    });
    if (!ran || !decoded) return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace orrery

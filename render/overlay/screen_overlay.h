// One overlay image drawn over the finished frame, chosen by the overlay
// settings: one of three images at a fixed screen position, or a fourth
// centred on the screen. The images are built-in textures loaded by name on
// first use. Main thread (the player's frame hook).
#pragma once

#include <cstddef>

namespace orrery {

class TextureBase;

struct OverlayImageEntry {
    const char* name;
    TextureBase* texture;  // null until loaded
};
inline constexpr size_t kOverlayImageCount = 5;
struct OverlayImageTable {
    OverlayImageEntry entries[kOverlayImageCount];
};
OverlayImageTable* OverlayImageTable_Get();

// The placed images' position (negative: from the far edge) and colour.
inline constexpr float kOverlayPosition[2] = {-1.0f, 8.0f};
inline constexpr float kOverlayColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

bool ScreenOverlay_IsSuppressed();
void ScreenOverlay_Draw();
TextureBase* OverlayImage_Get(OverlayImageTable* table, size_t index);
// Returns the image's height, 0 when it is missing.
int OverlayImage_DrawAt(size_t index, float x, float y, const float color[4]);
void OverlayImage_DrawCentred(const float color[4]);

}  // namespace orrery

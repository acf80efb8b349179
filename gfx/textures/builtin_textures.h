// The small textures the engine computes at start-up: constant colours, a
// ramp, noise, falloff curves, ordered-dither patterns and a one-texel
// default for every texture dimension. They live in global slots, fill the
// per-dimension default table and are registered with the graphics device
// as built-in textures 0xC0000000 + k (k = 0 … 23), where shaders find them.
// Each one's texels are uploaded into a device texture of its own, found
// through the device texture registry by its instance id, so a pass that
// binds one binds real texels. The objects belong to the object model
// (run-time instance ids); a reset gives their device textures back and
// forgets them; the device that holds the uploads gives them back before it
// goes. Runs on the thread that sets the device up.
//
//   BuiltinTextures_CreateAll();
//   const GeneratedTexture* ramp = BuiltinTextures_Get().ramp;
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/texture_base.h"
#include "image/pixel_codec.h"
#include "gfx/textures/target_mode_pair.h"

namespace orrery {

inline constexpr uint32_t kBuiltinTexturePropertyBase = 0xC0000000u;
inline constexpr int32_t kBuiltinTextureRecordCount = 24;

// A texture whose texels the engine writes: 2D, volume (depth > 1), cube (6
// faces), 2D array (slices) or cube array, tightly packed face after face
// and slice after slice.
class DeviceTextureHolder;
class GraphicsDevice;

class GeneratedTexture : public ImageTexture {
public:
    explicit GeneratedTexture(uint16_t label) : ImageTexture(label) {}
    const ClassRecord* ClassDescriptor() const override;
    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    int32_t TextureDimension() const override { return dimension; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* value) override { name = value != nullptr ? value : ""; }
    // Bytes of texel (x, y) of layer `layer` (a depth slice, face or array slice).
    uint8_t* Texel(int32_t x, int32_t y, int32_t layer = 0);
    const uint8_t* Texel(int32_t x, int32_t y, int32_t layer = 0) const {
        return const_cast<GeneratedTexture*>(this)->Texel(x, y, layer);
    }

    int32_t width = 0;
    int32_t height = 0;
    int32_t layers = 1;  // depth of a volume, faces of a cube, slices of an array
    int32_t dimension = 2;
    uint32_t format = 0;
    uint32_t objectFlags = 0;
    int32_t mipCountOverride = -1;
    int32_t wrap[3] = {0, 0, 0};  // U, V, W
    int32_t texelStride = 0;      // bytes from one texel to the next
    // Which apply operation took the texels last: 1 the first, 2 the second.
    int32_t appliedWith = 0;
    // The device texture the texels were uploaded into (one reference).
    DeviceTextureHolder* deviceHolder = nullptr;
    std::string name;
    std::vector<uint8_t> pixels;
};
ClassRecord* GeneratedTexture_Class();

// Writes one texel.
using TexturePixelGenerator = void (*)(GeneratedTexture* texture, uint8_t* texel, int32_t x, int32_t y,
                                       int32_t width, int32_t height);

struct BuiltinTextureSet {
    GeneratedTexture* flatNormal = nullptr;
    GeneratedTexture* white = nullptr;
    GeneratedTexture* clear = nullptr;
    GeneratedTexture* noise = nullptr;
    GeneratedTexture* red = nullptr;
    GeneratedTexture* grey = nullptr;
    GeneratedTexture* greyLinear = nullptr;
    GeneratedTexture* ramp = nullptr;
    GeneratedTexture* radial = nullptr;
    GeneratedTexture* attenuation = nullptr;
    GeneratedTexture* clearCube = nullptr;
    GeneratedTexture* defaultFlat = nullptr;
    GeneratedTexture* defaultVolume = nullptr;
    GeneratedTexture* defaultArray = nullptr;
    GeneratedTexture* defaultCubeArray = nullptr;
    GeneratedTexture* defaultCube = nullptr;
    GeneratedTexture* dither = nullptr;
    GeneratedTexture* ditherLevels = nullptr;
    GeneratedTexture* ditherVolume = nullptr;
    GeneratedTexture* curveLookup = nullptr;
    // The dimension-1 ("any") default.
    GeneratedTexture* anyDimensionDefault = nullptr;
    // The two named default records: the 2D default and the 2D array default.
    TargetModePair flatDefaultRecord;
    TargetModePair arrayDefaultRecord;
    uint8_t created = 0;
};

const BuiltinTextureSet& BuiltinTextures_Get();
// Per texture dimension 0 … 6: the default texture of that dimension.
extern TargetModePair DimensionDefaultTable[7];

void BuiltinTextures_CreateAll();
void BuiltinTextures_Reset();
// Uploads every built-in texture that is not on the current device yet, then
// registers the 24 built-in ids with it.
void RegisterDeviceResources();
// What a built-in id (kBuiltinTexturePropertyBase + record) stands for:
// the texture's instance id and its dimension (0 and 0 before start-up made
// the textures); false for an id outside the records.
struct BuiltinResourceRecord {
    uint32_t value;
    uint32_t dimension;
};
bool BuiltinResource_Find(uint32_t builtinId, BuiltinResourceRecord* out);
// Puts the texture's texels into a device texture of the texture's
// dimension, registered under its instance id (again: the texels replace the
// previous upload). False without a device or when the device refuses.
bool GeneratedTexture_Upload(GeneratedTexture* texture);
// Gives the texture's device texture back to the device (null: one that is
// gone) and drops its registry entry.
void GeneratedTexture_ReleaseDevice(GeneratedTexture* texture, GraphicsDevice* device);
// The same for every built-in texture: the device stopping calls it.
void BuiltinTextures_ReleaseDeviceTextures(GraphicsDevice* device);

// Creation helpers. Texel stride: the format's pixel size; for the 16 form
// rounded down to a multiple of 2, for the 64 form to a multiple of 8.
GeneratedTexture* BuiltinTexture_New(int32_t kind, uint16_t memoryLabel);
GeneratedTexture* BuiltinTexture_CreateGenerated(const char* name, int32_t width, int32_t height,
                                                 uint32_t format, TexturePixelGenerator generator,
                                                 bool applyFirst);
GeneratedTexture* BuiltinTexture_CreateGenerated16(const char* name, int32_t width, int32_t height,
                                                   uint32_t format, TexturePixelGenerator generator);
GeneratedTexture* BuiltinTexture_CreateGenerated64(const char* name, int32_t width, int32_t height,
                                                   uint32_t format, TexturePixelGenerator generator);
// A 1x1 cube whose six faces hold the colour (bytes in memory order of the
// little-endian word).
GeneratedTexture* BuiltinTexture_NewCube(const char* name, uint32_t color);
// The same cube for a colour given as bytes: registered, set up with kind 4,
// object flags 0x3D, in the alternate format of format 8 (4 in a linear
// project). The middle argument is not used.
GeneratedTexture* CreateSolidColorCube(const char* name, int32_t unused, Color8 color);
void BuildDitherTextures();
GeneratedTexture* CreateAttenuationTexture(const DeviceCapabilities& capabilities);

// The ordered-dither matrix, row-major.
extern const uint8_t kDitherMatrix[16];
// The falloff curve: 1 at x = 0 falling to 0 at x >= width - 1.
float Falloff_Evaluate(int32_t x, int32_t width);
// The two-parameter curve: a falloff in x whose sharpness grows with y.
float Curve_Evaluate(int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace orrery

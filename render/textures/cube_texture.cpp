/*
 * Keeps a cube texture's pixels in one CPU image, six faces one after another and each face a
 * whole mip chain, and moves that image to the device. Creation checks the description and
 * allocates a zeroed image; seam filtering and mip rebuilding then edit it in place and raise the
 * content version. Upload decodes a compressed image first, creates the device texture if there is
 * none yet, sends the faces and drops the CPU image unless it is to be kept. The image pointer can
 * therefore be null on a working texture, and code that needs pixels has to test it.
 */
#include "render/textures/cube_texture.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "gfx/id_pointer_map.h"
#include "gfx/render_settings_asset.h"
#include "gfx/textures/texture_pixel_data.h"
#include "gfx/textures/texture_transfer.h"
#include "image/crn/crn_texture.h"
#include "image/cube_face_filter.h"
#include "image/image_size.h"
#include "image/mip_chain.h"
#include "image/pixel_access.h"
#include "image/texture_format_table.h"
#include "image/write_pixel_from_color.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NAMED(CubeTexture, kCubeTextureTypeName, TextureBase_Class(), 3035, kClassStored)

CubeTexture::CubeTexture(uint16_t label) : TextureBase(label) {
    LabeledArray_Init(sources, kCubeSourceListLabel);
    LabeledArray_Resize(sources, kCubeFaceCount);
    std::memset(sources.data, 0, kCubeFaceCount * sizeof(int32_t));
}

CubeTexture::~CubeTexture() {
    CubeTexture_ReleaseImage(this);
    // The service destroys the device texture through the record, so the record is released only
    // afterwards.
    if (deviceRecord != nullptr) {
        GfxTextureService_Destroy(GetGraphicsDevice(), deviceRecord);
        DeviceTextureHolder_Release(deviceRecord);
    }
    LabeledArray_FreeAndReset(sources);
    if (textureHandle != 0) DeviceBackedObject_Destroy(this);
}

CubeTexture* CubeTexture_Construct(void* memory, uint16_t label) {
    std::memset(memory, 0, kCubeTextureSize);
    return new (memory) CubeTexture(label);
}

CubeTexture* CubeTexture_Create(uint16_t label) {
    return CubeTexture_Construct(MemoryLabel_Allocate(kCubeTextureSize, 8, label, __FILE__, __LINE__), label);
}

void CubeTexture_Destroy(CubeTexture* texture) {
    // Read before the destructor runs, because the label is taken from the object and is still
    // needed to release its memory.
    const uint16_t label = Object_Label(texture);
    texture->~CubeTexture();
    MemoryLabel_Release(texture, label, __FILE__, __LINE__);
}

// `colors` is tightly packed, `width` per row, while the face is addressed by its own row pitch.
// Positions past the face are clamped to its edge: with a width of 4 on a face of 2, columns 1, 2
// and 3 all land on column 1 and the last one written stays.
void CubeTexture_WriteFacePixels(const ImageDesc& face, const ColorRGBAf* colors, int32_t width,
                                 int32_t height, int32_t colorSpace) {
    if (ImageDesc_IsEmpty(face) || colors == nullptr) return;
    const uint32_t pixelBytes = TextureFormat_PixelBytes(face.format);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = face.pixels + static_cast<int64_t>(std::clamp(y, 0, face.height - 1)) * face.rowPitch;
        for (int32_t x = 0; x < width; ++x) {
            ColorRGBAf c = colors[static_cast<int64_t>(y) * width + x];
            // Encodes back to sRGB, the counterpart of the decoding in
            // CubeTexture_ProcessMipFaces. Alpha is left as it is.
            if (colorSpace == 1) {
                c.r = Srgb_FromLinear(c.r);
                c.g = Srgb_FromLinear(c.g);
                c.b = Srgb_FromLinear(c.b);
            }
            WritePixelFromColor(row + static_cast<uint64_t>(std::clamp(x, 0, face.width - 1)) * pixelBytes, c,
                                face.format);
        }
    }
}

namespace {

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero and negative sizes give
// false.
bool PowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Formats past the table have no name: they are named by their code.
void ReportFormat(const char* what, const CubeTextureCreateDesc& d) {
    char message[160];
    if (d.format >= kTextureFormatCount) {
        std::snprintf(message, sizeof message, "%s: format %u", what, d.format);
    } else {
        // For a linear description the name reported is that of the table's related format, not of
        // the code passed in.
        const uint32_t named = d.linear ? TextureFormatTable_Entry(d.format).relatedFormatB : d.format;
        std::snprintf(message, sizeof message, "%s: %s", what, TextureFormatName(named));
    }
    LogReport_Simple(message, __FILE__, __LINE__);
}

}  // namespace

namespace {

// Edge length at a mip level, never below 1: 8 at level 2 is 2, and at level 4 the shift gives 0,
// so 1.
int32_t Level(int32_t size, int32_t level) { return std::max(1, size >> level); }

void FreeImage(CubeImage* image) {
    if (image == nullptr) return;
    if (image->data != nullptr) MemoryLabel_Release(image->data, image->label, __FILE__, __LINE__);
    // Copied out first, since the header is destroyed before its memory is released with this
    // label.
    const uint16_t label = image->label;
    image->~CubeImage();
    MemoryLabel_Release(image, label, __FILE__, __LINE__);
}

// Makes only the header. The caller must allocate the pixels with the same label, because
// FreeImage releases both blocks with the one stored here.
CubeImage* NewImage(uint16_t label) {
    CubeImage* image = new (MemoryLabel_Allocate(sizeof(CubeImage), 8, label, __FILE__, __LINE__)) CubeImage;
    image->label = label;
    return image;
}

// Sizes the texture and gives it a fresh CPU image of six faces.
bool CreateBase(CubeTexture* t, const CubeTextureCreateDesc& d) {
    const int32_t chain = MipLevelCount(d.width, d.width, 1);
    // Brings the requested count into the range the size allows: a width of 8 has 4 levels, so 10
    // becomes 4 and 0 becomes 1.
    const int32_t mips = std::clamp(d.mipCount, 1, std::max(chain, 1));
    const uint64_t faceBytes = ComputeImageByteSize3D(d.width, d.width, d.format, mips);
    const uint64_t total = faceBytes * kCubeFaceCount;
    // All six faces must stay below 2 GiB. At 4 bytes a pixel and one level, faces of 8192 need
    // 1.5 GiB and pass, while faces of 16384 need 6 GiB and are refused. The old image is released
    // only after this test, so a refusal leaves the texture as it was.
    if (faceBytes == 0 || total >= 0x80000000ull) {
        Gfx_Report(kLogKindError, t->instanceId,
                   "Cube texture " + Gfx_ObjectName(t) + " of " + std::to_string(d.width) + "x" +
                       std::to_string(d.width) + " needs " + std::to_string(total) +
                       " bytes of pixels; it cannot be created");
        return false;
    }
    CubeTexture_ReleaseImage(t);
    CubeImage* image = NewImage(Object_Label(t));
    image->data =
        static_cast<uint8_t*>(MemoryLabel_Allocate(size_t(total), 16, image->label, __FILE__, __LINE__));
    std::memset(image->data, 0, size_t(total));
    image->size = total;
    image->faceBytes = faceBytes;
    image->faceSize = d.width;
    image->faceCount = int32_t(kCubeFaceCount);
    image->mipCount = mips;
    image->format = d.format;
    t->image = image;
    t->width = d.width;
    t->height = d.height;
    t->format = d.format;
    t->mipCount = mips;
    // A linear description forces 0; otherwise the texture keeps the colour space it already had.
    t->colorSpace = d.linear ? 0 : t->colorSpace;
    t->texelSize[0] = t->texelSize[1] = 1.0f / float(d.width);
    t->created = 1;
    return true;
}

}  // namespace

void CubeTexture_ReleaseImage(CubeTexture* texture) {
    FreeImage(texture->image);
    texture->image = nullptr;
}

// Gives a view into the image, not a copy: it is valid until the image is released. `out` is
// written only on success. Compressed images are refused because their bytes are not laid out as
// pixels.
bool CubeTexture_FaceImage(const CubeTexture* texture, int32_t face, int32_t level, ImageDesc* out) {
    const CubeImage* image = texture->image;
    if (image == nullptr || image->data == nullptr || image->compressed != 0) return false;
    if (face < 0 || face >= image->faceCount || level < 0 || level >= image->mipCount) return false;
    // Passing `level` as the level count gives the size of all levels before it. With 4-byte
    // pixels and a size of 4 in 3 levels, a face takes 64 + 16 + 4 = 84 bytes, so face 2, level 1
    // starts at 2 x 84 + 64 = 232.
    const uint64_t offset = uint64_t(face) * image->faceBytes +
                            ComputeImageByteSize3D(image->faceSize, image->faceSize, image->format, level);
    const int32_t size = Level(image->faceSize, level);
    const uint64_t bytes = ComputeImageByteSize(size, size, image->format);
    if (offset + bytes > image->size) return false;
    *out = {image->format, size, size, int32_t(ComputeRowPitch(size, image->format)), image->data + offset};
    return true;
}

bool CubeTexture_ValidateCreate(CubeTexture* texture, const CubeTextureCreateDesc& d) {
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    // Only textures with two or more levels need power-of-two sizes; a single level passes on any
    // device.
    if ((!PowerOfTwo(d.width) || !PowerOfTwo(d.height)) && d.mipCount >= 2 &&
        caps.npotLevel != kNpotSupportFull) {
        LogReport_Simple("A cube texture with mip levels needs power-of-two faces on this device", __FILE__,
                         __LINE__);
        return false;
    }
    // CreateBase sizes everything from the width alone and relies on this check for the height.
    if (d.width != d.height) {
        LogReport_Simple("The faces of a cube texture must be square", __FILE__, __LINE__);
        return false;
    }
    if ((d.format >= 142 && d.format <= 144) || d.format >= kTextureFormatCount) {
        ReportFormat("This format cannot be used for cube textures", d);
        return false;
    }
    if (d.format == 141 && caps.deviceKind == kDeviceKindMultiView) {
        ReportFormat("This format cannot be used for cube textures on this device", d);
        return false;
    }
    return CreateBase(texture, d);
}

namespace {

bool HasSixPlainFaces(const CubeTexture* t) {
    return t->image != nullptr && t->image->data != nullptr && t->image->compressed == 0 &&
           t->image->faceCount == int32_t(kCubeFaceCount);
}

}  // namespace

// Each level is filtered on its own: all six faces are read into float buffers, filtered together
// across their shared edges and written back to the same place. Buffers are allocated once for
// level 0 and reused, packed more tightly, for the smaller levels. Returns false without a report
// when disabled or when there are no six uncompressed faces.
bool CubeTexture_ProcessMipFaces(CubeTexture* texture, bool enable) {
    if (!enable || !HasSixPlainFaces(texture)) return false;
    if (TextureFormat_IsCompressed(texture->image->format)) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cube texture " + Gfx_ObjectName(texture) + ": the faces of format " +
                       TextureFormatName(texture->image->format) + " cannot be filtered");
        return false;
    }
    // Sizes in 64 bits: a face of 16384 texels already needs 4 GiB of colours.
    int64_t size = texture->width & 0x3FFFFFFF;
    const uint64_t bufferBytes = uint64_t(size) * uint64_t(size) * sizeof(ColorF);
    ColorF* buffers[kCubeFaceCount] = {};
    // The buffers hold the image's level 0; a width the image was not made
    // with would ask for buffers no face fills.
    if (size != texture->image->faceSize) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cube texture " + Gfx_ObjectName(texture) + ": width " + std::to_string(size) +
                       " does not match its faces of " + std::to_string(texture->image->faceSize) +
                       "; no filter buffers of " + std::to_string(bufferBytes) + " bytes a face");
        return false;
    }
    // Where size_t has 32 bits, a larger count would be cut short by the cast below and the
    // buffers would be too small.
    bool allocated = bufferBytes != 0 && bufferBytes <= SIZE_MAX;
    for (uint32_t f = 0; allocated && f < kCubeFaceCount; ++f) {
        buffers[f] = static_cast<ColorF*>(AllocLabeled(LabelledAllocator_Instance(), size_t(bufferBytes), 16,
                                                       kCubeMipBufferLabel, 0, __FILE__, __LINE__));
        allocated = buffers[f] != nullptr;
    }
    bool ok = allocated;
    if (!allocated) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cube texture " + Gfx_ObjectName(texture) + ": no memory for the filter buffers of " +
                       std::to_string(bufferBytes) + " bytes a face");
    }
    for (int32_t level = 0; ok && level < texture->image->mipCount; ++level) {
        ImageDesc faces[kCubeFaceCount];
        bool levelOk = true;
        for (uint32_t f = 0; f < kCubeFaceCount && levelOk; ++f)
            levelOk = CubeTexture_FaceImage(texture, int32_t(f), level, &faces[f]);
        // `size` is halved alongside the levels and serves as the row stride of the buffers, so it
        // has to equal the width of the level just fetched.
        if (!levelOk || faces[0].width != size) {
            Gfx_Report(kLogKindError, texture->instanceId,
                       "Cube texture " + Gfx_ObjectName(texture) + ": mip level " + std::to_string(level) +
                           " is missing");
            // Levels filtered before this one keep their new pixels, but the content version is
            // not raised.
            ok = false;
            break;
        }
        for (uint32_t f = 0; f < kCubeFaceCount; ++f) {
            const ImageDesc& face = faces[f];
            for (int32_t y = 0; y < face.height; ++y)
                for (int32_t x = 0; x < face.width; ++x) {
                    ColorF c;
                    Image_GetPixel(&c, face.pixels, face.width, face.height, face.format, true, true, x, y);
                    // Averaging has to happen on linear values; CubeTexture_WriteFacePixels
                    // encodes them again under the same condition.
                    if (texture->colorSpace == 1) {
                        c.r = Srgb_ToLinear(c.r);
                        c.g = Srgb_ToLinear(c.g);
                        c.b = Srgb_ToLinear(c.b);
                    }
                    buffers[f][int64_t(y) * size + x] = c;
                }
        }
        CubeFaces_FilterSeams(buffers, int32_t(size));
        for (uint32_t f = 0; f < kCubeFaceCount; ++f)
            CubeTexture_WriteFacePixels(faces[f], buffers[f], int32_t(size), int32_t(size),
                                        texture->colorSpace);
        size = std::max<int64_t>(1, size >> 1);
    }
    // Reached after failures too: a failed allocation leaves the later entries null, and those are
    // skipped.
    for (ColorF* b : buffers)
        if (b != nullptr)
            FreeLabeled(LabelledAllocator_Instance(), b, kCubeMipBufferLabel, __FILE__, __LINE__);
    if (ok) ++texture->contentVersion;
    return ok;
}

// Goes by format code, with both ends of each range included: 12 is refused, 13 is not.
// CubeTexture_ApplyPixels uses it to skip quietly, CubeTexture_RebuildFaceMips to report an error.
bool CubeTexture_IsMipRebuildRefused(uint32_t f) {
    return (f >= 10 && f <= 12) || (f >= 24 && f <= 34) || (f >= 41 && f <= 53) || (f >= 64 && f <= 71);
}

// Regenerates the smaller levels in place from each face's level 0. A missing or unreadable image
// gives a plain false, while an unsuitable format or face count is also reported.
bool CubeTexture_RebuildFaceMips(CubeTexture* texture) {
    if (texture->image == nullptr || texture->image->data == nullptr || texture->image->readable == 0)
        return false;
    const uint32_t format = texture->image->format;
    if (CubeTexture_IsMipRebuildRefused(format) || texture->image->compressed != 0 ||
        TextureFormat_IsCompressed(format)) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cube texture " + Gfx_ObjectName(texture) + ": the mips of format " +
                       TextureFormatName(format) + " cannot be rebuilt");
        return false;
    }
    if (!HasSixPlainFaces(texture)) {
        Gfx_Report(kLogKindError, texture->instanceId,
                   "Cube texture " + Gfx_ObjectName(texture) + ": the image holds " +
                       std::to_string(texture->image->faceCount) + " faces, not six");
        return false;
    }
    const CubeImage& image = *texture->image;
    // Each face's chain is built by itself, with no look at its neighbours; blending across edges
    // is left to CubeTexture_ProcessMipFaces.
    for (uint32_t f = 0; f < kCubeFaceCount; ++f)
        GenerateMipChain(image.data + uint64_t(f) * image.faceBytes, image.faceSize, image.faceSize, 1,
                         image.mipCount, format);
    ++texture->contentVersion;
    return true;
}

// Finds the first reason that applies, in a fixed order: a texture that neither keeps its pixels
// nor was created answers kNotReadable, not kNotCreated. On kOk the message is left untouched, and
// it may be null. The texts begin with a quote mark that closes the one opened before the name.
CubePixelAccess CubeTexture_RequirePixelAccess(const CubeTexture* texture, std::string* message) {
    CubePixelAccess why = CubePixelAccess::kOk;
    const char* text = nullptr;
    if (texture->image != nullptr && texture->image->data != nullptr) {
        if (texture->image->readable != 0) return CubePixelAccess::kOk;
        why = CubePixelAccess::kImageNotReadable;
        text = "' cannot be read: its image is not readable";
    } else if (texture->keepReadable == 0) {
        why = CubePixelAccess::kNotReadable;
        text = "' is not readable: the texture does not keep its pixels (mark it readable)";
    } else if (texture->created == 0) {
        why = CubePixelAccess::kNotCreated;
        text = "' is readable but has not been created yet";
    } else {
        why = CubePixelAccess::kNoCpuCopy;
        text = "' keeps no CPU copy of its pixels";
    }
    if (message != nullptr) *message = std::string("Texture '") + texture->GetName() + text;
    return why;
}

namespace {

struct StreamingBudget {
    std::mutex lock;
    int64_t bytes = 0;
};
// A function-local static is built once on first use, even if several threads arrive together; the
// lock inside then guards the count.
StreamingBudget& TheStreamingBudget() {
    static StreamingBudget budget;
    return budget;
}

// The description for `faces` faces of `levels` levels each.
void FillUploadDescFor(const CubeTexture* t, uint32_t format, int32_t faces, int32_t levels,
                       CubeTextureUploadDesc* desc) {
    desc->format = format;
    desc->mipCount = levels;
    desc->name = t->GetName();
    const uint64_t face = ComputeImageByteSize3D(t->width, t->width, format, levels);
    // A single level with upload kind 4 is counted as one face, everything else as all faces: 84
    // bytes a face makes 504 for six.
    desc->byteSize = levels == 1 && t->uploadKind == 4 ? face : face * uint64_t(faces);
    desc->width = t->width;
    desc->height = t->height;
    desc->depth = 1;
    desc->arraySize = 1;
    // Starts from the caller's flags and touches only known bits. The sRGB and streaming bits are
    // either set or cleared, so a reused description carries no stale ones; the format answers are
    // refreshed only when there is a device and the format lies inside its table.
    uint32_t flags = (desc->flags | kCubeUploadFixedSet) & ~kCubeUploadFixedClear;
    flags = t->colorSpace == 1 && t->srgbActive != 0 ? flags | kCubeUploadSrgb : flags & ~kCubeUploadSrgb;
    flags = t->mipStreaming != 0 ? flags | kCubeUploadStreaming : flags & ~kCubeUploadStreaming;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr && format < kTextureFormatCount) {
        const uint32_t answers = device->GetCapabilities().formatCaps[format];
        for (int i = 0; i < 5; ++i)
            flags = (answers & kCubeFormatQueryBits[i]) != 0 ? flags | kCubeUploadFormatAnswerBits[i]
                                                             : flags & ~kCubeUploadFormatAnswerBits[i];
        // A side effect of filling a description: the byte size of a streaming texture is added to
        // the shared total on every call.
        if (t->mipStreaming != 0) {
            StreamingBudget& budget = TheStreamingBudget();
            std::lock_guard<std::mutex> guard(budget.lock);
            budget.bytes += int64_t(desc->byteSize);
        }
    }
    desc->flags = flags;
}

}  // namespace

int64_t CubeTexture_StreamingBudget() {
    StreamingBudget& budget = TheStreamingBudget();
    std::lock_guard<std::mutex> guard(budget.lock);
    return budget.bytes;
}

// Describes the texture by its own fields. CubeTexture_Upload instead passes the format, faces and
// levels its image really holds.
void CubeTexture_FillUploadDesc(const CubeTexture* texture, CubeTextureUploadDesc* desc) {
    FillUploadDescFor(texture, texture->format, int32_t(kCubeFaceCount), texture->mipCount, desc);
}

// The rebuild has to come first, since the upload reads the levels and may then release the image.
void CubeTexture::ApplyWithLevels() {
    CubeTexture_ApplyPixels(this, true);
    CubeTexture_Upload(this, false);
}

void CubeTexture_ApplyPixels(CubeTexture* t, bool updateMips) {
    // The result of the rebuild is ignored: if it fails, the levels stay as they are and a
    // following upload sends those.
    if (updateMips && !CubeTexture_IsMipRebuildRefused(t->format)) CubeTexture_RebuildFaceMips(t);
}

int32_t CubeTexture_ReadFaceFromTarget(CubeTexture* t, int32_t face, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t destinationX, int32_t destinationY,
                                       bool fromBottom, int32_t mip) {
    return Texture_ReadTargetPixels(t, mip, x, y, width, height, destinationX, destinationY, fromBottom, false,
                                    face);
}
void CubeTexture::ApplyWithoutLevels() { CubeTexture_Upload(this, false); }

// Nothing is sent unless the texture is uploadable and has pixel data. A later call reuses the
// device texture, record and handle and only sends the pixels again.
bool CubeTexture_Upload(CubeTexture* t, bool keepCpuCopy) {
    const int32_t id = t->instanceId;
    if (t->uploadable == 0) {
        Gfx_Report(kLogKindError, id, "Cube texture " + Gfx_ObjectName(t) + " cannot be uploaded");
        return false;
    }
    if (t->image == nullptr || t->image->data == nullptr) {
        Gfx_Report(kLogKindError, id, "Cube texture " + Gfx_ObjectName(t) + " has no pixel data to upload");
        return false;
    }
    uint32_t uploadFlags = 0;
    if (t->image->compressed != 0) {
        uint64_t size = t->image->size;
        uint32_t format = t->format;
        // Size and format go in as those of the stored data and come back as those of the decoded
        // pixels.
        uint8_t* decoded = LoadCrnTexture(t->image->data, &size, &format, t->mipCount, t->width, t->width,
                                          int32_t(kCubeFaceCount), Object_Label(t), 0);
        if (decoded == nullptr) {
            Gfx_Report(kLogKindError, id,
                       "Cube texture " + Gfx_ObjectName(t) + ": its stored data could not be decoded");
            return false;
        }
        // Only now may the compressed image go: the decoder was reading it, and after a failed
        // decode the texture still has it.
        CubeTexture_ReleaseImage(t);
        CubeImage* image = NewImage(Object_Label(t));
        image->data = decoded;
        image->size = size;
        image->faceSize = t->width;
        image->faceCount = int32_t(kCubeFaceCount);
        image->mipCount = t->mipCount;
        image->format = t->format = format;
        image->faceBytes = ComputeImageByteSize3D(t->width, t->width, format, t->mipCount);
        t->image = image;
    } else {
        uploadFlags |= 1u << 0;
    }
    if (t->uploadFlagBit4 != 0) uploadFlags |= 1u << 4;

    // What the image really holds: whole faces of at most its own levels.
    CubeImage& image = *t->image;
    int32_t levels = std::min(image.mipCount, t->mipCount);
    const uint64_t faceBytes = ComputeImageByteSize3D(image.faceSize, image.faceSize, image.format, levels);
    int64_t faces = image.faceCount;
    // Faces of another size than the texture count as none. Otherwise only whole ones count: 300
    // bytes at 84 a face hold 3. The lower bound of 1 avoids a division by zero.
    if (faceBytes == 0 || image.faceSize != t->width)
        faces = 0;
    else
        faces = std::min<int64_t>(faces, int64_t(image.size / std::max<uint64_t>(image.faceBytes, 1)));
    faces = std::min<int64_t>(faces, kCubeFaceCount);
    if (image.mipCount != t->mipCount || image.faceCount != int32_t(kCubeFaceCount) ||
        faces < int64_t(kCubeFaceCount)) {
        Gfx_Report(kLogKindError, id,
                   "Cube texture " + Gfx_ObjectName(t) + ": its image holds " +
                       std::to_string(image.faceCount) + " faces of " + std::to_string(image.mipCount) +
                       " mip levels, the texture has " + std::to_string(t->mipCount) + " levels");
        // A partly filled image is reported but still uploaded as far as it goes; only one without
        // a whole face ends the call.
        if (faces <= 0) return false;
    }
    CubeTextureUploadDesc desc;
    FillUploadDescFor(t, image.format, int32_t(faces), levels, &desc);

    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    if (t->deviceRecord == nullptr) t->deviceRecord = DeviceTextureHolder_New(0);
    if (t->textureHandle == 0) t->textureHandle = TextureIdPool_Take();
    if (t->deviceRecord->nativeTexture.IsNull()) {
        DeviceTextureDesc created;
        created.width = created.height = t->width;
        created.format = desc.format;
        created.dimension = 4;
        created.mipCount = levels;
        t->deviceRecord->creatingTextureId = t->textureHandle;
        // After a refusal the record and handle stay on the texture, so the next upload tries
        // again with the same id.
        if (!DeviceTextureHolder_CreateFromDeviceDesc(device, t->deviceRecord, created)) {
            Gfx_Report(kLogKindError, id,
                       "Cube texture " + Gfx_ObjectName(t) + ": the device refused the texture");
            return false;
        }
    }
    // Every level of each face the image holds (a face's chain, level after
    // level), never past its storage.
    DeviceTextureDesc face;
    face.width = face.height = image.faceSize;
    face.format = image.format;
    for (int64_t f = 0; f < faces; ++f) {
        const uint64_t offset = uint64_t(f) * image.faceBytes;
        if (offset >= image.size) break;
        bool ok = true;
        // The length is capped at one face and at what is left of the storage, so a short last
        // face is not read past its end.
        DeviceTexture_UploadLevels(device, t->deviceRecord->nativeTexture, face, levels, int32_t(f), 1,
                                   image.data + offset, std::min<uint64_t>(image.faceBytes, image.size - offset), &ok);
    }
    t->uploadFlags = uploadFlags;
    device->SetTextureName(t->deviceRecord->nativeTexture, t->GetName());
    IdPointerMap_InsertUnique(t->textureHandle, t);
    t->dirty[0] = t->dirty[1] = t->dirty[2] = 1;
    t->UpdateSampler();
    // A texture that does not keep its pixels answers kNotReadable from
    // CubeTexture_RequirePixelAccess after this. `image` refers to the freed object from here on
    // and must not be used below.
    if (!keepCpuCopy && t->keepReadable == 0) CubeTexture_ReleaseImage(t);
    return true;
}

}  // namespace orrery

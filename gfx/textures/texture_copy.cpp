/*
 * Copies texels between textures on the graphics device, then repeats the copy in CPU memory when
 * both sides keep pixels there. A texture-level call refuses null textures, retains both device
 * records and passes them to the record-level functions, which check the request before they issue
 * the device call. The CPU step runs only after the device step has succeeded; its failures are at
 * most warnings and do not change the result. The transfer functions stop after the device step.
 * Each successful CPU write raises the destination's contentVersion.
 */
#include "gfx/textures/texture_copy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "gfx/texture_base.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/texture_pixel_data.h"
#include "gfx/textures/validation.h"
#include "image/image_blit.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

using std::to_string;

// Returning false lets a check report and refuse in one statement. The instance id is 0 because
// the record-level checks see only device records, not the texture objects that own them.
bool Fail(const std::string& message) {
    Gfx_Report(kLogKindError, 0, message);
    return false;
}

// A refused object-level copy, filed under its own source line and naming
// the texture it concerns.
bool FailAt(int32_t line, const TextureBase* named, const std::string& message) {
    // The record only points into the message string, which the caller's argument keeps alive
    // until LogReport returns. A null texture is filed under instance id 0.
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindError;
    record.instanceId = named != nullptr ? named->instanceId : 0;
    LogReport(record);
    return false;
}

std::string FormatText(uint32_t format) {
    return std::string(TextureFormatName(format)) + " (" + to_string(format) + ")";
}

// The clamp keeps the shift defined for negative or very large mip numbers, and the lower bound of
// 1 keeps small mips from vanishing: a size of 16 gives 4 at mip 2 and 1 at mip 5, where the shift
// alone would give 0.
int32_t LevelExtent(int32_t size, int32_t mip) { return std::max(size >> std::clamp(mip, 0, 30), 1); }

const DeviceTextureDesc& Desc(const DeviceTextureHolder* t) { return t->createdDesc; }

// Elements a copy may name: six faces of a cube, six per cube of a cube
// array, depth slices of a volume, slices otherwise.
int64_t ElementLimit(const DeviceTextureDesc& d) {
    switch (d.dimension) {
        case 4:
            return 6;
        case 6:
            // Widened before the multiplication so that a large slice count cannot overflow. A
            // cube array of 2 cubes allows elements 0 to 11.
            return 6 * int64_t(d.slices);
        case 3:
            return d.depth;
        default:
            return d.slices;
    }
}

// Bytes of a single slice or face at this mip. Depth and slice count do not enter, which suits
// copies that move one element at a time.
uint64_t LevelBytes(const DeviceTextureHolder* t, int32_t mip) {
    const DeviceTextureDesc& d = Desc(t);
    return ComputeImageByteSize(LevelExtent(d.width, mip), LevelExtent(d.height, mip), d.format);
}

// Holds a reference on both records for the length of a copy.
struct RecordPair {
    DeviceTextureHolder* source;
    DeviceTextureHolder* destination;
    // Both textures must be non-null here, so callers run their null checks first. A texture
    // without a device record is accepted; the record-level checks refuse it later with a message.
    RecordPair(const TextureBase* s, const TextureBase* d)
        : source(s->DeviceRecord()), destination(d->DeviceRecord()) {
        if (source != nullptr) DeviceTextureHolder_Retain(source);
        if (destination != nullptr) DeviceTextureHolder_Retain(destination);
    }
    ~RecordPair() {
        DeviceTextureHolder_Release(source);
        DeviceTextureHolder_Release(destination);
    }
    // A copied pair would release references it never retained, so copying is ruled out.
    RecordPair(const RecordPair&) = delete;
    RecordPair& operator=(const RecordPair&) = delete;
};

// Has to run before a RecordPair is built or a mip count is read, since both dereference the
// textures. The source is tested first, so with two null textures only the source is reported.
bool BothPresent(const TextureBase* source, const TextureBase* destination, const char* operation) {
    if (source == nullptr)
        return FailAt(kTextureCopyNullSourceLine, nullptr, std::string(operation) + ": the source texture is null");
    if (destination == nullptr)
        return FailAt(kTextureCopyNullDestinationLine, nullptr,
                      std::string(operation) + ": the destination texture is null");
    return true;
}

// The caller supplies the log line, so whole copies and element copies stay distinguishable in the
// log although they share this check. The source is the texture named in the record.
bool SameDroppedMips(const TextureBase* source, const TextureBase* destination, const char* operation,
                     int32_t line) {
    if (source->DroppedMipCount() == destination->DroppedMipCount()) return true;
    return FailAt(line, source,
                  std::string(operation) + ": the textures drop different numbers of top mips (" +
                      to_string(source->DroppedMipCount()) + " and " + to_string(destination->DroppedMipCount()) +
                      ")");
}

bool Is3D(const DeviceTextureHolder* t) { return Desc(t).dimension == 3; }

// Where one mip of one element lies in a texture's CPU copy.
struct ElementMip {
    // Starts out false, so each early return from LocateElementMip is a refusal without further
    // work. The offset counts bytes from the start of the texture's CPU data.
    bool valid = false;
    uint64_t offset = 0;
    uint64_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Adds the start of the element to the place of the mip inside it. Array textures and cube arrays
// carry their own layer size and layout; other textures go through Texture_MipSpan. Callers must
// look at the valid flag before they use the offset.
ElementMip LocateElementMip(const TextureBase* texture, int32_t element, int32_t mip) {
    ElementMip r;
    if (mip < 0 || mip >= texture->mipCount || element < 0) return r;
    MipSpan span;
    uint64_t base = 0;
    if (const auto* a = dynamic_cast<const ArrayTexture*>(texture)) {
        if (element >= a->sliceCount) return r;
        span = LayeredTexture_MipSpan(a->width, a->height, uint32_t(a->format), mip);
        base = uint64_t(element) * a->sliceBytes;
    } else if (const auto* c = dynamic_cast<const CubeArrayTexture*>(texture)) {
        if (int64_t(element) >= 6 * int64_t(c->cubeCount)) return r;
        span = LayeredTexture_MipSpan(c->faceSize, c->faceSize, uint32_t(c->format), mip);
        base = uint64_t(element) * c->faceBytes;
    } else {
        span = Texture_MipSpan(texture, mip);
        const int32_t dimension = texture->TextureDimension();
        if (dimension == 4) {
            if (element > 5) return r;
            // Faces lie one after another, each with its full mip chain, so face 3 starts after
            // three chains and the mip's own offset is added on top.
            base = uint64_t(element) * Texture_ChainBytes(texture);
        } else if (dimension == 3) {
            // For a volume the span covers all depth slices of the mip, so it is divided down to
            // one slice. With a depth of 8, mip 1 has 4 slices: element 3 starts three slice sizes
            // into the mip, and element 4 is refused.
            const int32_t depth = LevelExtent(texture->DataDepth(), mip);
            if (element >= depth) return r;
            span.size /= uint64_t(depth);
            base = uint64_t(element) * span.size;
        } else if (element != 0) {
            return r;
        }
    }
    r.offset = base + span.offset;
    r.size = span.size;
    r.width = LevelExtent(texture->DataWidth(), mip);
    r.height = LevelExtent(texture->DataHeight(), mip);
    // Written as a subtraction after the first comparison, so that a large offset plus size cannot
    // wrap around and pass as being in range.
    r.valid = r.offset <= texture->CpuDataSize() && r.size <= texture->CpuDataSize() - r.offset;
    return r;
}

// A texture flagged as having no CPU access counts as having no data even when its pointer is set.
// The CPU steps leave such textures alone and report success, since the device copy is then the
// whole job.
bool HasUsableCpuData(const TextureBase* t) {
    return (t->textureFlags & kTextureFlagNoCpuAccess) == 0 && t->CpuData() != nullptr;
}

// Passes the kind through unchanged, so a caller can report and return in one expression. Nothing
// is logged for kValidationOk.
int32_t Warn(int32_t kind, const TextureBase* texture, const char* operation) {
    if (kind != kValidationOk) {
        ValidationError error;
        FormatValidationError(kind, texture, operation, &error);
        Gfx_Report(kLogKindWarning, texture->instanceId, error.message);
    }
    return kind;
}

}  // namespace

// Comes before the other record checks because it is the one that tests for null records; the
// later ones read the descriptions directly.
bool DeviceTexture_CheckCopySupported(const DeviceTextureHolder* source,
                                      const DeviceTextureHolder* destination) {
    if (source == nullptr || destination == nullptr)
        return Fail("Texture copy: a texture has no device texture");
    if (source->nativeTexture.IsNull())
        return Fail("Texture copy: the source's device texture cannot be copied");
    if (destination->nativeTexture.IsNull())
        return Fail("Texture copy: the destination's device texture cannot be copied");
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    for (const DeviceTextureHolder* side : {source, destination}) {
        const uint32_t format = Desc(side).format;
        // A compressed format without the capability bit only earns a warning, and the copy goes
        // on. The range test stands before the table read, so an unknown format number never
        // indexes formatCaps.
        if (TextureFormat_IsCompressed(format) &&
            (format == 0 || format >= kTextureFormatCount || (caps.formatCaps[format] & 1u) == 0))
            Gfx_Report(kLogKindWarning, 0,
                       "Texture copy: format " + FormatText(format) + " may not copy on this device");
    }
    return true;
}

bool DeviceTexture_CheckSampleCounts(const DeviceTextureHolder* source,
                                     const DeviceTextureHolder* destination) {
    // A sample count of 0 and a count of 1 both mean a texture without multisampling here, so they
    // are treated as equal.
    const int32_t a = std::max(Desc(source).samples, 1), b = std::max(Desc(destination).samples, 1);
    if (a == b) return true;
    return Fail("Texture copy: sample counts differ (" + to_string(a) + " and " + to_string(b) + ")");
}

// Checks mips before elements and the source before the destination, and reports the first failure
// only. It begins with the null and native texture checks, so callers may read both descriptions
// once it has returned true.
bool DeviceTexture_CheckCopyIndices(const DeviceTextureHolder* source, int32_t sourceElement,
                                    int32_t sourceMip, const DeviceTextureHolder* destination,
                                    int32_t destinationElement, int32_t destinationMip) {
    if (!DeviceTexture_CheckCopySupported(source, destination)) return false;
    if (sourceMip < 0 || sourceMip >= Desc(source).mipCount)
        return Fail("Texture copy: source mip " + to_string(sourceMip) + " is outside its " +
                    to_string(Desc(source).mipCount) + " mips");
    if (destinationMip < 0 || destinationMip >= Desc(destination).mipCount)
        return Fail("Texture copy: destination mip " + to_string(destinationMip) + " is outside its " +
                    to_string(Desc(destination).mipCount) + " mips");
    if (sourceElement < 0 || sourceElement >= ElementLimit(Desc(source)))
        return Fail("Texture copy: source element " + to_string(sourceElement) + " is outside its " +
                    to_string(ElementLimit(Desc(source))) + " elements");
    if (destinationElement < 0 || destinationElement >= ElementLimit(Desc(destination)))
        return Fail("Texture copy: destination element " + to_string(destinationElement) +
                    " is outside its " + to_string(ElementLimit(Desc(destination))) + " elements");
    // Native textures are compared, not records, so two records that share one device texture are
    // caught as well. Copies between different elements or mips of the same texture remain
    // allowed.
    if (source->nativeTexture == destination->nativeTexture && sourceElement == destinationElement &&
        sourceMip == destinationMip)
        return Fail("Texture copy: element " + to_string(sourceElement) + " mip " + to_string(sourceMip) +
                    " onto element " + to_string(destinationElement) + " mip " + to_string(destinationMip) +
                    " of the same texture");
    return true;
}

bool DeviceTexture_CheckMipSizes(const DeviceTextureHolder* source, int32_t sourceMip,
                                 const DeviceTextureHolder* destination, int32_t destinationMip) {
    // Only byte counts are compared, so two mips of different formats pass as long as one slice
    // takes the same number of bytes in each. The message lists extents, formats and bytes of both
    // sides, as any of them may explain the difference.
    const uint64_t a = LevelBytes(source, sourceMip), b = LevelBytes(destination, destinationMip);
    if (a == b) return true;
    const DeviceTextureDesc &s = Desc(source), &d = Desc(destination);
    return Fail("Texture copy: mip sizes differ: " + to_string(LevelExtent(s.width, sourceMip)) + "x" +
                to_string(LevelExtent(s.height, sourceMip)) + " " + FormatText(s.format) + " (" +
                to_string(a) + " bytes) and " + to_string(LevelExtent(d.width, destinationMip)) + "x" +
                to_string(LevelExtent(d.height, destinationMip)) + " " + FormatText(d.format) + " (" +
                to_string(b) + " bytes)");
}

// Despite the question in its name it performs the copy too, and true means the device call was
// issued. Dimension, size, mip count and sample count have to match exactly, because the single
// CopyTexture call covers all mips and elements at once.
bool Texture_CopyWholeIfCompatible(const DeviceTextureHolder* source,
                                   const DeviceTextureHolder* destination) {
    if (!DeviceTexture_CheckCopySupported(source, destination)) return false;
    const DeviceTextureDesc &s = Desc(source), &d = Desc(destination);
    if (s.dimension != d.dimension)
        return Fail("Texture copy: dimensions differ (" + to_string(s.dimension) + " and " +
                    to_string(d.dimension) + ")");
    if (s.width != d.width || s.height != d.height || s.depth != d.depth || s.slices != d.slices)
        return Fail("Texture copy: sizes differ (" + to_string(s.width) + "x" + to_string(s.height) + "x" +
                    to_string(s.depth) + "x" + to_string(s.slices) + " and " + to_string(d.width) + "x" +
                    to_string(d.height) + "x" + to_string(d.depth) + "x" + to_string(d.slices) + ")");
    if (s.mipCount != d.mipCount)
        return Fail("Texture copy: mip counts differ (" + to_string(s.mipCount) + " and " +
                    to_string(d.mipCount) + ")");
    if (!DeviceTexture_CheckSampleCounts(source, destination)) return false;
    // Equal native textures are refused even when the two records are different objects.
    if (source->nativeTexture == destination->nativeTexture)
        return Fail("Texture copy: a texture onto itself");
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    DeviceBox box;
    box.width = s.width;
    box.height = s.height;
    box.depth =
        int32_t(std::min<int64_t>(int64_t(s.depth) * std::max<int64_t>(ElementLimit(s), 1), INT32_MAX));
    device->CopyTexture(source->nativeTexture, box, destination->nativeTexture, 0, 0, 0);
    return true;
}

// The order of the checks matters: the index check refuses null records and bad mips, which the
// size and sample checks would otherwise read without a test. The conditions are joined with
// short-circuit operators to guarantee that order.
bool DeviceTexture_CopyElementMip(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                                  const DeviceTextureHolder* destination, int32_t destinationElement,
                                  int32_t destinationMip) {
    if (!DeviceTexture_CheckCopyIndices(source, sourceElement, sourceMip, destination, destinationElement,
                                        destinationMip) ||
        !DeviceTexture_CheckMipSizes(source, sourceMip, destination, destinationMip) ||
        !DeviceTexture_CheckSampleCounts(source, destination))
        return false;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    DeviceBox box;
    box.width = LevelExtent(Desc(source).width, sourceMip);
    box.height = LevelExtent(Desc(source).height, sourceMip);
    // A volume side takes the element as its depth slice.
    const bool s3 = Is3D(source), d3 = Is3D(destination);
    // The device call addresses a volume slice by its z position and other textures by element
    // index. Copying slice 5 of a volume into face 2 of a cube therefore passes source element 0
    // with z 5, and destination element 2 with z 0.
    box.z = s3 ? sourceElement : 0;
    device->CopyTextureLevel(source->nativeTexture, s3 ? 0 : sourceElement, sourceMip, box,
                             destination->nativeTexture, d3 ? 0 : destinationElement, destinationMip, 0, 0,
                             d3 ? destinationElement : 0);
    return true;
}

bool DeviceTexture_CopyElementAllMips(const DeviceTextureHolder* source, int32_t sourceElement,
                                      const DeviceTextureHolder* destination, int32_t destinationElement) {
    // Checking mip 0 up front refuses null records and bad elements before the mip counts are read
    // below.
    if (!DeviceTexture_CheckCopyIndices(source, sourceElement, 0, destination, destinationElement, 0)) return false;
    const int32_t count = Desc(source).mipCount;
    if (count != Desc(destination).mipCount)
        return FailAt(kTextureCopyHolderMipCountsLine, nullptr,
                      "Texture copy: mip counts differ (" + to_string(count) + " and " +
                          to_string(Desc(destination).mipCount) + ")");
    // Each mip repeats the full set of checks. The loop ends at the first refusal, and mips copied
    // before it stay copied.
    for (int32_t mip = 0; mip < count; ++mip)
        if (!DeviceTexture_CopyElementMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

// Rectangle coordinates are in texels of the chosen mip, not of mip 0. The destination takes no
// size of its own: it is derived from the source size and the block sizes of both formats.
bool DeviceTexture_CopyRegion(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                              int32_t x, int32_t y, int32_t width, int32_t height,
                              const DeviceTextureHolder* destination, int32_t destinationElement,
                              int32_t destinationMip, int32_t dx, int32_t dy) {
    if (!DeviceTexture_CheckCopyIndices(source, sourceElement, sourceMip, destination, destinationElement,
                                        destinationMip) ||
        !DeviceTexture_CheckSampleCounts(source, destination))
        return false;
    const std::string region = "(" + to_string(x) + ", " + to_string(y) + ", " + to_string(width) + ", " +
                               to_string(height) + ") to (" + to_string(dx) + ", " + to_string(dy) + ")";
    if (x < 0 || y < 0 || width < 0 || height < 0 || dx < 0 || dy < 0)
        return Fail("Texture region copy " + region + ": negative coordinates or sizes");
    const DeviceTextureDesc &s = Desc(source), &d = Desc(destination);
    const int32_t sw = LevelExtent(s.width, sourceMip), sh = LevelExtent(s.height, sourceMip);
    const int32_t dw = LevelExtent(d.width, destinationMip), dh = LevelExtent(d.height, destinationMip);
    // The sums are made in 64 bits, so an origin near the int32 limit cannot wrap around and
    // appear to fit.
    if (int64_t(x) + width > sw || int64_t(y) + height > sh)
        return Fail("Texture region copy " + region + ": the source rectangle leaves the " + to_string(sw) +
                    "x" + to_string(sh) + " mip");
    const TextureFormatDescriptor &sf = TextureFormatTable_Entry(s.format),
                                  &df = TextureFormatTable_Entry(d.format);
    const int32_t sbw = std::max<int32_t>(sf.blockWidth, 1), sbh = std::max<int32_t>(sf.blockHeight, 1);
    const int32_t dbw = std::max<int32_t>(df.blockWidth, 1), dbh = std::max<int32_t>(df.blockHeight, 1);
    // The same number of blocks covers a different number of texels when block sizes differ. A
    // 16x8 rectangle of a format with 4x4 blocks is 4x2 blocks, which lands as 4x2 texels in a
    // format with 1x1 blocks; in the other direction, 4x2 texels grow to 16x8.
    const int64_t toWidth = int64_t(width) * dbw / sbw, toHeight = int64_t(height) * dbh / sbh;
    if (dx + toWidth > dw || dy + toHeight > dh)
        return Fail("Texture region copy " + region + ": the destination rectangle leaves the " +
                    to_string(dw) + "x" + to_string(dh) + " mip");
    // Blocks are moved as they are, one source block to one destination block, so both formats
    // must use the same number of bytes per block.
    if (sf.blockBytes != df.blockBytes)
        return Fail("Texture region copy between formats " + FormatText(s.format) + " and " +
                    FormatText(d.format) + " of different block sizes");
    const bool whole = x == 0 && y == 0 && width == sw && height == sh;
    // The origin must lie on a block boundary, and each size must be a whole number of blocks
    // unless the rectangle reaches the edge of the mip. In a mip 10 texels wide with 4-wide
    // blocks, x 8 with width 2 passes because 8 + 2 is the edge, while x 4 with width 2 is
    // refused.
    if ((sbw > 1 || sbh > 1) && !whole &&
        (x % sbw != 0 || y % sbh != 0 || (width % sbw != 0 && x + width != sw) ||
         (height % sbh != 0 && y + height != sh)))
        return Fail("Texture region copy " + region + " of " + FormatText(s.format) +
                    ": the rectangle must lie on block boundaries");
    if (dx % dbw != 0 || dy % dbh != 0)
        return Fail("Texture region copy " + region + ": the destination must start on a block boundary of " +
                    FormatText(d.format));
    // Needed because the division that produced the destination size truncates: 6 texels of a
    // 4-wide block format become 1 texel of a 1x1 format. The narrowing casts lose nothing, as
    // both values were already held against the destination mip.
    if (ComputeImageByteSize(width, height, s.format) !=
        ComputeImageByteSize(int32_t(toWidth), int32_t(toHeight), d.format))
        return Fail("Texture region copy " + region + ": the rectangle's byte sizes differ in " +
                    FormatText(s.format) + " and " + FormatText(d.format));
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    const bool s3 = Is3D(source), d3 = Is3D(destination);
    DeviceBox box;
    box.x = x;
    box.y = y;
    box.z = s3 ? sourceElement : 0;
    box.width = width;
    box.height = height;
    device->CopyTextureLevel(source->nativeTexture, s3 ? 0 : sourceElement, sourceMip, box,
                             destination->nativeTexture, d3 ? 0 : destinationElement, destinationMip, dx, dy,
                             d3 ? destinationElement : 0);
    return true;
}

// The result tells whether the device copy was made. A CPU copy that does not fit is logged as a
// warning by TextureData_CopyWhole, and the call still returns true.
bool Texture_CopyWhole(TextureBase* source, TextureBase* destination) {
    if (!BothPresent(source, destination, "CopyTexture") ||
        !SameDroppedMips(source, destination, "CopyTexture", kTextureCopyWholeDroppedMipsLine))
        return false;
    const RecordPair records(source, destination);
    const bool done = Texture_CopyWholeIfCompatible(records.source, records.destination);
    if (done) TextureData_CopyWhole(source, destination);
    return done;
}

namespace {

// Each transfer passes its own pair of log lines, which keeps the two entry points apart in the
// log although the messages are the same.
bool TransferSidesPresent(const TextureBase* source, const TextureBase* destination, int32_t sourceLine,
                          int32_t destinationLine) {
    if (source == nullptr) return FailAt(sourceLine, nullptr, "Texture transfer: the source texture is null");
    if (destination == nullptr)
        return FailAt(destinationLine, nullptr, "Texture transfer: the destination texture is null");
    return true;
}

}  // namespace

// Works on the device records alone: the CPU pixels and contentVersion of the destination are left
// as they were. The conditions are those of a whole copy.
bool Texture_TransferA(TextureBase* source, TextureBase* destination) {
    if (!TransferSidesPresent(source, destination, kTextureTransferANullSourceLine,
                              kTextureTransferANullDestinationLine))
        return false;
    const RecordPair records(source, destination);
    return TextureData_TransferA(records.source, records.destination);
}

// Moves only element 0 at mip 0 and, like the other transfer, does not touch CPU pixels. The
// textures may differ in dimension or mip count, as only that one mip has to match.
bool Texture_TransferB(TextureBase* source, TextureBase* destination) {
    if (!TransferSidesPresent(source, destination, kTextureTransferBNullSourceLine,
                              kTextureTransferBNullDestinationLine))
        return false;
    const RecordPair records(source, destination);
    return TextureData_TransferB(records.source, records.destination);
}

bool TextureData_TransferA(const DeviceTextureHolder* source, const DeviceTextureHolder* destination) {
    return Texture_CopyWholeIfCompatible(source, destination);
}

bool TextureData_TransferB(const DeviceTextureHolder* source, const DeviceTextureHolder* destination) {
    return DeviceTexture_CopyElementMip(source, 0, 0, destination, 0, 0);
}

bool Texture_CopyElementAllMips(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                                int32_t destinationElement) {
    if (!BothPresent(source, destination, "CopyTexture")) return false;
    if (source->mipCount != destination->mipCount)
        return FailAt(kTextureCopyMipCountsLine, source,
                      "CopyTexture: mip counts differ (" + to_string(source->mipCount) + " and " +
                          to_string(destination->mipCount) + ")");
    // Dropped top mips are taken off the count: with 10 mips of which 2 are dropped, the loop runs
    // over mips 0 to 7.
    for (int32_t mip = 0; mip < source->mipCount - source->DroppedMipCount(); ++mip)
        Texture_CopyElementMip(source, sourceElement, mip, destination, destinationElement, mip);
    return true;
}

// Device first, CPU second. The CPU step gets the same element and mip numbers and is skipped
// altogether when the device refuses, so a refused copy leaves the CPU pixels unchanged.
bool Texture_CopyElementMip(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                            TextureBase* destination, int32_t destinationElement, int32_t destinationMip) {
    if (!BothPresent(source, destination, "CopyTexture") ||
        !SameDroppedMips(source, destination, "CopyTexture", kTextureCopyElementDroppedMipsLine))
        return false;
    const RecordPair records(source, destination);
    const bool done = DeviceTexture_CopyElementMip(records.source, sourceElement, sourceMip,
                                                   records.destination, destinationElement, destinationMip);
    if (done)
        TextureData_CopyElementMip(source, sourceElement, sourceMip, destination, destinationElement,
                                   destinationMip);
    return done;
}

bool Texture_CopyRegion(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y,
                        int32_t width, int32_t height, TextureBase* destination, int32_t destinationElement,
                        int32_t destinationMip, int32_t dx, int32_t dy) {
    if (!BothPresent(source, destination, "CopyTexture")) return false;
    // Negative values are refused before the shifts below, so the messages show the caller's own
    // numbers and name the texture concerned. DeviceTexture_CopyRegion would see only the shifted
    // ones.
    if (width < 0 || height < 0)
        return FailAt(kTextureCopyNegativeSizeLine, source,
                      "CopyTexture: negative region size " + to_string(width) + "x" + to_string(height));
    if (x < 0 || y < 0)
        return FailAt(kTextureCopyNegativeOriginLine, source,
                      "CopyTexture: negative region origin (" + to_string(x) + ", " + to_string(y) + ")");
    if (dx < 0 || dy < 0)
        return FailAt(kTextureCopyNegativeDestinationLine, destination,
                      "CopyTexture: negative destination (" + to_string(dx) + ", " + to_string(dy) + ")");
    // Clamped so that the shifts below are defined for whatever count a texture returns.
    const int32_t sd = std::clamp(source->DroppedMipCount(), 0, 30);
    const int32_t dd = std::clamp(destination->DroppedMipCount(), 0, 30);
    const RecordPair records(source, destination);
    // The device rectangle is scaled down by the dropped top mips, while the CPU step takes the
    // caller's coordinates unscaled. With 2 dropped mips, x 64 and width 32 become 16 and 8 on the
    // device. A width of 3 would shift to 0 and is held at 1.
    const bool done =
        DeviceTexture_CopyRegion(records.source, sourceElement, sourceMip, x >> sd, y >> sd,
                                 std::max(width >> sd, 1), std::max(height >> sd, 1), records.destination,
                                 destinationElement, destinationMip, dx >> dd, dy >> dd);
    if (done)
        TextureData_CopyRegion(source, sourceElement, sourceMip, x, y, width, height, destination,
                               destinationElement, destinationMip, dx, dy);
    return done;
}

// Requires CPU data on both sides, which TextureData_CopyWhole has tested. A texture copied onto
// itself returns early, so memcpy never sees overlapping blocks and the version does not move.
int32_t TextureData_CopyWholeSameKind(TextureBase* source, TextureBase* destination) {
    if (source == destination) return kValidationOk;
    if (source->TextureDimension() != destination->TextureDimension()) return kValidationDimensionMismatch;
    // Together these two tests leave only equal sizes, so copying the source's size fills the
    // destination block exactly.
    if (destination->CpuDataSize() > source->CpuDataSize()) return kValidationSourceTooSmall;
    if (destination->CpuDataSize() < source->CpuDataSize()) return kValidationOutOfBounds;
    std::memcpy(destination->CpuData(), source->CpuData(), size_t(source->CpuDataSize()));
    ++destination->contentVersion;
    return kValidationOk;
}

int32_t TextureData_CopyWhole(TextureBase* source, TextureBase* destination) {
    if (!HasUsableCpuData(source) || !HasUsableCpuData(destination)) return kValidationOk;
    // Plain 2D and cube blocks follow the same rule as the layered kinds.
    return Warn(TextureData_CopyWholeSameKind(source, destination), destination, "CopyTexture");
}

// Adds the CPU data test and the warning around TextureData_CopyElementMipRaw. A side without
// usable pixels yields kValidationOk, as there is nothing to keep in step.
int32_t TextureData_CopyElementMip(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                                   TextureBase* destination, int32_t destinationElement,
                                   int32_t destinationMip) {
    if (!HasUsableCpuData(source) || !HasUsableCpuData(destination)) return kValidationOk;
    return Warn(TextureData_CopyElementMipRaw(source, sourceElement, sourceMip, destination,
                                              destinationElement, destinationMip),
                destination, "CopyTexture");
}

// Reports nothing and leaves the log to its caller; the kind alone tells what went wrong. An
// element copied onto itself counts as success without raising contentVersion.
int32_t TextureData_CopyElementMipRaw(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                                      TextureBase* destination, int32_t destinationElement,
                                      int32_t destinationMip) {
    if (source == destination && sourceElement == destinationElement && sourceMip == destinationMip)
        return kValidationOk;
    const ElementMip from = LocateElementMip(source, sourceElement, sourceMip);
    const ElementMip to = LocateElementMip(destination, destinationElement, destinationMip);
    int32_t kind = kValidationOk;
    if (!from.valid || !to.valid)
        kind = kValidationBadElement;
    else if (from.size < to.size)
        kind = kValidationSourceTooSmall;
    else if (from.size > to.size)
        kind = kValidationOutOfBounds;
    else {
        // Both ranges were held against their CPU data sizes when they were located, and their
        // sizes are equal at this point, so neither the read nor the write leaves its block.
        std::memmove(destination->CpuData() + to.offset, source->CpuData() + from.offset, size_t(from.size));
        ++destination->contentVersion;
    }
    return kind;
}

// The device part of a region copy may have moved blocks between two formats that the CPU path
// cannot convert. That case gets its own warning with the compressed format named, and only when
// both textures are readable; other failures go through Warn.
int32_t TextureData_CopyRegion(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x,
                               int32_t y, int32_t width, int32_t height, TextureBase* destination,
                               int32_t destinationElement, int32_t destinationMip, int32_t dx, int32_t dy) {
    if (!HasUsableCpuData(source) || !HasUsableCpuData(destination)) return kValidationOk;
    const int32_t kind = CheckCopyRegionSizes(source, sourceElement, sourceMip, x, y, width, height,
                                              destination, destinationElement, destinationMip, dx, dy);
    const uint32_t sf = source->StoredFormat(), df = destination->StoredFormat();
    if (kind == kValidationUnsupportedFormat && source->IsReadable() && destination->IsReadable())
        Gfx_Report(kLogKindWarning, destination->instanceId,
                   "CopyTexture: format " + FormatText(TextureFormat_IsCompressed(sf) ? sf : df) +
                       " cannot be converted on the CPU");
    return kind == kValidationUnsupportedFormat ? kind : Warn(kind, destination, "CopyTexture");
}

// Checks the region and, when nothing is wrong, also performs the CPU copy, in the last two
// branches. The first failing condition decides the kind, so an empty request is reported as such
// even if the element is bad too. Origins must not be negative, which Texture_CopyRegion ensures,
// because only the far edges are tested here.
int32_t CheckCopyRegionSizes(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x,
                             int32_t y, int32_t width, int32_t height, TextureBase* destination,
                             int32_t destinationElement, int32_t destinationMip, int32_t dx, int32_t dy) {
    const uint32_t sf = source->StoredFormat(), df = destination->StoredFormat();
    const ElementMip from = LocateElementMip(source, sourceElement, sourceMip);
    const ElementMip to = LocateElementMip(destination, destinationElement, destinationMip);
    int32_t kind = kValidationOk;
    if (width <= 0 || height <= 0)
        kind = kValidationEmptyRequest;
    else if (!from.valid || !to.valid)
        kind = kValidationBadElement;
    else if (int64_t(x) + width > from.width || int64_t(y) + height > from.height ||
             int64_t(dx) + width > to.width || int64_t(dy) + height > to.height)
        kind = kValidationOutOfBounds;
    else if (sf != df && (TextureFormat_IsCompressed(sf) || TextureFormat_IsCompressed(df)))
        kind = kValidationUnsupportedFormat;
    else if (TextureFormat_IsCompressed(sf)) {
        // Block rows of the same format: the device checks put the
        // rectangle on block boundaries.
        const TextureFormatDescriptor& f = TextureFormatTable_Entry(sf);
        // Each side has its own pitch because the two mips may differ in width; the rectangle's
        // pitch says how many bytes to move per row.
        const uint64_t fromPitch = ComputeRowPitch(from.width, sf), toPitch = ComputeRowPitch(to.width, sf);
        const uint64_t rowBytes = ComputeRowPitch(width, sf);
        // Rounded up so that a partial last block row is copied as well: a height of 6 with 4-high
        // blocks gives (6 + 3) / 4 = 2 rows. Origins are divided to block units in the same way,
        // so y 8 starts at block row 2.
        const int32_t rows = (height + f.blockHeight - 1) / f.blockHeight;
        for (int32_t r = 0; r < rows; ++r)
            std::memmove(destination->CpuData() + to.offset + (uint64_t(dy / f.blockHeight) + r) * toPitch +
                             uint64_t(dx / f.blockWidth) * f.blockBytes,
                         source->CpuData() + from.offset + (uint64_t(y / f.blockHeight) + r) * fromPitch +
                             uint64_t(x / f.blockWidth) * f.blockBytes,
                         size_t(rowBytes));
    } else {
        const int32_t fromPitch = int32_t(ImageRowPitch(from.width, sf)),
                      toPitch = int32_t(ImageRowPitch(to.width, df));
        // Both descriptions start at the rectangle's first pixel but keep the pitch of the full
        // mip, so stepping one row down lands in the same column. Width and height are equal on
        // both sides, so the blit changes the format where needed and never the scale.
        const ImageDesc src{sf, width, height, fromPitch,
                            source->CpuData() + from.offset + uint64_t(y) * uint32_t(fromPitch) +
                                uint64_t(x) * TextureFormat_PixelBytes(sf)};
        const ImageDesc dst{df, width, height, toPitch,
                            destination->CpuData() + to.offset + uint64_t(dy) * uint32_t(toPitch) +
                                uint64_t(dx) * TextureFormat_PixelBytes(df)};
        BlitImage(src, dst, kImageScaleNone);
    }
    // Reached with kValidationOk only after one of the two copying branches has run, so a refused
    // region does not raise the version.
    if (kind == kValidationOk) ++destination->contentVersion;
    return kind;
}

}  // namespace orrery

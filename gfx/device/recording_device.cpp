/*
 * Simulates a graphics device in memory and keeps a typed record of the calls made on it. A
 * Record_ method pushes its record, checks handles against the resource pools and carries out the
 * effect on plain byte vectors; where the record carries a result, that work comes before the
 * push. Records and their arrays live in per-frame arenas, kept in a ring that Record_EndFrame
 * turns along with the fence serials and the handle pools. Bound targets are held twice, as the
 * caller's pointers and as copied handles. The functions near the end turn records back into text.
 */
#include "gfx/device/recording_device.h"

#include "services/jobs/job_queue.h"

#include <algorithm>
#include <array>
#include <new>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "image/image_fill.h"
#include "image/texture_format_table.h"
#include "math/projection_services.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/device/vertex_layout_cache.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The part of a box that lies inside width x height x depth, as half-open
// ranges; empty when nothing does. 64-bit so no sum can wrap.
struct Clip {
    // Each axis runs from the first value up to but not including the second, counted in the units
    // of a texture level: texels, or whole blocks for a block-coded format.
    int64_t x0, y0, z0, x1, y1, z1;
    // One axis without extent empties the whole box. A box wholly outside the texture shows as a
    // start at or past its end, not as a negative size.
    bool Empty() const { return x0 >= x1 || y0 >= y1 || z0 >= z1; }
};
// The end is taken from the unclipped start: x = -2 with width 5 in a texture 4 wide gives 0 to 3.
// A negative size counts as 0, which leaves the end no greater than the start and so an empty
// result.
Clip ClipBox(const DeviceBox& b, int32_t width, int32_t height, int32_t depth) {
    Clip c{std::max<int64_t>(b.x, 0),
           std::max<int64_t>(b.y, 0),
           std::max<int64_t>(b.z, 0),
           std::min<int64_t>(int64_t(b.x) + std::max(b.width, 0), width),
           std::min<int64_t>(int64_t(b.y) + std::max(b.height, 0), height),
           std::min<int64_t>(int64_t(b.z) + std::max(b.depth, 0), depth)};
    return c;
}

// Byte offset of a unit in tightly packed storage, rows first and then slices. With 4 x 2 units of
// 4 bytes, (1, 1, 1) lies at ((1 * 2 + 1) * 4 + 1) * 4 = 52. Coordinates must not be negative, as
// they are cast to size_t. Asking for (0, 0, depth) gives the byte size of a whole level, which is
// how the storage is sized.
template <class T>
size_t TexelOffset(const T& d, int64_t x, int64_t y, int64_t z) {
    return ((size_t(z) * size_t(d.height) + size_t(y)) * size_t(d.width) + size_t(x)) *
           size_t(d.bytesPerPixel);
}

// The stored extent of a description, or false when it is not one the
// in-memory device can hold: every format the table gives a size is held,
// a block-coded one as whole blocks of its block bytes.
template <class Texels>
bool TexelsOf(const DeviceTextureDesc& d, Texels* out) {
    constexpr int32_t kMaxExtent = 1 << 14;
    // The format is compared with the table's size before it is used to look up an entry; the
    // order of these tests matters. An entry with 0 block bytes has no size that could be stored.
    if (d.format == 0 || d.format >= kTextureFormatCount ||
        TextureFormatTable_Entry(d.format).blockBytes == 0)
        return false;
    // Each extent is bounded here, before anything is multiplied, so the products below stay far
    // inside 64 bits.
    if (d.width <= 0 || d.height <= 0 || d.depth <= 0 || d.slices <= 0 || d.width > kMaxExtent ||
        d.height > kMaxExtent || d.depth > 2048 || d.slices > 2048)
        return false;
    const TextureFormatDescriptor& f = TextureFormatTable_Entry(d.format);
    // A block extent below 1 in the table counts as 1, so the divisions below are defined and
    // formats without blocks take the same path.
    const int32_t blockWidth = std::max<int32_t>(f.blockWidth, 1);
    const int32_t blockHeight = std::max<int32_t>(f.blockHeight, 1);
    // Rounded up to whole blocks: 10 pixels in blocks 4 wide take (10 + 3) / 4 = 3 blocks.
    const int32_t across = (d.width + blockWidth - 1) / blockWidth;
    const int32_t down = (d.height + blockHeight - 1) / blockHeight;
    // A cube's layer is its six faces, kept one after the other.
    const uint64_t faces = d.dimension == 4 || d.dimension == 6 ? 6 : 1;
    // Volume depth, array slices and cube faces are folded into one depth, so a cube of 2 slices
    // is stored 12 deep. Code that addresses a slice or face does it through z.
    const uint64_t depth = uint64_t(d.depth) * uint64_t(d.slices) * faces;
    // The limit of 2^28 bytes holds for this one level; CreateTexture asks again for each level
    // below.
    if (depth > 2048 || uint64_t(across) * uint64_t(down) * depth * uint64_t(f.blockBytes) > (1ull << 28))
        return false;
    *out = {across, down, int32_t(depth), f.blockBytes, blockWidth, blockHeight};
    return true;
}

// A box in pixels as a box in the texture's units; false when a block-coded
// box does not start on a block boundary. A width or height that ends inside
// a block takes that block whole.
template <class Texels>
bool ToUnits(const Texels& t, DeviceBox* box) {
    // Units of one pixel need no conversion. The box passes unchanged, even with a corner outside
    // the texture, because clipping comes later.
    if (t.blockWidth == 1 && t.blockHeight == 1) return true;
    // The remainder is 0 for negative multiples too, so x = -4 in blocks 4 wide goes on as x = -1
    // and is clipped afterwards like any other corner.
    if (box->x % t.blockWidth != 0 || box->y % t.blockHeight != 0) return false;
    box->x /= t.blockWidth;
    box->y /= t.blockHeight;
    // The sum is formed in 64 bits, as a width near INT32_MAX would overflow when rounded up. Five
    // pixels in blocks 4 wide become (5 + 3) / 4 = 2 blocks, and a width of 0 stays 0.
    box->width = int32_t((int64_t(box->width) + t.blockWidth - 1) / t.blockWidth);
    box->height = int32_t((int64_t(box->height) + t.blockHeight - 1) / t.blockHeight);
    return true;
}

// Largest buffer the in-memory device holds.
constexpr uint64_t kMaxBufferBytes = 1ull << 28;

// The length comes from the destination array, so the source pointer must reach at least N floats;
// nothing here can check that.
template <size_t N>
void CopyFloats(float (&out)[N], const float* in) {
    std::memcpy(out, in, sizeof(out));
}

// File and line expand here, so each report carries the position of this helper. The message text
// therefore has to name the device call.
void ReportError(const std::string& message) { LogReport_Simple(message.c_str(), __FILE__, __LINE__); }

}  // namespace

// With keptFrames = 3 the ring has 4 buffers: three finished frames and the one being recorded.
// With 0 there is a single buffer that Record_EndFrame does not turn, so records gather until
// ClearRecords. The size is read from the parameter, not from config_, so it does not depend on
// the order of the members.
RecordingGraphicsDevice::RecordingGraphicsDevice(const RecordingDeviceConfig& configuration)
    : frameRecords_(configuration.keptFrames != 0 ? size_t(configuration.keptFrames) + 1 : 1),
      config_(configuration) {
    GlobalConstantBlock_Init(&globalConstants_);
}

// FileInvalid counts expectations down, so a number left over here means that a declared invalid
// call did not come. That is reported as an error too.
RecordingGraphicsDevice::~RecordingGraphicsDevice() {
    if (expectedInvalidCalls_ != 0)
        ReportError("ExpectInvalidCalls: " + std::to_string(expectedInvalidCalls_) +
                    " expected invalid call(s) did not happen");
}

// The total counts expected and unexpected invalid calls alike. An expectation is used up by the
// next invalid call, whatever its message says.
void RecordingGraphicsDevice::FileInvalid(const std::string& message) {
    ++invalidCalls_;
    if (expectedInvalidCalls_ == 0) {
        ReportError(message);
        return;
    }
    --expectedInvalidCalls_;
    // Stays in scope until the function returns, so the report below is made while the capture
    // exists.
    LogCapture declared;
    ReportError(message);
}

namespace {

// Whether a stored record holds something to free when its frame is
// emptied. A record whose only members that could own are arrays owns
// nothing when the device placed them in the arena, as it places every
// array of the records made per draw.
template <class R>
bool RecordOwns(const R&) {
    // The general case: a type that is not trivially destructible counts as an owner. A record
    // type without an overload below is still destroyed correctly, but it is put on the owner list
    // every time.
    return !std::is_trivially_destructible_v<R>;
}
// These overloads ask the record's arrays whether they own storage; when none does, its destructor
// is not run. A member added to one of these records that holds memory of its own must be added to
// the test as well, or that memory is not freed when the frame is cleared.
bool RecordOwns(const device_call::ApplyPropertySheet& r) { return r.ids.Owns(); }
bool RecordOwns(const device_call::SetMaterialPropertySheet& r) {
    return r.ids.Owns() || r.kinds.Owns() || r.words.Owns();
}
bool RecordOwns(const device_call::UpdateConstantBlock& r) { return r.bytes.Owns(); }
bool RecordOwns(const device_call::SetStereoConstant& r) { return r.bytes.Owns(); }
bool RecordOwns(const device_call::UnlockDynamicVertices& r) { return r.bytes.Owns(); }
bool RecordOwns(const device_call::EndDynamicGeometry& r) { return r.vertices.Owns() || r.indices.Owns(); }
bool RecordOwns(const device_call::DrawDynamicRanges& r) { return r.ranges.Owns(); }
bool RecordOwns(const device_call::DrawBuffers& r) { return r.ranges.Owns(); }
bool RecordOwns(const device_call::CreateStateObject& r) { return r.bytes.Owns(); }
bool RecordOwns(const device_call::CommitTransientVertices& r) { return r.bytes.Owns(); }
// Five arrays are tested, one for each array member that Record_SubmitInstanced fills. A refused
// submission may leave some of them empty.
bool RecordOwns(const device_call::SubmitInstanced& r) {
    return r.rowCounts.Owns() || r.subItems.Owns() || r.vertexCounts.Owns() || r.rowFlags.Owns() ||
           r.rowOrigins.Owns();
}
bool RecordOwns(const device_call::SetBuiltinCameraConstants& r) { return r.constants.Owns(); }
bool RecordOwns(const device_call::CreatePipelineState& r) { return r.request.Owns(); }

// Turns one type's destructor into a plain function, so records of different types can share one
// owner list as a pointer and a function.
template <class R>
void DestroyRecord(void* record) {
    static_cast<R*>(record)->~R();
}

template <size_t I>
DeviceRecordEntry EntryOf(uint64_t frame, const void* record) {
    return DeviceRecordEntry{
        frame, DeviceRecord(std::in_place_index<I>, *static_cast<const std::variant_alternative_t<I, DeviceRecord>*>(record))};
}
// One function per variant alternative, in the variant's order, so a record kind can be used
// directly as the index.
template <size_t... I>
constexpr auto EntryTable(std::index_sequence<I...>) {
    return std::array<DeviceRecordEntry (*)(uint64_t, const void*), sizeof...(I)>{&EntryOf<I>...};
}
// Sized by the variant at compile time: an alternative added to DeviceRecord gets its function
// without an edit here.
constexpr auto kEntryOf = EntryTable(std::make_index_sequence<std::variant_size_v<DeviceRecord>>{});

}  // namespace

// Stores a record after what the arena already holds. The frame number is written as a chunk of
// its own and only when it changes, so a run of records shares one; whoever walks the arena has to
// carry the last number along.
template <class R>
void RecordingGraphicsDevice::FrameRecords::emplace_back(uint64_t frame, R&& record) {
    using Record = std::remove_cvref_t<R>;
    static_assert(alignof(Record) <= 8, "the arena places records 8-aligned");
    // clear() sets frame_ to all ones, so the first record after it writes its frame number again.
    if (frame != frame_) {
        std::memcpy(Take(kFrameChunk, sizeof frame), &frame, sizeof frame);
        frame_ = frame;
    }
    Record* stored = new (Take(kDeviceRecordKind<Record>, sizeof(Record))) Record(std::forward<R>(record));
    // The stored record is asked, not the argument, because after the move the stored one holds
    // the arrays. Owners are remembered so that clear() can destroy them without walking the
    // arena.
    if constexpr (!std::is_trivially_destructible_v<Record>)
        if (RecordOwns(*stored)) owners_.push_back({stored, &DestroyRecord<Record>});
}

// The kind must be a valid position in DeviceRecord; it indexes the table without a check.
DeviceRecordEntry RecordingGraphicsDevice::FrameRecords::Entry(uint64_t frame, uint32_t kind, const void* record) {
    return kEntryOf[kind](frame, record);
}

// The arena is plain bytes and does not know what was built in it, so owning records must be
// destroyed before its blocks are freed.
RecordingGraphicsDevice::FrameRecords::~FrameRecords() { clear(); }

// Owners are destroyed first, while their bytes are still in place. The blocks are then only
// marked empty, so the next frame that uses this buffer finds its memory already allocated.
void RecordingGraphicsDevice::FrameRecords::clear() {
    for (const Owner& owner : owners_) owner.destroy(owner.record);
    owners_.clear();
    // NextBlock only moves forward, so blocks past the current one have held nothing since the
    // last clear. The test for an empty arena is needed because the loop touches block 0 in any
    // case.
    if (!arena_.empty())
        for (size_t b = 0; b <= arenaBlock_; ++b) arena_[b].used = 0;
    arenaBlock_ = 0;
    frame_ = ~uint64_t{0};
}

// Makes a block with room for total bytes the current one: a later block left from an earlier
// frame when one is large enough, else a new one. Smaller blocks passed over on the way stay
// unused until the next clear.
void RecordingGraphicsDevice::FrameRecords::NextBlock(size_t total) {
    // A block without room is left as it is filled; one larger than a
    // block gets a block of its own size.
    if (!arena_.empty()) {
        // The search starts after the current block, since the blocks before it hold records or
        // were passed over.
        for (size_t b = arenaBlock_ + 1; b < arena_.size(); ++b) {
            if (arena_[b].size >= total) {
                arenaBlock_ = b;
                return;
            }
        }
    }
    const size_t size = std::max(total, kArenaBlockBytes);
    arena_.push_back({std::make_unique<std::byte[]>(size), size, 0});
    arenaBlock_ = arena_.size() - 1;
}

// Arrays share the arena with the records, under a chunk kind of their own, and go with them when
// the frame is cleared.
void* RecordingGraphicsDevice::FrameRecords::Allocate(size_t bytes) { return Take(kArrayChunk, bytes); }

// Joins the kept frames into one vector, rebuilt only when something has changed since the last
// call. The span points into that vector, so it holds until ClearRecords or the next call that
// rebuilds it. Records pushed in the meantime do not appear in it.
std::span<const DeviceRecordEntry> RecordingGraphicsDevice::Records() const {
    if (joinedRecordsStale_) {
        joinedRecords_.clear();
        VisitRecords([this](DeviceRecordEntry&& e) { joinedRecords_.push_back(std::move(e)); });
        joinedRecordsStale_ = false;
    }
    return joinedRecords_;
}

// Recording goes on in the same buffer of the ring, which is now the only one kept. The two draw
// counters are reset with the records so that DrawCallCount agrees with them. The frame number
// runs on.
void RecordingGraphicsDevice::ClearRecords() {
    for (FrameRecords& records : frameRecords_) records.clear();
    oldestFrameRecords_ = currentFrameRecords_;
    keptFrameRecords_ = 1;
    joinedRecords_.clear();
    joinedRecordsStale_ = true;
    drawCalls_ = 0;
    previousDrawCalls_ = 0;
}

// The current frame and the one before it are answered from counters. An older frame is counted by
// walking the records, so its answer is 0 once its buffer has been reused.
uint64_t RecordingGraphicsDevice::DrawCallCount(uint64_t frame) const {
    if (frame == frame_) return drawCalls_;
    if (frame + 1 == frame_) return previousDrawCalls_;
    uint64_t draws = 0;
    // A record counts by its name alone, whether or not the device accepted the draw.
    VisitRecords([&](const DeviceRecordEntry& entry) {
        if (entry.frame == frame && std::string_view(DeviceRecord_Name(entry.call)).starts_with("Draw")) ++draws;
    });
    return draws;
}

// Written out once for each recorded call in the list included below, this gives Append one
// overload per record type. Each stores its record in the current buffer under the current frame
// number and marks the joined list as stale.
#define ORRERY_DC_APPEND_Own(name)                                                \
    void RecordingGraphicsDevice::Append(device_call::name&& record) {            \
        frameRecords_[currentFrameRecords_].emplace_back(frame_, std::move(record)); \
        joinedRecordsStale_ = true;                                               \
    }
// Plain, Args and ArgsResult calls store their records just as Own calls do, so they share one
// body.
#define ORRERY_DC_APPEND_Plain(name) ORRERY_DC_APPEND_Own(name)
#define ORRERY_DC_APPEND_Args(name) ORRERY_DC_APPEND_Own(name)
#define ORRERY_DC_APPEND_ArgsResult(name) ORRERY_DC_APPEND_Own(name)
// Expands to nothing: calls of this kind get no Append overload.
#define ORRERY_DC_APPEND_Answer(name)
// The kind column is pasted into a macro name, so a kind without a line above does not compile.
// The result and order columns are not used here.
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) ORRERY_DC_APPEND_##kind(name)
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
#undef ORRERY_DC_APPEND_Own
#undef ORRERY_DC_APPEND_Plain
#undef ORRERY_DC_APPEND_Args
#undef ORRERY_DC_APPEND_ArgsResult
#undef ORRERY_DC_APPEND_Answer

// Returns false in each case, so a call can report and fail in one expression. The text reads like
// "Draw: invalid buffer handle {index 3, generation 2}". A field is named only for a handle that
// sits inside a larger request.
bool RecordingGraphicsDevice::ReportInvalid(const char* call, DeviceResourceKind kind, uint32_t index,
                                            uint32_t generation, const char* field) {
    FileInvalid(std::string(call) + ": invalid " + DeviceResourceKind_Name(kind) + " handle {index " +
                std::to_string(index) + ", generation " + std::to_string(generation) + "}" +
                (field != nullptr ? std::string(" in ") + field : std::string()));
    return false;
}

// Filed like a bad handle, so a missing argument raises the invalid count and can be declared as
// expected.
void RecordingGraphicsDevice::ReportMissingArgument(const char* call, const char* argument) {
    FileInvalid(std::string(call) + ": null " + argument);
}

// order_ holds one bit per state now open. A call lists bits that must be set and bits that must
// not be, and is only reported here, not refused. x & -x keeps the lowest set bit, as 6 & -6 = 2.
// With missing = 2 and present = 4 the message is "called outside", because 2 is lower.
void RecordingGraphicsDevice::CheckOrder(const char* call, DeviceCallOrder order) {
    const uint8_t state = order_;
    const uint8_t missing = uint8_t(order.needs & ~state);
    const uint8_t present = uint8_t(order.forbids & state);
    if (missing == 0 && present == 0) return;
    // The lowest state at fault names the message: one error per call.
    if (missing != 0 && (present == 0 || (missing & -missing) < (present & -present)))
        FileInvalid(std::string(call) + ": called outside " + DeviceOrderState_Name(uint8_t(missing & -missing)));
    else
        FileInvalid(std::string(call) + ": called while " + DeviceOrderState_Name(uint8_t(present & -present)) +
                    " is open");
}

// Looks into the texture's own storage and neither records nor reports; a handle that is not live
// gives null. The vector is not a copy, so later device calls on the texture change what the
// pointer shows.
const std::vector<uint8_t>* RecordingGraphicsDevice::TextureBytes(TextureHandle texture) {
    Texture* t = textures_.Find(texture);
    return t != nullptr ? &t->bytes : nullptr;
}

// Level 0 is kept apart from the rest, so mip 2 is lowerBytes[1]. With 3 lower levels, mips 0 to 3
// are valid.
const std::vector<uint8_t>* RecordingGraphicsDevice::TextureLevelBytes(TextureHandle texture, int32_t mip) {
    Texture* t = textures_.Find(texture);
    if (t == nullptr || mip < 0 || size_t(mip) > t->lowerBytes.size()) return nullptr;
    return mip == 0 ? &t->bytes : &t->lowerBytes[size_t(mip) - 1];
}

const std::vector<uint8_t>* RecordingGraphicsDevice::BufferBytes(BufferHandle buffer) {
    Buffer* b = buffers_.Find(buffer);
    return b != nullptr ? &b->bytes : nullptr;
}

// The switch has no default label, which lets a compiler warn when a kind is added. The return
// after it serves a value outside the enumeration.
uint32_t RecordingGraphicsDevice::LiveResourceCount(DeviceResourceKind kind) const {
    switch (kind) {
        case DeviceResourceKind::kTexture:
            return textures_.LiveCount();
        case DeviceResourceKind::kRenderSurface:
            return surfaces_.LiveCount();
        case DeviceResourceKind::kBuffer:
            return buffers_.LiveCount();
        case DeviceResourceKind::kSampler:
            return samplers_.LiveCount();
        case DeviceResourceKind::kReadback:
            return readbacks_.LiveCount();
        case DeviceResourceKind::kFence:
            return fences_.LiveCount();
        case DeviceResourceKind::kStateObject:
            return stateObjects_.LiveCount();
        case DeviceResourceKind::kVertexInput:
            return vertexInputs_.LiveCount();
    }
    return 0;
}

// --- What the device is, frames.

DeviceCapabilities RecordingGraphicsDevice::Record_GetCapabilities() { return config_.capabilities; }

// The constants are kept through Box, as the pipeline request is, and RecordOwns asks the box
// whether the record has to be destroyed.
void RecordingGraphicsDevice::Record_SetBuiltinCameraConstants(const BuiltinCameraConstants& constants) {
    Push(device_call::SetBuiltinCameraConstants{Box(constants)});
}

// Answered from the configuration without a record, like the full set of capabilities above.
uint32_t RecordingGraphicsDevice::Record_CapabilityBits() { return config_.capabilities.capabilityBits; }

// An eye other than 1 gets the first rectangle, while the record keeps the number that was asked
// for.
DeviceRect RecordingGraphicsDevice::Record_GetEyeRect(int32_t eye) {
    Push(device_call::GetEyeRect{eye});
    return config_.eyeRects[eye == 1 ? 1 : 0];
}

// The answer is stored in the record, so a dump shows what the caller was told and not only that
// it asked.
bool RecordingGraphicsDevice::Record_WantsSecondStereoValue() {
    Push(device_call::WantsSecondStereoValue{config_.secondStereoValue});
    return config_.secondStereoValue;
}

bool RecordingGraphicsDevice::Record_IsReadyToRender() {
    Push(device_call::IsReadyToRender{config_.readyToRender});
    return config_.readyToRender;
}

// The order of the steps matters: the record and the callbacks still belong to the ending frame,
// then counters and record ring move on, then fences pass, and the handle pools come last.
void RecordingGraphicsDevice::Record_EndFrame() {
    // Pushed before the callbacks run, so calls they make follow it in the dump of the same frame.
    Push(device_call::EndFrame{});
    // End-of-frame work (a registry's releases, a collection's queues) runs
    // while the frame's handles are still live. A callback may add or remove
    // callbacks: run over a copy.
    const std::vector<std::pair<DeviceFrameCallback, void*>> callbacks = frameCallbacks_;
    // Because of the copy, a callback removed by an earlier one in this loop still runs once more,
    // and one that is added waits for the next frame end.
    for (const auto& [callback, context] : callbacks) callback(context, kDeviceFramePhaseEnd);
    ++frame_;
    previousDrawCalls_ = drawCalls_;
    drawCalls_ = 0;
    // The next frame takes the next buffer of the ring; once every buffer is
    // in use that is the oldest kept frame's, which is dropped.
    if (config_.keptFrames != 0) {
        // Starting from one kept buffer with keptFrames = 2, the ring has 3 buffers. The ends of
        // frames 0 and 1 move to buffers 1 and 2. The end of frame 2 moves back to buffer 0 and
        // drops frame 0, which leaves frames 1 and 2 beside the new one.
        currentFrameRecords_ = (currentFrameRecords_ + 1) % frameRecords_.size();
        if (keptFrameRecords_ == frameRecords_.size()) {
            oldestFrameRecords_ = (oldestFrameRecords_ + 1) % frameRecords_.size();
            // A callback may have called Records() since the push above, so the joined list is
            // marked again now that a frame drops out of it.
            joinedRecordsStale_ = true;
        } else {
            ++keptFrameRecords_;
        }
        // Clearing an arena keeps its blocks, so once the ring has gone round, a new frame writes
        // into memory of an old one.
        frameRecords_[currentFrameRecords_].clear();
    }
    // Work of the frame before this one is done: its fences pass.
    completedSerial_ = std::max(completedSerial_, serialAtLastEndFrame_);
    serialAtLastEndFrame_ = submittedSerial_;
    // Slots freed by the callbacks above are retired by now and so become reusable with this frame
    // end. State objects and vertex inputs are not in the list; no method here removes them.
    textures_.EndFrame();
    surfaces_.EndFrame();
    buffers_.EndFrame();
    samplers_.EndFrame();
    readbacks_.EndFrame();
    fences_.EndFrame();
}

void RecordingGraphicsDevice::Record_WaitIdle() {
    Push(device_call::WaitIdle{});
    // Fences inserted up to now pass at once, without waiting for a frame end. One inserted later
    // gets a higher serial and does not.
    completedSerial_ = submittedSerial_;
}

// --- Constants and per-draw state.

void RecordingGraphicsDevice::Record_AdjustProjection(float* matrix) {
    const DeviceCapabilities& c = config_.capabilities;
    Push(device_call::AdjustProjection{c.reversedDepth, c.clipDepthZeroToW});
    // The caller's matrix is handed on to be adjusted. The record holds only the two depth
    // conventions used, not the matrix.
    Matrix4x4_AdjustProjection(matrix, c.reversedDepth, c.clipDepthZeroToW);
}

void RecordingGraphicsDevice::Record_SetStereoConstant(uint32_t slot, const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // A null pointer is recorded as an empty array whatever size says, so nothing is read through
    // it.
    Push(device_call::SetStereoConstant{slot, p != nullptr ? Place(p, size) : device_call::DeviceRecordArray<uint8_t>{}});
}

// The matrix goes to two places: into the record as history, and into pass_ as the current state
// that later calls overwrite. World and view matrices are treated the same way.
void RecordingGraphicsDevice::Record_SetProjectionMatrix(const float* matrix) {
    device_call::SetProjectionMatrix r;
    CopyFloats(r.matrix, matrix);
    CopyFloats(pass_.projection, matrix);
    Push(r);
}

void RecordingGraphicsDevice::Record_SetWorldMatrix(const float* matrix, uint8_t matrixKind) {
    device_call::SetWorldMatrix r;
    CopyFloats(r.matrix, matrix);
    CopyFloats(pass_.world, matrix);
    r.matrixKind = matrixKind;
    Push(r);
}

void RecordingGraphicsDevice::Record_SetViewMatrix(const float* matrix) {
    device_call::SetViewMatrix r;
    CopyFloats(r.matrix, matrix);
    CopyFloats(pass_.view, matrix);
    Push(r);
}

void RecordingGraphicsDevice::Record_UpdateConstantBlock(uint64_t id, const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // As with the stereo constants, null data gives an empty array. The bytes are copied into the
    // record, so the caller may reuse its memory after the call.
    Push(device_call::UpdateConstantBlock{id, p != nullptr ? Place(p, size) : device_call::DeviceRecordArray<uint8_t>{}});
}

void RecordingGraphicsDevice::Record_SetCustomObjectMatrices(const float* matrices48) {
    device_call::SetCustomObjectMatrices r;
    CopyFloats(r.matrices, matrices48);
    Push(r);
}

// The block is state the device owns, not a call: reaching it is not recorded.
GlobalConstantBlock* RecordingGraphicsDevice::Record_GetGlobalConstantBlock() { return &globalConstants_; }

void RecordingGraphicsDevice::Record_ApplyPropertySheet(const PropertySheet& sheet) {
    // Only the sheet's names are kept by this call; Record_SetMaterialPropertySheet is the one
    // that keeps values.
    Push(device_call::ApplyPropertySheet{Place(sheet.names.begin(), sheet.names.end() - sheet.names.begin())});
}

void RecordingGraphicsDevice::Record_SetItemTransform(const float* matrix16, uint8_t transformByte) {
    device_call::SetItemTransform r;
    CopyFloats(r.matrix, matrix16);
    r.transformByte = transformByte;
    Push(r);
}

// Every draw sets a sheet: its kinds and words are sized by one walk over
// the sheet's groups and written by a second straight into the frame's
// arena, so a draw costs no blocks of its own.
void RecordingGraphicsDevice::Record_SetMaterialPropertySheet(const PropertySheet& sheet) {
    // Fetches the values of entry i and gives their size in 32-bit words: 2 values of 16 bytes are
    // 2 * 16 / 4 = 8 words. An entry without data counts as 0. Both walks use this one function,
    // so the room taken always matches what is written.
    const auto wordsOf = [&sheet](int64_t i, int kind, PropertyValuesView* values) {
        PropertySheet_ValuesAt(&sheet, values, i, kind);
        return values->data != nullptr ? values->count * PropertyKind_ValueSize(kind) / 4 : 0;
    };
    size_t kindCount = 0;
    size_t wordCount = 0;
    for (int kind = 0; kind < kPropertyKindCount; ++kind) {
        // kindStart has one entry more than there are kinds, so the range of the last kind also
        // ends at a stored start. Equal neighbours mean that the sheet has nothing of that kind.
        for (int64_t i = sheet.kindStart[kind]; i < sheet.kindStart[kind + 1]; ++i) {
            PropertyValuesView values{};
            ++kindCount;
            wordCount += wordsOf(i, kind, &values);
        }
    }
    auto names = Place(sheet.names.begin(), sheet.names.end() - sheet.names.begin());
    // The room is taken at its final size and not filled yet; the second walk writes each element.
    int32_t* kinds = PlaceRoom<int32_t>(kindCount);
    uint32_t* words = PlaceRoom<uint32_t>(wordCount);
    size_t k = 0;
    size_t w = 0;
    for (int kind = 0; kind < kPropertyKindCount; ++kind) {
        for (int64_t i = sheet.kindStart[kind]; i < sheet.kindStart[kind + 1]; ++i) {
            // One kind is written per entry, even for an entry without values, while the words
            // follow one another without gaps.
            kinds[k++] = kind;
            PropertyValuesView values{};
            const size_t count = wordsOf(i, kind, &values);
            if (count != 0) std::memcpy(words + w, values.data, count * 4);
            w += count;
        }
    }
    // Placed wraps arrays that already lie in the arena. The pointers and counts must be those of
    // the rooms taken above.
    Push(device_call::SetMaterialPropertySheet{std::move(names),
                                               device_call::DeviceRecordArray<int32_t>::Placed(kinds, kindCount),
                                               device_call::DeviceRecordArray<uint32_t>::Placed(words, wordCount)});
}

bool RecordingGraphicsDevice::Record_EnableGlobalKeyword(int32_t slot) {
    // Slots run from 0 to 63. One outside is recorded and answered with false, without an error
    // report.
    const bool ok = slot >= 0 && slot < 64;
    Push(device_call::EnableGlobalKeyword{slot, ok});
    return ok;
}

// Rows are read only within each item's own count, and only once the counts
// are known to be in range.
bool RecordingGraphicsDevice::Record_SubmitInstanced(const InstancedSubmissionRecord& record,
                                              const InstancedItemRows* items,
                                              const SharedVertexData* const* meshes) {
    device_call::SubmitInstanced r;
    r.record = record;
    // The item count sizes the arrays and bounds both loops, so it is checked before anything is
    // placed or read. When this fails, the record keeps only the header and a false result.
    bool ok = items != nullptr && meshes != nullptr && record.itemCount >= 1 &&
              record.itemCount <= kInstancedMaxItems;
    uint64_t rows = 0;
    if (ok) {
        const uint32_t itemCount = record.itemCount;
        uint32_t* rowCounts = PlaceRoom<uint32_t>(itemCount);
        uint32_t* subItems = PlaceRoom<uint32_t>(itemCount);
        uint32_t* vertexCounts = PlaceRoom<uint32_t>(itemCount);
        for (uint32_t i = 0; i < itemCount; ++i) {
            const uint32_t n = items[i].rowCount;
            rowCounts[i] = n;
            subItems[i] = items[i].subItem;
            vertexCounts[i] = meshes[i] != nullptr ? meshes[i]->vertexCount : 0;
            // A bad item clears ok but does not end the loop, so the record lists the counts of
            // all items even when the submission is refused. A missing mesh shows as 0 vertices.
            ok = ok && n >= 1 && n <= kInstancedMaxRowsPerItem && meshes[i] != nullptr;
            // Summed in 64 bits: 88 counts of any 32-bit value cannot wrap and match the header by
            // accident.
            rows += n;
        }
        r.rowCounts = device_call::DeviceRecordArray<uint32_t>::Placed(rowCounts, itemCount);
        r.subItems = device_call::DeviceRecordArray<uint32_t>::Placed(subItems, itemCount);
        r.vertexCounts = device_call::DeviceRecordArray<uint32_t>::Placed(vertexCounts, itemCount);
        // The header's total must agree with the items: two items of 3 and 5 rows need rowCount 8.
        ok = ok && rows == record.rowCount;
    }
    if (ok) {
        // Each count is at most the largest an item takes, so `rows` is small.
        uint32_t* rowFlags = PlaceRoom<uint32_t>(rows);
        float* rowOrigins = PlaceRoom<float>(rows * 3);
        size_t at = 0;
        // The index at runs on across items, so the rows of all items form one list in item order.
        // The recorded row counts tell where each item begins.
        for (uint32_t i = 0; i < record.itemCount; ++i)
            for (uint32_t k = 0; k < items[i].rowCount; ++k, ++at) {
                const InstancedRow& row = items[i].rows[k];
                rowFlags[at] = row.flags;
                // Of each matrix only elements 12 to 14 are kept, as three floats per row. The
                // remaining elements do not appear in the record.
                std::memcpy(rowOrigins + at * 3, row.matrix + 12, 3 * sizeof(float));
            }
        r.rowFlags = device_call::DeviceRecordArray<uint32_t>::Placed(rowFlags, rows);
        r.rowOrigins = device_call::DeviceRecordArray<float>::Placed(rowOrigins, rows * 3);
    }
    r.result = ok;
    Push(std::move(r));
    return ok;
}

// Formats are numbered in order of first request; the recording device keeps
// no table beyond the records.
uint32_t RecordingGraphicsDevice::Record_GetVertexFormat(uint32_t layoutKey, uint32_t channelMask,
                                                  uint32_t defaultedMask, int32_t kind) {
    // The four values together identify a format, so the same request gets the same number for the
    // life of the device.
    const std::array<uint32_t, 4> request{layoutKey, channelMask, defaultedMask, static_cast<uint32_t>(kind)};
    auto known = std::find(vertexFormats_.begin(), vertexFormats_.end(), request);
    // The iterator is replaced by the one insert returns, since growing the vector makes the old
    // one invalid.
    if (known == vertexFormats_.end()) known = vertexFormats_.insert(vertexFormats_.end(), request);
    // Numbers start at 1, which leaves 0 to mean no format; Record_BeginDynamicGeometry refuses 0.
    const auto format = static_cast<uint32_t>(known - vertexFormats_.begin()) + 1;
    Push(device_call::GetVertexFormat{layoutKey, channelMask, defaultedMask, kind, format});
    return format;
}

bool RecordingGraphicsDevice::Record_BeginDynamicGeometry(uint32_t format, uint32_t vertexCount,
                                                   uint32_t vertexStride, int32_t kind, uint32_t indexCount,
                                                   void** vertices, uint16_t** indices) {
    // Widened before the multiplication, as two 32-bit factors can give a product that 32 bits do
    // not hold.
    const uint64_t bytes = uint64_t{vertexCount} * vertexStride;
    // One geometry can be open at a time. The vertex bytes and the index bytes, two per index, are
    // each held to the buffer limit.
    const bool ok = !dynamicOpen_ && format != 0 && bytes <= kMaxBufferBytes &&
                    uint64_t{indexCount} * 2 <= kMaxBufferBytes;
    Push(device_call::BeginDynamicGeometry{format, vertexCount, vertexStride, kind, indexCount, ok});
    // A refused call leaves the caller's two pointers as they were and an already open geometry
    // untouched.
    if (!ok) return false;
    // Zero filled, so what the caller does not write shows as 0 in the record. The pointers handed
    // out lead into these vectors and hold until the next successful call assigns them anew.
    dynamicVertices_.assign(bytes, 0);
    dynamicIndices_.assign(indexCount, 0);
    dynamicOpen_ = true;
    *vertices = dynamicVertices_.data();
    *indices = dynamicIndices_.data();
    return true;
}

// The two counts are the caller's own figures, while the recorded bytes are the whole room that
// was opened. The index vector is kept after closing, because Record_DrawDynamicRanges checks its
// ranges against it.
void RecordingGraphicsDevice::Record_EndDynamicGeometry(uint32_t vertexCount, uint32_t indexCount) {
    device_call::EndDynamicGeometry r;
    r.vertexCount = vertexCount;
    r.indexCount = indexCount;
    r.vertices = Place(dynamicVertices_.data(), dynamicVertices_.size());
    // The indices are recorded as raw bytes, two per index, so a dump shows them as a byte count.
    r.indices = Place(reinterpret_cast<const uint8_t*>(dynamicIndices_.data()), dynamicIndices_.size() * 2);
    dynamicOpen_ = false;
    Push(std::move(r));
}

void RecordingGraphicsDevice::Record_ImmediateVertex(float x, float y, float z) {
    Push(device_call::ImmediateVertex{{x, y, z}});
}
bool RecordingGraphicsDevice::Record_BoundsCanCast(const float bounds[6]) {
    device_call::BoundsCanCast r;
    std::memcpy(r.bounds, bounds, sizeof(r.bounds));
    // The answer comes from the configuration; the bounds are recorded but not evaluated.
    r.answer = config_.boundsCanCast;
    Push(r);
    return r.answer;
}

// Queries of the bound state, not calls: not recorded.
DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetCurrentColorSurface() {
    // Falls back to the default surface where Record_GetColorTarget gives null, for instance after
    // the bound texture was destroyed.
    return bound_.colorCount > 0 && bound_.colorSurfaces[0] != nullptr ? bound_.colorSurfaces[0]
                                                                       : &defaultColor_;
}
DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetCurrentDepthSurface() {
    return bound_.depthSurface != nullptr ? bound_.depthSurface : &defaultDepth_;
}

bool RecordingGraphicsDevice::Record_DrawDynamicRanges(uint32_t format, const DrawRange* ranges,
                                                uint32_t rangeCount) {
    device_call::DrawDynamicRanges r;
    r.format = format;
    if (ranges != nullptr) r.ranges = Place(ranges, rangeCount);
    // Draws are refused while a geometry is open; its indices may still be unwritten.
    bool ok = rangeCount != 0 && ranges != nullptr && !dynamicOpen_;
    for (uint32_t i = 0; ok && i < rangeCount; ++i) {
        const DrawRange& d = ranges[i];
        // firstIndex is compared as a byte offset, while indexCount counts indices of 2 bytes.
        // With 6 indices, 12 bytes in all, a range at 6 with 3 indices ends at 6 + 6 = 12 and just
        // fits.
        ok = uint64_t{d.firstIndex} + uint64_t{d.indexCount} * 2 <= uint64_t{dynamicIndices_.size()} * 2;
    }
    r.result = ok;
    Push(std::move(r));
    return ok;
}

// --- Textures and samplers.

bool RecordingGraphicsDevice::Record_ValidateTextureDesc(const DeviceTextureDesc& desc, char* message,
                                                  uint32_t size) {
    const int32_t limit = config_.capabilities.maxTextureSize;
    // Stays null for a valid description. The tests form one chain, so the first that applies
    // gives the reason. Textures of dimension 3 are not held to the size limit.
    const char* reason = nullptr;
    if (desc.width <= 0 || desc.height <= 0 || desc.depth <= 0 || desc.slices <= 0)
        reason = "extents must be positive";
    else if (desc.dimension != 3 && (desc.width > limit || desc.height > limit))
        reason = "larger than the maximum texture size";
    else if (desc.format >= kTextureFormatCount)
        reason = "unknown texture format";
    else if (desc.dimension < 2 || desc.dimension > 6)
        reason = "unknown texture dimension";
    Push(device_call::ValidateTextureDesc{desc, reason == nullptr});
    // The message is optional, and a size of 0 has to be kept out because size - 1 would wrap.
    if (reason != nullptr && message != nullptr && size > 0) {
        // strncpy adds no terminator when the text fills the buffer, so the last byte is set by
        // hand. With size 8 the caller gets 7 characters and the terminator.
        std::strncpy(message, reason, size - 1);
        message[size - 1] = '\0';
    }
    return reason == nullptr;
}

TextureHandle RecordingGraphicsDevice::Record_CreateTexture(const DeviceTextureDesc& desc) {
    // Simulated failures count down: with a value of 2 the next two creations give a null handle,
    // without an error report, and the third goes ahead.
    if (config_.refuseTextureCreations > 0) {
        --config_.refuseTextureCreations;
        Push(device_call::CreateTexture{desc, TextureHandle{}});
        return TextureHandle{};
    }
    TextureHandle result{};
    Texture t;
    if (TexelsOf(desc, &t.texels)) {
        t.desc = desc;
        t.bytes.assign(TexelOffset(t.texels, 0, 0, t.texels.depth), 0);
        // Each level below halves the extents down to 1; a chain asked
        // longer than the extents allow ends at the 1 x 1 level.
        const bool volume = desc.dimension == 3;
        // The bound of 31 keeps the shift inside the width of a 32-bit integer, however many
        // levels are asked for.
        for (int32_t m = 1; m < desc.mipCount && m < 31; ++m) {
            // The depth counts only for volumes, so the slices of an array do not keep the chain
            // going. A texture of 8 x 2 gets 4 x 1, 2 x 1 and 1 x 1; at the next level both shifts
            // give 0 and the loop ends.
            const int32_t w = desc.width >> m, h = desc.height >> m, d = volume ? desc.depth >> m : 0;
            if (w == 0 && h == 0 && d == 0) break;
            DeviceTextureDesc level = desc;
            level.width = std::max(w, 1);
            level.height = std::max(h, 1);
            if (volume) level.depth = std::max(d, 1);
            Texels texels;
            if (!TexelsOf(level, &texels)) break;
            // The two vectors grow in step, as LevelOf uses one index for both.
            t.lowerTexels.push_back(texels);
            t.lowerBytes.emplace_back(TexelOffset(texels, 0, 0, texels.depth), 0);
        }
        result = textures_.Add(std::move(t));
    } else {
        ReportError("CreateTexture: invalid texture description");
    }
    // Recorded after the work because the record carries the new handle. A description that was
    // refused shows with a null one.
    Push(device_call::CreateTexture{desc, result});
    return result;
}

bool RecordingGraphicsDevice::Record_UpdateTexture(TextureHandle texture, int32_t mip, const DeviceBox& pixelBox,
                                                   const void* data, uint64_t size) {
    // Recorded before the checks, so a refused update appears in the dump as well. The record
    // keeps the box and the size, not the bytes.
    Push(device_call::UpdateTexture{texture, mip, pixelBox, size});
    Texture* found = textures_.Find(texture);
    if (found == nullptr) return Invalid("UpdateTexture", texture);
    const Level level = LevelOf(*found, mip);
    if (level.texels == nullptr) {
        ReportError("UpdateTexture: the texture has no mip level " + std::to_string(mip));
        return false;
    }
    const Texels& texels = *level.texels;
    // An empty box fails without a report, and is sorted out before any of its sizes is cast to
    // unsigned.
    if (pixelBox.width <= 0 || pixelBox.height <= 0 || pixelBox.depth <= 0) return false;
    DeviceBox box = pixelBox;
    if (!ToUnits(texels, &box)) {
        ReportError("UpdateTexture: the box does not start on a block boundary");
        return false;
    }
    const uint64_t bpp = uint64_t(texels.bytesPerPixel);
    // The data has to cover the whole box, including parts outside the texture, since rows are
    // located by the box's full width and height.
    const uint64_t needed = uint64_t(box.width) * uint64_t(box.height) * uint64_t(box.depth) * bpp;
    if (data == nullptr || size < needed) {
        ReportError("UpdateTexture: fewer bytes than the box holds");
        return false;
    }
    // Parts of the box outside the level are skipped, not refused. The call fails only when
    // nothing of the box is left.
    const Clip c = ClipBox(box, texels.width, texels.height, texels.depth);
    if (c.Empty()) return false;
    const auto* src = static_cast<const uint8_t*>(data);
    const size_t rowBytes = size_t(c.x1 - c.x0) * bpp;
    for (int64_t z = c.z0; z < c.z1; ++z)
        for (int64_t y = c.y0; y < c.y1; ++y) {
            // Position of the row in the caller's data, counted from the box's own corner. With
            // box.x = -2 and a clipped start of 0, the first 2 units of each row are passed over.
            const uint64_t from =
                ((uint64_t(z - box.z) * uint64_t(box.height) + uint64_t(y - box.y)) * uint64_t(box.width) +
                 uint64_t(c.x0 - box.x)) *
                bpp;
            std::memcpy(level.bytes->data() + TexelOffset(texels, c.x0, y, z), src + from, rowBytes);
        }
    return true;
}

// Gives pointers to the extents and bytes of one level, both null when there is no such level, so
// callers test texels first. Mip 1 is the first entry of the lower vectors.
RecordingGraphicsDevice::Level RecordingGraphicsDevice::LevelOf(Texture& texture, int32_t mip) {
    if (mip == 0) return {&texture.texels, &texture.bytes};
    if (mip < 0 || size_t(mip) > texture.lowerBytes.size()) return {};
    return {&texture.lowerTexels[size_t(mip) - 1], &texture.lowerBytes[size_t(mip) - 1]};
}

bool RecordingGraphicsDevice::Record_DestroyTexture(TextureHandle texture) {
    Push(device_call::DestroyTexture{texture});
    // Bindings and stencil views that name the texture are dropped before it goes, so none of them
    // outlives it.
    Unbind(texture, {});
    std::erase_if(stencilViews_, [&](const StencilView& v) { return v.depth == texture; });
    return textures_.Remove(texture) || Invalid("DestroyTexture", texture);
}

bool RecordingGraphicsDevice::Record_SetTextureSamplerState(TextureHandle texture, const DeviceSamplerDesc& desc) {
    Push(device_call::SetTextureSamplerState{texture, desc});
    Texture* t = textures_.Find(texture);
    if (t == nullptr) return Invalid("SetTextureSamplerState", texture);
    // The state is kept with the texture and replaces what was set before; the record holds its
    // own copy.
    t->sampler = desc;
    return true;
}

bool RecordingGraphicsDevice::Record_BindTexture(uint32_t unit, TextureHandle texture, SamplerHandle sampler) {
    Push(device_call::BindTexture{unit, texture, sampler});
    // A null texture or sampler passes as an empty slot. The texture is checked first and the call
    // returns at once, so there is at most one report.
    if (!texture.IsNull() && textures_.Find(texture) == nullptr) return Invalid("BindTexture", texture);
    if (!sampler.IsNull() && samplers_.Find(sampler) == nullptr) return Invalid("BindTexture", sampler);
    return true;
}

SamplerHandle RecordingGraphicsDevice::Record_CreateSampler(const DeviceSamplerDesc& desc) {
    // No equal description is looked for here, unlike in Record_CreateStencilState: each call adds
    // a sampler.
    const SamplerHandle result = samplers_.Add(desc);
    Push(device_call::CreateSampler{desc, result});
    return result;
}

bool RecordingGraphicsDevice::Record_DestroySampler(SamplerHandle sampler) {
    Push(device_call::DestroySampler{sampler});
    return samplers_.Remove(sampler) || Invalid("DestroySampler", sampler);
}

// --- Buffers.

BufferHandle RecordingGraphicsDevice::AddBuffer(uint64_t size, uint32_t usage, const char* call) {
    // Serves CreateBuffer and CreateDescribedBuffer, which push their own records afterwards. A
    // size of 0 is refused like one above the limit; both give a null handle and an error that
    // names the call.
    if (size > 0 && size <= kMaxBufferBytes) {
        Buffer b;
        b.usage = usage;
        b.bytes.assign(size, 0);
        return buffers_.Add(std::move(b));
    }
    ReportError(std::string(call) + ": invalid buffer size " + std::to_string(size));
    return BufferHandle{};
}

BufferHandle RecordingGraphicsDevice::Record_CreateBuffer(uint64_t size, uint32_t usage) {
    const BufferHandle result = AddBuffer(size, usage, "CreateBuffer");
    Push(device_call::CreateBuffer{size, usage, result});
    return result;
}

bool RecordingGraphicsDevice::Record_UpdateBuffer(BufferHandle buffer, uint64_t offset, const void* data,
                                           uint64_t size) {
    Push(device_call::UpdateBuffer{buffer, offset, size});
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) return Invalid("UpdateBuffer", buffer);
    const uint64_t length = b->bytes.size();
    // The offset is tested first, so length - offset cannot wrap. In 16 bytes, 8 bytes at offset
    // 12 fail because 8 > 4, while 0 bytes at offset 16 are accepted. A null pointer is refused
    // even for 0 bytes.
    if (data == nullptr || offset > length || size > length - offset) {
        ReportError("UpdateBuffer: " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                    " leave the buffer of " + std::to_string(length) + " bytes");
        return false;
    }
    if (size != 0) std::memcpy(b->bytes.data() + offset, data, size);
    return true;
}

bool RecordingGraphicsDevice::Record_UploadBufferRange(BufferHandle buffer, const DeviceBufferUpload& upload,
                                                       uint32_t mode, uint32_t flags, uint64_t bufferBytes,
                                                       uint32_t options) {
    // The record keeps the value of the data pointer, not the bytes behind it. Mode, flags,
    // bufferBytes and options have no effect on the upload beyond being recorded.
    Push(device_call::UploadBufferRange{buffer, upload.offset, upload.size, upload.data, mode, flags, bufferBytes,
                                        options});
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) return Invalid("UploadBufferRange", buffer);
    const uint64_t length = b->bytes.size();
    // Unlike UpdateBuffer, a null pointer is accepted here when there is nothing to copy.
    if ((upload.data == nullptr && upload.size != 0) || upload.offset > length ||
        upload.size > length - upload.offset) {
        ReportError("UploadBufferRange: " + std::to_string(upload.size) + " bytes at offset " +
                    std::to_string(upload.offset) + " leave the buffer of " + std::to_string(length) + " bytes");
        return false;
    }
    if (upload.size != 0) std::memcpy(b->bytes.data() + upload.offset, upload.data, upload.size);
    return true;
}

void* RecordingGraphicsDevice::Record_GetBufferNativePointer(BufferHandle buffer) {
    Push(device_call::GetBufferNativePointer{buffer});
    if (buffer.IsNull()) return nullptr;  // no buffer asked about
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) Invalid("GetBufferNativePointer", buffer);
    // The pointer leads into the buffer's own storage, so writes through it change the contents
    // without a record.
    return b != nullptr ? b->bytes.data() : nullptr;
}

void RecordingGraphicsDevice::Record_SetBufferName(BufferHandle buffer, const char* name) {
    // A null name is recorded as empty text. The name is kept in the record only, while a texture
    // also stores its own.
    Push(device_call::SetBufferName{buffer, name != nullptr ? name : ""});
    if (buffers_.Find(buffer) == nullptr) Invalid("SetBufferName", buffer);
}

// Counters are not simulated: the values are recorded and the handle is checked, and the same
// holds for the two calls that follow.
void RecordingGraphicsDevice::Record_SetBufferCounterRange(BufferHandle buffer, int64_t first, int64_t second) {
    Push(device_call::SetBufferCounterRange{buffer, first, second});
    if (buffers_.Find(buffer) == nullptr) Invalid("SetBufferCounterRange", buffer);
}

void RecordingGraphicsDevice::Record_SetBufferCounterStart(BufferHandle buffer, int64_t value) {
    Push(device_call::SetBufferCounterStart{buffer, value});
    if (buffers_.Find(buffer) == nullptr) Invalid("SetBufferCounterStart", buffer);
}

void RecordingGraphicsDevice::Record_SetBufferCounterValue(BufferHandle buffer, uint32_t value) {
    Push(device_call::SetBufferCounterValue{buffer, value});
    if (buffers_.Find(buffer) == nullptr) Invalid("SetBufferCounterValue", buffer);
}

void RecordingGraphicsDevice::Record_DispatchComputeIndirect(uint32_t program, int32_t kernel, BufferHandle arguments,
                                                             uint32_t offset) {
    // Only the handle of the argument buffer is checked. Nothing is dispatched, and neither the
    // offset nor the contents are looked at.
    Push(device_call::DispatchComputeIndirect{program, kernel, arguments, offset});
    if (buffers_.Find(arguments) == nullptr) Invalid("DispatchComputeIndirect", arguments);
}

// A null handle unbinds the index; any other must be live.
void RecordingGraphicsDevice::Record_SetRandomWriteTexture(int32_t index, TextureHandle texture) {
    Push(device_call::SetRandomWriteTexture{index, texture});
    if (!texture.IsNull() && textures_.Find(texture) == nullptr) Invalid("SetRandomWriteTexture", texture);
}

void RecordingGraphicsDevice::Record_SetRandomWriteBuffer(int32_t index, BufferHandle buffer) {
    Push(device_call::SetRandomWriteBuffer{index, buffer});
    if (!buffer.IsNull() && buffers_.Find(buffer) == nullptr) Invalid("SetRandomWriteBuffer", buffer);
}

void RecordingGraphicsDevice::Record_CopyBufferCounter(BufferHandle source, BufferHandle destination,
                                                       uint32_t offset) {
    Push(device_call::CopyBufferCounter{source, destination, offset});
    // The source comes first and the destination is looked at only when the source is live, so one
    // call files at most one invalid handle.
    if (buffers_.Find(source) == nullptr) {
        Invalid("CopyBufferCounter", source);
    } else if (buffers_.Find(destination) == nullptr) {
        Invalid("CopyBufferCounter", destination);
    }
}

bool RecordingGraphicsDevice::Record_DestroyBuffer(BufferHandle buffer) {
    Push(device_call::DestroyBuffer{buffer});
    return buffers_.Remove(buffer) || Invalid("DestroyBuffer", buffer);
}

// --- Render surfaces, targets and captures.

RenderSurfaceHandle RecordingGraphicsDevice::Record_CreateRenderSurface(const RenderTextureDesc& desc,
                                                                 uint32_t* grantedFormat) {
    Surface s;
    // A surface keeps its description and format but no pixel bytes, which is why target reads and
    // fills work on textures only.
    s.desc = desc;
    // A configured format of 0 or more replaces the requested one; a negative value leaves the
    // request as it is. The surface, the caller and the record all get the result.
    s.format = config_.grantedRenderTextureFormat >= 0 ? uint32_t(config_.grantedRenderTextureFormat)
                                                       : desc.colorFormat;
    const RenderSurfaceHandle result = surfaces_.Add(s);
    if (grantedFormat != nullptr) *grantedFormat = s.format;
    Push(device_call::CreateRenderSurface{desc, s.format, result});
    return result;
}

bool RecordingGraphicsDevice::Record_DestroyRenderSurface(RenderSurfaceHandle surface) {
    Push(device_call::DestroyRenderSurface{surface});
    Unbind({}, surface);
    return surfaces_.Remove(surface) || Invalid("DestroyRenderSurface", surface);
}

// A destroyed resource is no longer a current target; the bound records'
// handles were copied at bind time, so no record is read here (its memory
// may already be gone).
void RecordingGraphicsDevice::Unbind(TextureHandle texture, RenderSurfaceHandle surface) {
    // A null argument must match nothing. DestroyTexture passes a null surface and
    // DestroyRenderSurface a null texture, and without these tests each would also clear every
    // target that lacks the other handle.
    auto matches = [&](const device_call::BoundSurface& b) {
        return (!texture.IsNull() && b.texture == texture) || (!surface.IsNull() && b.surface == surface);
    };
    // All target slots are looked at, whatever the bound count. A cleared slot keeps its place and
    // the count stays, so later targets do not move to a lower index.
    for (int32_t i = 0; i < kMaxColorTargets; ++i)
        if (matches(boundHandles_.colors[i])) {
            bound_.colorSurfaces[i] = nullptr;
            boundHandles_.colors[i] = {};
        }
    if (matches(boundHandles_.depth)) {
        bound_.depthSurface = nullptr;
        boundHandles_.depth = {};
    }
}

bool RecordingGraphicsDevice::Record_SetRenderTargets(const RenderTargetSetup& setup) {
    device_call::SetRenderTargets r;
    r.colorCount = setup.colorCount;
    bool valid = true;
    // Copies the handles out of a surface record and checks the ones that are set. A null record
    // leaves the target at its initial values. A bad handle does not end the walk, so each one in
    // the setup is reported.
    auto take = [&](const DeviceSurfaceRecord* s, device_call::BoundSurface* out) {
        if (s == nullptr) return;
        out->texture = s->nativeHandle;
        out->surface = s->surfaceHandle;
        out->isDisplay = s->isDisplaySurface;
        if (!s->nativeHandle.IsNull() && textures_.Find(s->nativeHandle) == nullptr)
            valid = Invalid("SetRenderTargets", s->nativeHandle);
        if (!s->surfaceHandle.IsNull() && surfaces_.Find(s->surfaceHandle) == nullptr)
            valid = Invalid("SetRenderTargets", s->surfaceHandle);
    };
    // The loop uses the count clamped to the number of slots, while the record keeps the caller's
    // number.
    const int32_t count = setup.colorCount < 0 ? 0 : std::min(setup.colorCount, kMaxColorTargets);
    for (int32_t i = 0; i < count; ++i) {
        take(setup.colorSurfaces[i], &r.colors[i]);
        r.colors[i].loadAction = setup.colorLoadActions[i];
        r.colors[i].storeAction = setup.colorStoreActions[i];
    }
    take(setup.depthSurface, &r.depth);
    r.depth.loadAction = setup.depthLoadAction;
    r.depth.storeAction = setup.depthStoreAction;
    r.mip = setup.mipLevel;
    r.face = setup.cubeFace;
    r.slice = setup.depthSlice;
    r.flags = setup.flags;
    // Through the order check and the kept-frames bound, as every call is.
    Push(device_call::SetRenderTargets(r));
    // A setup with a dead handle is recorded and refused, and the earlier binding stays in force.
    if (valid) {
        // bound_ keeps pointers to the caller's surface records, while boundHandles_ keeps the
        // handles as they were now. boundHandles_ also carries the caller's unclamped count, so
        // its users limit it themselves.
        bound_ = setup;
        bound_.colorCount = count;
        boundHandles_ = r;
    }
    return valid;
}

bool RecordingGraphicsDevice::Record_GenerateMips(TextureHandle texture) {
    Push(device_call::GenerateMips{texture});
    Texture* t = textures_.Find(texture);
    if (t == nullptr) return Invalid("GenerateMips", texture);
    // Each level from the one above it, one unit (a texel, or a block of a
    // block-coded format) of every two along each halved axis: the device
    // rasterises nothing, so the nearest unit stands for the filter, which
    // keeps every format's units whole. A volume halves its depth; array
    // slices and cube faces keep theirs.
    const bool volume = t->desc.dimension == 3;
    // lowerBytes[m] is mip m + 1, and its source is mip m. Going up from m = 0 means that each
    // source has already been refreshed when it is read.
    for (size_t m = 0; m < t->lowerBytes.size(); ++m) {
        const Level above = LevelOf(*t, int32_t(m));
        const Texels& from = *above.texels;
        const Texels& to = t->lowerTexels[m];
        std::vector<uint8_t>& bytes = t->lowerBytes[m];
        const size_t unit = size_t(to.bytesPerPixel);
        for (int64_t z = 0; z < to.depth; ++z) {
            // Unit 3 of a level is taken from unit 6 of the one above. The minimum keeps the index
            // inside the source, and the same is done for rows and columns below.
            const int64_t sz = volume ? std::min<int64_t>(z * 2, from.depth - 1) : z;
            for (int64_t y = 0; y < to.height; ++y) {
                const int64_t sy = std::min<int64_t>(y * 2, from.height - 1);
                for (int64_t x = 0; x < to.width; ++x) {
                    const int64_t sx = std::min<int64_t>(x * 2, from.width - 1);
                    std::memcpy(bytes.data() + TexelOffset(to, x, y, z),
                                above.bytes->data() + TexelOffset(from, sx, sy, sz), unit);
                }
            }
        }
    }
    return true;
}

int32_t RecordingGraphicsDevice::Record_GetColorTargetCount() { return bound_.colorCount; }

const DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetColorTarget(int32_t index) {
    // Null stands for an index outside the bound count, for a slot bound without a surface, and
    // for one whose resource has since been destroyed.
    return index >= 0 && index < bound_.colorCount ? bound_.colorSurfaces[index] : nullptr;
}

const DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetDepthTarget() { return bound_.depthSurface; }

// The size is taken from the configuration on each call. The pointer leads to a member, so it is
// the same each time and lives as long as the device.
DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetDefaultColorSurface() {
    defaultColor_.isDisplaySurface = 1;
    defaultColor_.width = defaultColor_.liveWidth = config_.displayWidth;
    defaultColor_.height = defaultColor_.liveHeight = config_.displayHeight;
    return &defaultColor_;
}

DeviceSurfaceRecord* RecordingGraphicsDevice::Record_GetDefaultDepthSurface() {
    defaultDepth_.isDisplaySurface = 1;
    defaultDepth_.width = defaultDepth_.liveWidth = config_.displayWidth;
    defaultDepth_.height = defaultDepth_.liveHeight = config_.displayHeight;
    return &defaultDepth_;
}

void RecordingGraphicsDevice::Record_SetViewport(const DeviceViewport& viewport) {
    Push(device_call::SetViewport{viewport});
    // Kept as the current viewport beside the record, whether or not the rectangle lies inside a
    // target.
    viewport_ = {viewport.x, viewport.y, viewport.width, viewport.height};
}

bool RecordingGraphicsDevice::Record_CreateStencilView(EngineTextureId textureId, const DeviceSurfaceRecord& depth,
                                                int32_t stencilFormat) {
    device_call::CreateStencilView r{textureId, depth.nativeHandle, stencilFormat, false};
    // The cast turns a negative format into a large number, which the size test below then
    // refuses: -1 becomes 4294967295.
    const uint32_t format = static_cast<uint32_t>(stencilFormat);
    const bool live = textures_.Find(depth.nativeHandle) != nullptr;
    // A view needs a live depth texture and a non-zero format that the capabilities list as usable
    // for stencil views. The size test has to come before the lookup by format.
    r.created = live && format != 0 && format < config_.capabilities.formatCaps.size() &&
                (config_.capabilities.formatCaps[format] & kFormatCapStencilView) != 0;
    Push(r);
    if (!live) return Invalid("CreateStencilView", depth.nativeHandle);
    // Remembered so that a later release can find the pair, and so that destroying the depth
    // texture can drop its views.
    if (r.created) stencilViews_.push_back({textureId, depth.nativeHandle});
    return r.created;
}

void RecordingGraphicsDevice::Record_ReleaseStencilView(EngineTextureId textureId, const DeviceSurfaceRecord& depth) {
    Push(device_call::ReleaseStencilView{textureId, depth.nativeHandle});
    // Removes one view that matches both the id and the depth handle. A pair that is not found
    // passes without a report. The loop must end at the erase, because the iterator is no longer
    // valid after it.
    for (auto it = stencilViews_.begin(); it != stencilViews_.end(); ++it) {
        if (it->textureId == textureId && it->depth == depth.nativeHandle) {
            stencilViews_.erase(it);
            return;
        }
    }
}

bool RecordingGraphicsDevice::Record_ResolveColor(const DeviceSurfaceRecord& source,
                                           const DeviceSurfaceRecord& destination) {
    Push(device_call::ResolveColor{source.nativeHandle, destination.nativeHandle});
    Texture* from = textures_.Find(source.nativeHandle);
    if (from == nullptr) return Invalid("ResolveColor", source.nativeHandle);
    Texture* to = textures_.Find(destination.nativeHandle);
    if (to == nullptr) return Invalid("ResolveColor", destination.nativeHandle);
    // Samples are not kept apart: the first level's bytes are the result.
    const size_t n = std::min(from->bytes.size(), to->bytes.size());
    // The shorter of the two stores bounds the copy, so a larger destination keeps its remaining
    // bytes.
    std::copy(from->bytes.begin(), from->bytes.begin() + static_cast<std::ptrdiff_t>(n), to->bytes.begin());
    return true;
}

bool RecordingGraphicsDevice::Record_ResolveDepth(const DeviceSurfaceRecord* source,
                                           const DeviceSurfaceRecord& destination) {
    // A missing source is allowed and recorded as a null handle. Depth is not simulated: the call
    // checks its handles and moves no bytes.
    const TextureHandle from = source != nullptr ? source->nativeHandle : TextureHandle{};
    Push(device_call::ResolveDepth{from, destination.nativeHandle});
    if (source != nullptr && textures_.Find(from) == nullptr) return Invalid("ResolveDepth", from);
    return textures_.Find(destination.nativeHandle) != nullptr ||
           Invalid("ResolveDepth", destination.nativeHandle);
}

bool RecordingGraphicsDevice::Record_SetTextureName(TextureHandle texture, const char* name) {
    Push(device_call::SetTextureName{texture, name != nullptr ? name : ""});
    Texture* t = textures_.Find(texture);
    if (t == nullptr) return Invalid("SetTextureName", texture);
    // Stored with the texture for TextureName; null clears it to empty text.
    t->name = name != nullptr ? name : "";
    return true;
}

bool RecordingGraphicsDevice::Record_SetColorSurfaceOption(const DeviceSurfaceRecord& color, bool value) {
    // The option has no effect here beyond its record. The result only tells whether the surface's
    // texture is live, and the depth variant below behaves the same way.
    Push(device_call::SetColorSurfaceOption{color.nativeHandle, value});
    return textures_.Find(color.nativeHandle) != nullptr ||
           Invalid("SetColorSurfaceOption", color.nativeHandle);
}

bool RecordingGraphicsDevice::Record_SetDepthSurfaceOption(const DeviceSurfaceRecord& depth, bool value) {
    Push(device_call::SetDepthSurfaceOption{depth.nativeHandle, value});
    return textures_.Find(depth.nativeHandle) != nullptr ||
           Invalid("SetDepthSurfaceOption", depth.nativeHandle);
}

bool RecordingGraphicsDevice::Record_ColorSurfaceRectOp(const DeviceSurfaceRecord& color, const int32_t* values4) {
    device_call::ColorSurfaceRectOp r;
    r.texture = color.nativeHandle;
    // Four values are read from the pointer without a check. The rectangle is recorded and not
    // applied to any bytes.
    std::copy_n(values4, 4, r.values);
    Push(r);
    return textures_.Find(color.nativeHandle) != nullptr || Invalid("ColorSurfaceRectOp", color.nativeHandle);
}

bool RecordingGraphicsDevice::Record_DepthSurfaceRectOp(const DeviceSurfaceRecord& depth, int32_t part,
                                                 const int32_t* values4) {
    device_call::DepthSurfaceRectOp r;
    r.texture = depth.nativeHandle;
    r.part = part;
    std::copy_n(values4, 4, r.values);
    Push(r);
    return textures_.Find(depth.nativeHandle) != nullptr || Invalid("DepthSurfaceRectOp", depth.nativeHandle);
}

uint64_t RecordingGraphicsDevice::Record_SurfaceRequest(const DeviceSurfaceRecord& surface) {
    const bool live = textures_.Find(surface.nativeHandle) != nullptr;
    // The record and the caller get the same answer, 1 for a live texture and 0 for any other, and
    // the report comes after the push.
    Push(device_call::SurfaceRequest{surface.nativeHandle, live ? 1u : 0u});
    if (!live) Invalid("SurfaceRequest", surface.nativeHandle);
    return live ? 1 : 0;
}

const std::string* RecordingGraphicsDevice::TextureName(TextureHandle texture) {
    const Texture* t = textures_.Find(texture);
    return t != nullptr ? &t->name : nullptr;
}

uint64_t RecordingGraphicsDevice::Record_QuerySurface(const DeviceSurfaceRecord& surface) {
    device_call::QuerySurface r{surface.nativeHandle, 0};
    // The answer joins generation and index + 1 into 64 bits: index 4 with generation 2 gives
    // 0x0000000200000005. 0 is left for a texture that is not live.
    if (textures_.Find(surface.nativeHandle) != nullptr)
        r.result = (uint64_t(surface.nativeHandle.generation) << 32) | (surface.nativeHandle.index + 1u);
    Push(r);
    // A null handle gives 0 without a report; a handle that was set but is no longer live is filed
    // as invalid.
    if (r.result == 0 && !surface.nativeHandle.IsNull()) Invalid("QuerySurface", surface.nativeHandle);
    return r.result;
}

bool RecordingGraphicsDevice::Record_ReadSurfaceRegion(const DeviceSurfaceRecord& color, const DeviceSurfaceRecord*,
                                                int32_t x, int32_t y, int32_t width, int32_t height) {
    // Emptied before anything can fail, so a refused read does not leave the bytes of the previous
    // one.
    regionBytes_.clear();
    device_call::ReadSurfaceRegion r;
    r.texture = color.nativeHandle;
    Texture* t = textures_.Find(color.nativeHandle);
    if (t == nullptr) {
        Push(r);
        return Invalid("ReadSurfaceRegion", color.nativeHandle);
    }
    // The caller's rectangle may reach past the surface: only texels inside
    // are read, in 64-bit arithmetic so no extent can wrap.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, t->texels.width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + height, t->texels.height);
    // The record gets the clipped rectangle, not the requested one: x = -2 with width 5 on a
    // surface 4 wide is recorded as x = 0, width 3. When nothing is left, it keeps its initial
    // values and the read fails without a report.
    if (x1 > x0 && y1 > y0) {
        r.x = int32_t(x0);
        r.y = int32_t(y0);
        r.width = int32_t(x1 - x0);
        r.height = int32_t(y1 - y0);
        const size_t bpp = size_t(t->texels.bytesPerPixel);
        const size_t row = size_t(r.width) * bpp;
        for (int64_t yy = y0; yy < y1; ++yy) {
            // There is no slice in this offset, so the read covers the first slice of level 0.
            const size_t at = (size_t(yy) * size_t(t->texels.width) + size_t(x0)) * bpp;
            if (at + row > t->bytes.size()) break;
            regionBytes_.insert(regionBytes_.end(), t->bytes.begin() + at, t->bytes.begin() + at + row);
        }
        r.read = true;
    }
    Push(r);
    return r.read;
}

bool RecordingGraphicsDevice::Record_ReadTargetBytes(int32_t index, DeviceTargetBytes* out) {
    device_call::ReadTargetBytes r;
    r.index = index;
    // boundHandles_ carries the count the caller gave, which may exceed the number of slots, so it
    // is limited before the index is tested.
    const bool bound = index >= 0 && index < std::min(boundHandles_.colorCount, kMaxColorTargets);
    if (bound) r.texture = boundHandles_.colors[index].texture;
    // The display's surfaces and the pool's render surfaces keep no bytes
    // here; a render texture's colour lives in its device texture.
    const Texture* t = bound && !r.texture.IsNull() ? textures_.Find(r.texture) : nullptr;
    // Limited to formats with one-pixel units and a single slice, so that rows of width times
    // pixel size describe the whole store.
    if (t != nullptr && t->texels.blockWidth == 1 && t->texels.blockHeight == 1 && t->texels.depth <= 1 &&
        t->texels.width > 0 && t->texels.height > 0) {
        const uint64_t row = uint64_t(t->texels.width) * uint64_t(t->texels.bytesPerPixel);
        // The pitch is handed out as a 32-bit signed number, so a row that does not fit one is
        // refused.
        if (row <= uint64_t(INT32_MAX)) {
            out->width = t->texels.width;
            out->height = t->texels.height;
            out->format = t->desc.format;
            out->rowPitch = int32_t(row);
            // Without a buffer the call still fills in size, format and pitch and succeeds. A
            // caller can ask for these first and come back with memory.
            if (out->bytes != nullptr) {
                // The copy is cut to the caller's capacity and to the bytes really stored; the
                // record notes how many were copied.
                r.copied = std::min<uint64_t>({out->capacity, row * uint64_t(t->texels.height), t->bytes.size()});
                std::memcpy(out->bytes, t->bytes.data(), r.copied);
            }
            r.read = true;
        }
    }
    Push(r);
    return r.read;
}

void RecordingGraphicsDevice::Record_SetStereoMatrix(int32_t eye, int32_t kind, const float* matrix) {
    device_call::SetStereoMatrix r;
    r.eye = eye;
    r.kind = kind;
    // A null matrix is allowed and leaves the record's initial values.
    if (matrix != nullptr) CopyFloats(r.matrix, matrix);
    Push(r);
}

void RecordingGraphicsDevice::Record_Clear(uint32_t mask, const float* color, float depth, uint32_t stencil) {
    device_call::Clear r;
    r.mask = mask;
    if (color != nullptr) CopyFloats(r.color, color);
    r.depth = depth;
    r.stencil = stencil;
    Push(r);
    // The slice of -1 asks for all slices. Depth and stencil values go into the record only.
    FillBoundColors(mask, color, -1);
}

void RecordingGraphicsDevice::FillBoundColors(uint32_t mask, const float* color, int32_t slice) {
    // Only bit 0 of the mask concerns colour. A clear without it, or without a colour, changes no
    // bytes.
    if ((mask & 1u) == 0 || color == nullptr) return;
    const ColorRGBAf value{color[0], color[1], color[2], color[3]};
    const int32_t count = std::min(boundHandles_.colorCount, kMaxColorTargets);
    for (int32_t i = 0; i < count; ++i) {
        // The targets are found through the copied handles, not through the caller's surface
        // records. Targets without a live texture, with block-coded data or in a format that
        // cannot be filled are passed over, and the others are still filled.
        Texture* t = boundHandles_.colors[i].texture.IsNull() ? nullptr : textures_.Find(boundHandles_.colors[i].texture);
        if (t == nullptr || t->texels.blockWidth != 1 || t->texels.blockHeight != 1 ||
            !Image_ColorFillSupported(t->desc.format))
            continue;
        // A negative slice covers 0 to depth. Slice 2 of 6 covers just z = 2, and a slice past the
        // depth gives an empty range.
        const int32_t first = slice < 0 ? 0 : slice;
        const int32_t last = slice < 0 ? t->texels.depth : std::min(slice + 1, t->texels.depth);
        for (int32_t z = first; z < last; ++z) {
            const size_t at = TexelOffset(t->texels, 0, 0, z);
            // Describes one slice inside the texture's own level 0 bytes, with rows packed without
            // padding. Lower levels are not touched.
            const ImageDesc image{t->desc.format, t->texels.width, t->texels.height,
                                  t->texels.width * t->texels.bytesPerPixel, t->bytes.data() + at};
            Image_ConvertWithFallback(image, value);
        }
    }
}

bool RecordingGraphicsDevice::Record_FinishSurface(const DeviceSurfaceRecord& surface) {
    // Both handles are optional, and the surface handle is checked first. With neither set the
    // call succeeds.
    Push(device_call::FinishSurface{surface.nativeHandle, surface.surfaceHandle});
    if (!surface.surfaceHandle.IsNull() && surfaces_.Find(surface.surfaceHandle) == nullptr)
        return Invalid("FinishSurface", surface.surfaceHandle);
    if (!surface.nativeHandle.IsNull() && textures_.Find(surface.nativeHandle) == nullptr)
        return Invalid("FinishSurface", surface.nativeHandle);
    return true;
}

bool RecordingGraphicsDevice::Record_CopyCubeFaces(const DeviceSurfaceRecord& source, int32_t mip, int32_t size,
                                            uint32_t flags) {
    Push(device_call::CopyCubeFaces{source.surfaceHandle, source.nativeHandle, mip, size, flags});
    // A surface with a render-surface handle is copied from it; one without
    // lives in its device texture.
    if (!source.surfaceHandle.IsNull()) {
        if (surfaces_.Find(source.surfaceHandle) == nullptr) return Invalid("CopyCubeFaces", source.surfaceHandle);
        return true;
    }
    if (textures_.Find(source.nativeHandle) == nullptr) return Invalid("CopyCubeFaces", source.nativeHandle);
    return true;
}

bool RecordingGraphicsDevice::Record_Draw(const DeviceDrawDesc& draw) {
    Push(device_call::Draw{draw});
    // A vertex buffer is required, while a null index handle means a draw without indices. Only
    // the handles are checked; the call draws nothing.
    if (buffers_.Find(draw.vertices) == nullptr) return Invalid("Draw", draw.vertices);
    if (!draw.indices.IsNull() && buffers_.Find(draw.indices) == nullptr)
        return Invalid("Draw", draw.indices);
    return true;
}

// --- Copies.

uint64_t RecordingGraphicsDevice::Record_GetDefaultStream() {
    Push(device_call::GetDefaultStream{});
    return kDefaultStream;
}

BufferHandle RecordingGraphicsDevice::Record_CreateVertexStreams(const DeviceStreamSet& streams,
                                                          const VertexStreamDesc& desc, const void* data,
                                                          uint64_t bytes, uint32_t usage, uint32_t flags) {
    BufferHandle result{};
    if (bytes > 0 && bytes <= kMaxBufferBytes) {
        Buffer b;
        b.usage = usage;
        // Filled with zeros first, so a creation without data gives a buffer of zeros. The record
        // notes whether data was given, not the data.
        b.bytes.assign(bytes, 0);
        if (data != nullptr) std::memcpy(b.bytes.data(), data, bytes);
        result = buffers_.Add(std::move(b));
    } else {
        ReportError("CreateVertexStreams: invalid buffer size " + std::to_string(bytes));
    }
    Push(device_call::CreateVertexStreams{streams, desc, data != nullptr, bytes, usage, flags, result});
    return result;
}

bool RecordingGraphicsDevice::Record_DrawStreams(const DeviceStreamSet& streams, const DrawRange* ranges,
                                          uint32_t rangeCount, uint32_t layout) {
    device_call::DrawStreams record{streams, {}, layout, false};
    if (ranges != nullptr) record.ranges = Place(ranges, rangeCount);
    // Decides whether the draw counts as drawn: it needs at least one range and between 1 and
    // kDeviceStreamSetCapacity streams. The contents of the ranges are recorded but not checked.
    record.drawn = ranges != nullptr && rangeCount != 0 && streams.count != 0 &&
                   streams.count <= kDeviceStreamSetCapacity;
    // Read out before the push, because the record is moved from there.
    const bool drawn = record.drawn;
    Push(std::move(record));
    return drawn;
}

bool RecordingGraphicsDevice::Record_DrawStreamsIndirect(const DeviceStreamSet& streams, BufferHandle arguments,
                                                  uint64_t offset, bool indexed, uint32_t layout) {
    device_call::DrawStreamsIndirect record{streams, arguments, offset, indexed, layout, false};
    const Buffer* buffer = buffers_.Find(arguments);
    // The argument block takes 20 bytes for an indexed draw and 16 otherwise, and has to lie
    // wholly inside the buffer. In a buffer of 32 bytes the last valid offsets are 12 and 16.
    const uint64_t block = indexed ? 20 : 16;
    // The offset is compared with the size before it is subtracted, so the room left cannot wrap.
    record.drawn = buffer != nullptr && offset <= buffer->bytes.size() &&
                   block <= buffer->bytes.size() - offset && streams.count != 0 &&
                   streams.count <= kDeviceStreamSetCapacity;
    const bool drawn = record.drawn;
    Push(record);
    if (buffer == nullptr) return Invalid("DrawStreamsIndirect", arguments);
    return drawn;
}

bool RecordingGraphicsDevice::Record_CopyTexture(TextureHandle source, const DeviceBox& box,
                                          TextureHandle destination, int32_t x, int32_t y, int32_t z) {
    Push(device_call::CopyTexture{source, box, destination, x, y, z});
    // The plain copy works on level 0 of both textures; CopyTexels does the checks, the clipping
    // and the reports.
    return CopyTexels(source, 0, box, destination, 0, x, y, z, "CopyTexture");
}

bool RecordingGraphicsDevice::Record_CopyTextureLevel(TextureHandle source, int32_t sourceElement, int32_t sourceMip,
                                               const DeviceBox& box, TextureHandle destination,
                                               int32_t destinationElement, int32_t destinationMip, int32_t x,
                                               int32_t y, int32_t z) {
    Push(device_call::CopyTextureLevel{source, sourceElement, sourceMip, box, destination, destinationElement,
                                       destinationMip, x, y, z});
    // A negative element is refused before it is added to z, where it could land on another valid
    // slice: z = 2 with element -1 would become 1. Bad handles are still reported first.
    if (sourceElement < 0 || destinationElement < 0) {
        if (textures_.Find(source) == nullptr) return Invalid("CopyTextureLevel", source);
        if (textures_.Find(destination) == nullptr) return Invalid("CopyTextureLevel", destination);
        return false;
    }
    // Elements are stored as depth slices after the volume depth.
    DeviceBox moved = box;
    // Added in 64 bits and then clamped, so an extreme value stays outside the texture and is
    // clipped away instead of wrapping round into it. With z = 0, element 3 is slice 3.
    moved.z = int32_t(std::clamp<int64_t>(int64_t(box.z) + sourceElement, INT32_MIN, INT32_MAX));
    const int32_t toZ = int32_t(std::clamp<int64_t>(int64_t(z) + destinationElement, INT32_MIN, INT32_MAX));
    return CopyTexels(source, sourceMip, moved, destination, destinationMip, x, y, toZ, "CopyTextureLevel");
}

bool RecordingGraphicsDevice::CopyTexels(TextureHandle source, int32_t sourceMip, const DeviceBox& pixelBox,
                                         TextureHandle destination, int32_t destinationMip, int32_t x, int32_t y,
                                         int32_t z, const char* call) {
    Texture* sourceTexture = textures_.Find(source);
    if (sourceTexture == nullptr) return Invalid(call, source);
    Texture* destinationTexture = textures_.Find(destination);
    if (destinationTexture == nullptr) return Invalid(call, destination);
    // The two levels are looked up apart, so a copy can go from one mip of a texture to another of
    // the same texture.
    const Level from = LevelOf(*sourceTexture, sourceMip), into = LevelOf(*destinationTexture, destinationMip);
    if (from.texels == nullptr || into.texels == nullptr) {
        ReportError(std::string(call) + ": the " + (from.texels == nullptr ? "source" : "destination") +
                    " has no mip level " + std::to_string(from.texels == nullptr ? sourceMip : destinationMip));
        return false;
    }
    const Texels& st = *from.texels;
    const Texels& dt = *into.texels;
    // Unit size and block extents must agree. The format numbers themselves are not compared, so
    // two formats with equal units can be copied into each other.
    if (st.bytesPerPixel != dt.bytesPerPixel || st.blockWidth != dt.blockWidth || st.blockHeight != dt.blockHeight) {
        ReportError(std::string(call) + ": texel sizes differ");
        return false;
    }
    DeviceBox box = pixelBox;
    // The destination corner passes through ToUnits as a box without size, so it is held to the
    // same block boundaries as the source.
    DeviceBox to{x, y, z, 0, 0, 0};
    if (!ToUnits(st, &box) || !ToUnits(dt, &to)) {
        ReportError(std::string(call) + ": the box does not start on a block boundary");
        return false;
    }
    // Only x and y are taken back, since blocks span no depth and z is already in units.
    x = to.x;
    y = to.y;
    // Clip to the source, then the moved box to the destination.
    const Clip cs = ClipBox(box, st.width, st.height, st.depth);
    if (cs.Empty()) return false;
    // dx, dy and dz lead from a source unit to its place in the destination. A box at x = 6 of
    // width 4 in a source 8 wide is clipped to 6 to 8; copied to x = 0, dx is -6 and the target
    // range is 0 to 2.
    const int64_t dx = int64_t(x) - box.x, dy = int64_t(y) - box.y, dz = int64_t(z) - box.z;
    const int64_t x0 = std::max(cs.x0 + dx, int64_t(0)), x1 = std::min(cs.x1 + dx, int64_t(dt.width));
    const int64_t y0 = std::max(cs.y0 + dy, int64_t(0)), y1 = std::min(cs.y1 + dy, int64_t(dt.height));
    const int64_t z0 = std::max(cs.z0 + dz, int64_t(0)), z1 = std::min(cs.z1 + dz, int64_t(dt.depth));
    if (x0 >= x1 || y0 >= y1 || z0 >= z1) return false;
    const size_t rowBytes = size_t(x1 - x0) * size_t(dt.bytesPerPixel);
    // Rows through a copy so a texture copied onto itself reads what it held.
    std::vector<uint8_t> row(rowBytes);
    for (int64_t zz = z0; zz < z1; ++zz)
        for (int64_t yy = y0; yy < y1; ++yy) {
            // Subtracting the distances again gives the source position, which lies inside the
            // clipped source because the target range was cut from it.
            std::memcpy(row.data(), from.bytes->data() + TexelOffset(st, x0 - dx, yy - dy, zz - dz), rowBytes);
            std::memcpy(into.bytes->data() + TexelOffset(dt, x0, yy, zz), row.data(), rowBytes);
        }
    return true;
}

bool RecordingGraphicsDevice::Record_CopyBuffer(BufferHandle source, uint64_t sourceOffset, BufferHandle destination,
                                         uint64_t destinationOffset, uint64_t size) {
    Push(device_call::CopyBuffer{source, sourceOffset, destination, destinationOffset, size});
    Buffer* s = buffers_.Find(source);
    if (s == nullptr) return Invalid("CopyBuffer", source);
    Buffer* d = buffers_.Find(destination);
    if (d == nullptr) return Invalid("CopyBuffer", destination);
    // Both offsets must lie inside their buffers before the sizes are subtracted below; otherwise
    // the differences would wrap.
    if (sourceOffset >= s->bytes.size() || destinationOffset >= d->bytes.size()) return false;
    // A copy that is too long is shortened to what both buffers hold, where an update of the same
    // length would be refused.
    const uint64_t n = std::min({size, s->bytes.size() - sourceOffset, d->bytes.size() - destinationOffset});
    if (n == 0) return false;
    // Source and destination may be the same buffer with overlapping ranges, which memcpy does not
    // allow.
    std::memmove(d->bytes.data() + destinationOffset, s->bytes.data() + sourceOffset, n);
    return true;
}

bool RecordingGraphicsDevice::Record_CopyTextureToBuffer(TextureHandle source, const DeviceBox& pixelBox,
                                                  BufferHandle destination, uint64_t offset) {
    Push(device_call::CopyTextureToBuffer{source, pixelBox, destination, offset});
    Texture* s = textures_.Find(source);
    if (s == nullptr) return Invalid("CopyTextureToBuffer", source);
    Buffer* d = buffers_.Find(destination);
    if (d == nullptr) return Invalid("CopyTextureToBuffer", destination);
    DeviceBox box = pixelBox;
    // A box that does not start on a block boundary fails here without a report, unlike in the
    // copies between textures.
    if (!ToUnits(s->texels, &box)) return false;
    const Clip c = ClipBox(box, s->texels.width, s->texels.height, s->texels.depth);
    if (c.Empty() || offset >= d->bytes.size()) return false;
    const size_t rowBytes = size_t(c.x1 - c.x0) * size_t(s->texels.bytesPerPixel);
    // Rows are written one after another from the offset without padding, and only the clipped
    // part of the box is written, so parts outside the texture leave no gap.
    uint64_t at = offset;
    for (int64_t z = c.z0; z < c.z1; ++z)
        for (int64_t y = c.y0; y < c.y1; ++y) {
            // Running out of room ends the copy with success. With rows of 4 bytes and a buffer of
            // 10, the rows take 4, 4 and 2 bytes, and a fourth row finds at = 12 and stops.
            if (at >= d->bytes.size()) return true;
            const size_t n = std::min<uint64_t>(rowBytes, d->bytes.size() - at);
            std::memcpy(d->bytes.data() + at, s->bytes.data() + TexelOffset(s->texels, c.x0, y, z), n);
            at += rowBytes;
        }
    return true;
}

// --- Readbacks.

ReadbackDeviceHandle RecordingGraphicsDevice::Record_CreateReadback(uint64_t size) {
    Readback r;
    // Nothing is read yet. The size is the most that a delivery will later write to the
    // destination.
    r.size = size;
    const ReadbackDeviceHandle result = readbacks_.Add(std::move(r));
    Push(device_call::CreateReadback{size, result});
    return result;
}

bool RecordingGraphicsDevice::Record_ReadbackBuffer(ReadbackDeviceHandle request, BufferHandle buffer,
                                             uint64_t offset, uint64_t count, void* destination) {
    Push(device_call::ReadbackBuffer{request, buffer, offset, count});
    Readback* r = readbacks_.Find(request);
    if (r == nullptr) return Invalid("ReadbackBuffer", request);
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) return Invalid("ReadbackBuffer", buffer);
    // Only the pointer is kept, and Deliver writes through it later, so the memory must stay valid
    // until the readback is delivered or released.
    r->destination = static_cast<uint8_t*>(destination);
    // Only bytes the buffer really holds are delivered.
    const uint64_t size = b->bytes.size();
    // Offset and count are cut to the buffer without forming their sum: offset 12 with count 8 in
    // 16 bytes gives 12 to 16, and an offset past the end gives nothing.
    const uint64_t begin = std::min(offset, size);
    const uint64_t end = begin + std::min(count, size - begin);
    // The bytes are copied at request time, so later writes to the buffer do not change what is
    // delivered.
    r->source.assign(b->bytes.begin() + std::ptrdiff_t(begin), b->bytes.begin() + std::ptrdiff_t(end));
    r->status = kReadbackInFlight;
    return true;
}

bool RecordingGraphicsDevice::Record_ReadbackTexture(ReadbackDeviceHandle request, TextureHandle texture,
                                              const ReadbackRegion& region, void* destination) {
    Push(device_call::ReadbackTexture{request, texture, region});
    Readback* r = readbacks_.Find(request);
    if (r == nullptr) return Invalid("ReadbackTexture", request);
    Texture* t = textures_.Find(texture);
    if (t == nullptr) return Invalid("ReadbackTexture", texture);
    r->destination = static_cast<uint8_t*>(destination);
    r->source.clear();
    // The request counts as in flight from here on, also when the region is refused below. There
    // are then no bytes to deliver, but a waiting poll still completes it.
    r->status = kReadbackInFlight;
    if (region.width <= 0 || region.height <= 0 || region.depth <= 0) return false;
    const Level level = LevelOf(*t, region.mip);
    if (level.texels == nullptr) {
        ReportError("ReadbackTexture: the texture has no mip level " + std::to_string(region.mip));
        return false;
    }
    const Texels& texels = *level.texels;
    // The region's rows, tightly packed; texels outside the texture read as 0.
    // Never more than the request holds.
    // Block-coded textures read whole blocks.
    DeviceBox box{region.x, region.y, region.z, region.width, region.height, region.depth};
    if (!ToUnits(texels, &box)) return false;
    const uint64_t bpp = uint64_t(texels.bytesPerPixel);
    const uint64_t total = uint64_t(box.width) * uint64_t(box.height) * uint64_t(box.depth) * bpp;
    r->source.assign(std::min(total, r->size), 0);
    const Clip c = ClipBox(box, texels.width, texels.height, texels.depth);
    // A region wholly outside the texture still succeeds and delivers zeros.
    if (c.Empty()) return true;
    for (int64_t z = c.z0; z < c.z1; ++z)
        for (int64_t y = c.y0; y < c.y1; ++y) {
            // Position of the row in the packed region, counted from the region's own corner, so
            // clipped units keep their place and stay 0.
            const uint64_t at = ((uint64_t(z - box.z) * uint64_t(box.height) + uint64_t(y - box.y)) *
                                     uint64_t(box.width) +
                                 uint64_t(c.x0 - box.x)) *
                                bpp;
            // A row that starts past the request's size is skipped, and one that crosses it is cut
            // by the minimum below.
            if (at >= r->source.size()) continue;
            const size_t n = std::min<uint64_t>(uint64_t(c.x1 - c.x0) * bpp, r->source.size() - at);
            std::memcpy(r->source.data() + at, level.bytes->data() + TexelOffset(texels, c.x0, y, z), n);
        }
    return true;
}

void RecordingGraphicsDevice::Deliver(Readback& r) {
    // Only a readback in flight is delivered, so polling again after it is done does not write to
    // the destination a second time.
    if (r.status != kReadbackInFlight) return;
    // The bytes taken from a buffer were not yet cut to the size of the request; that happens
    // here.
    const size_t n = std::min<uint64_t>(r.source.size(), r.size);
    if (n != 0 && r.destination != nullptr) std::memcpy(r.destination, r.source.data(), n);
    r.status = kReadbackDone;
}

void RecordingGraphicsDevice::Record_PollReadback(ReadbackDeviceHandle request, bool wait) {
    Readback* r = readbacks_.Find(request);
    // The record shows the status before this poll delivers anything, so the poll that completes a
    // request is still recorded as in flight.
    Push(device_call::PollReadback{request, wait, r != nullptr ? r->status : kReadbackInvalid});
    if (r == nullptr) {
        Invalid("PollReadback", request);
        return;
    }
    // Without wait, a request completes only when the configuration says that readbacks are
    // finished; otherwise it stays in flight however often it is polled.
    if (wait || config_.readbacksFinished) Deliver(*r);
}

// Sets the status directly, with no record, no report and no delivery. A status other than in
// flight makes Deliver pass the request over.
bool RecordingGraphicsDevice::SetReadbackStatus(ReadbackDeviceHandle request, int32_t status) {
    Readback* r = readbacks_.Find(request);
    if (r == nullptr) return false;
    r->status = status;
    return true;
}

// Reads the status without a record and without delivering, so asking repeatedly does not advance
// a request.
int32_t RecordingGraphicsDevice::Record_GetReadbackStatus(ReadbackDeviceHandle request) {
    const Readback* r = readbacks_.Find(request);
    if (r == nullptr) {
        Invalid("GetReadbackStatus", request);
        return kReadbackInvalid;
    }
    return r->status;
}

bool RecordingGraphicsDevice::Record_ReleaseReadback(ReadbackDeviceHandle request) {
    Push(device_call::ReleaseReadback{request});
    // Bytes not delivered by now are dropped with the request, and the destination is not written.
    return readbacks_.Remove(request) || Invalid("ReleaseReadback", request);
}

// --- Fences.

FenceHandle RecordingGraphicsDevice::Record_InsertFence() {
    // Each fence takes the next serial and has passed once completedSerial_ reaches it: with 4
    // completed, serials 1 to 4 have passed and 5 has not.
    const FenceHandle result = fences_.Add(Fence{++submittedSerial_});
    Push(device_call::InsertFence{result});
    return result;
}

bool RecordingGraphicsDevice::Record_IsFencePassed(FenceHandle fence) {
    const Fence* f = fences_.Find(fence);
    // A fence that is not live counts as not passed in the record, and is then reported as
    // invalid.
    const bool passed = f != nullptr && f->serial <= completedSerial_;
    Push(device_call::IsFencePassed{fence, passed});
    if (f == nullptr) return Invalid("IsFencePassed", fence);
    return passed;
}

bool RecordingGraphicsDevice::Record_WaitForFence(FenceHandle fence) {
    Push(device_call::WaitForFence{fence});
    const Fence* f = fences_.Find(fence);
    if (f == nullptr) return Invalid("WaitForFence", fence);
    // Waiting for one fence also completes those with lower serials. The maximum keeps a wait for
    // an older fence from moving progress back.
    completedSerial_ = std::max(completedSerial_, f->serial);
    return true;
}

bool RecordingGraphicsDevice::Record_DestroyFence(FenceHandle fence) {
    Push(device_call::DestroyFence{fence});
    return fences_.Remove(fence) || Invalid("DestroyFence", fence);
}

// --- Buffer draws and draw state.

bool RecordingGraphicsDevice::Record_DrawBuffers(const DeviceBufferBinding& vertices, uint32_t stride,
                                          const DeviceBufferBinding& indices, const void*, uint32_t indexSize,
                                          const DrawRange* ranges, uint32_t rangeCount, uint32_t layout) {
    device_call::DrawBuffers record{vertices, stride, indices, indexSize, {}, layout, false};
    if (ranges != nullptr) record.ranges = Place(ranges, rangeCount);
    // Both handles are checked before the push, so that the record can carry the outcome, and are
    // reported after it. A null index handle is accepted.
    const bool vertexOk = buffers_.Find(vertices.buffer) != nullptr;
    const bool indexOk = indices.buffer.IsNull() || buffers_.Find(indices.buffer) != nullptr;
    // The index size must be 2 or 4 even when no index buffer is given.
    record.drawn =
        vertexOk && indexOk && ranges != nullptr && rangeCount != 0 && (indexSize == 2 || indexSize == 4);
    const bool drawn = record.drawn;
    Push(std::move(record));
    if (!vertexOk) return Invalid("DrawBuffers", vertices.buffer);
    if (!indexOk) return Invalid("DrawBuffers", indices.buffer);
    return drawn;
}

StateObjectHandle RecordingGraphicsDevice::Record_CreateStencilState(const uint8_t bytes[12]) {
    device_call::CreateStencilState r;
    std::memcpy(r.bytes, bytes, sizeof(r.bytes));
    std::array<uint8_t, 12> key;
    std::memcpy(key.data(), bytes, key.size());
    // Equal bytes share one state object, so asking twice gives the same handle. A key is added
    // only when it was not found, so at most one entry matches and the loop needs no early end.
    for (const auto& [known, handle] : stencilStates_)
        if (known == key) r.result = handle;
    if (r.result.IsNull()) {
        r.result = stateObjects_.Add({DeviceStateKind::kStencil, std::vector<uint8_t>(key.begin(), key.end())});
        stencilStates_.emplace_back(key, r.result);
    }
    // Recorded for a shared state as well as for a new one, so the records show each request.
    Push(r);
    return r.result;
}

void RecordingGraphicsDevice::Record_ApplyStateObject(StateObjectHandle stateObject, int32_t mode) {
    Push(device_call::ApplyStateObject{stateObject, mode});
    if (stateObjects_.Find(stateObject) == nullptr) Invalid("ApplyStateObject", stateObject);
}

void RecordingGraphicsDevice::Record_SetDrawRecordData(const void* data) {
    // Kept as an address only. The data behind it is not read, so the record does not show its
    // contents.
    Push(device_call::SetDrawRecordData{reinterpret_cast<uint64_t>(data)});
}

// --- Deferred work.

bool RecordingGraphicsDevice::Record_AddFrameCallback(DeviceFrameCallback callback, void* context) {
    const std::pair<DeviceFrameCallback, void*> entry{callback, context};
    // Function and context together identify an entry: one function may be added with several
    // contexts, but the same pair only once. A null function or a full list is refused without a
    // report.
    const bool accepted =
        callback != nullptr && frameCallbacks_.size() < kDeviceFrameCallbackMax &&
        std::find(frameCallbacks_.begin(), frameCallbacks_.end(), entry) == frameCallbacks_.end();
    if (accepted) frameCallbacks_.push_back(entry);
    Push(device_call::AddFrameCallback{callback, reinterpret_cast<uint64_t>(context), accepted});
    return accepted;
}

bool RecordingGraphicsDevice::Record_RemoveFrameCallback(DeviceFrameCallback callback, void* context) {
    const auto at = std::find(frameCallbacks_.begin(), frameCallbacks_.end(),
                              std::pair<DeviceFrameCallback, void*>{callback, context});
    const bool removed = at != frameCallbacks_.end();
    // The entries after it move up and keep their order, which is the order in which
    // Record_EndFrame runs them.
    if (removed) frameCallbacks_.erase(at);
    Push(device_call::RemoveFrameCallback{callback, reinterpret_cast<uint64_t>(context), removed});
    return removed;
}

// --- Pipeline warm-up.

VertexInputHandle RecordingGraphicsDevice::Record_CreateVertexInput(const PipelineChannelWords& channels,
                                                             uint32_t mask) {
    device_call::CreateVertexInput record;
    // The channel words are copied twice, for the record and for the stored object, so the
    // caller's array is not needed after the call.
    std::copy(std::begin(channels), std::end(channels), record.channels);
    record.mask = mask;
    VertexInput input;
    std::copy(std::begin(channels), std::end(channels), input.channels);
    input.mask = mask;
    record.result = vertexInputs_.Add(input);
    Push(record);
    return record.result;
}

StateObjectHandle RecordingGraphicsDevice::Record_CreateStateObject(DeviceStateKind kind, const void* bytes,
                                                            uint32_t size) {
    device_call::CreateStateObject record;
    record.kind = kind;
    // Without bytes no object is made: the record gets an empty array and the caller a null
    // handle, without a report.
    if (bytes != nullptr) {
        const auto* first = static_cast<const uint8_t*>(bytes);
        record.bytes = Place(first, size);
        record.result = stateObjects_.Add({kind, std::vector<uint8_t>(first, first + size)});
    }
    Push(record);
    return record.result;
}

JobFence RecordingGraphicsDevice::Record_CreatePipelineState(const DevicePipelineRequest& request,
                                                      JobFence dependency) {
    // Nothing runs in the background here: the dependency is waited for (and
    // released when combined) and the creation is done when the call returns.
    JobFence_Complete(JobScheduler_Global(), dependency, 1);
    // Every object the request names must be one this device made (a null
    // state object stands for a part the render state leaves out); a request
    // naming another is refused before anything is created from it.
    const char* badField = nullptr;
    uint32_t badIndex = 0, badGeneration = 0;
    DeviceResourceKind badKind = DeviceResourceKind::kStateObject;
    if (!request.vertexInput.IsNull() && vertexInputs_.Find(request.vertexInput) == nullptr) {
        badField = "vertexInput";
        badKind = DeviceResourceKind::kVertexInput;
        badIndex = request.vertexInput.index;
        badGeneration = request.vertexInput.generation;
    }
    const std::pair<const char*, StateObjectHandle> states[] = {
        {"blend", request.blend}, {"depth", request.depth}, {"stencil", request.stencil}, {"raster", request.raster}};
    // Only the first bad handle is reported, with the vertex input before blend, depth, stencil
    // and raster. The test of badField also keeps a bad state from replacing a bad vertex input.
    for (const auto& [field, handle] : states)
        if (badField == nullptr && !handle.IsNull() && stateObjects_.Find(handle) == nullptr) {
            badField = field;
            badIndex = handle.index;
            badGeneration = handle.generation;
        }
    if (badField != nullptr) {
        // The refused request is recorded with an empty fence, the same as the caller receives.
        Push(device_call::CreatePipelineState{Box(request), dependency, JobFence{}});
        ReportInvalid("CreatePipelineState", badKind, badIndex, badGeneration, badField);
        return JobFence{};
    }
    // The fence is signalled before anyone else sees it, so a caller that waits for it finds it
    // done.
    const JobFence done = JobFence_CreatePending();
    JobFence_Signal(done);
    Push(device_call::CreatePipelineState{Box(request), dependency, done});
    return done;
}

void* RecordingGraphicsDevice::Record_BeginTransientVertices(uint32_t stride, uint32_t count) {
    Push(device_call::BeginTransientVertices{stride, count});
    // Multiplied in 64 bits. A size of 0 or above 16777216 bytes gives null without a report and
    // leaves the previous vertices in place.
    const uint64_t size = static_cast<uint64_t>(stride) * count;
    if (size == 0 || size > (1u << 24)) return nullptr;
    transientVertices_.assign(size, 0xCD);  // garbage until the caller writes it
    // The pointer leads into the device's own vector and holds until the next successful call
    // assigns it anew.
    return transientVertices_.data();
}

void RecordingGraphicsDevice::Record_CommitTransientVertices() {
    // Takes the whole room as it stands now, so the caller must have written its vertices before
    // this call. Bytes left unwritten are recorded with their filler value.
    Push(device_call::CommitTransientVertices{Place(transientVertices_.data(), transientVertices_.size())});
}

bool RecordingGraphicsDevice::Record_EnqueueCallback(DeviceDeferredCallback callback, const void* payload,
                                              uint32_t size) {
    // A payload may be missing only when its size is 0. A refused call is recorded without its
    // payload, and the callback does not run.
    const bool accepted =
        callback != nullptr && size <= kDeviceCallbackPayloadMax && (size == 0 || payload != nullptr);
    device_call::EnqueueCallback record{callback, {}, accepted};
    if (accepted && size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        record.payload.assign(bytes, bytes + size);
    }
    // The record is moved away by the push, so the callback gets its bytes from a copy of its own.
    std::vector<uint8_t> copy = record.payload;
    Push(std::move(record));
    // Runs inside this call, after the record is stored, so records the callback makes come after
    // it. A payload of size 0 is passed as null.
    if (accepted) callback(this, copy.empty() ? nullptr : copy.data(), size);
    return accepted;
}

// --- Dump.

namespace {

// The Append overloads turn one field value into text, and DeviceRecord_Describe picks one by
// type. A plain pointer without an overload of its own converts to bool and shows as true or
// false.
void Append(std::string& out, bool v) { out += v ? "true" : "false"; }
void Append(std::string& out, const std::string& v) { out += '"' + v + '"'; }
void Append(std::string& out, float v) {
    char buf[32];
    // %g gives up to six significant digits: 0.5 shows as 0.5 and 1000000 as 1e+06. Floats that
    // differ only beyond that look the same in a dump.
    std::snprintf(buf, sizeof(buf), "%g", double(v));
    out += buf;
}
template <class T>
requires std::is_integral_v<T>
void Append(std::string& out, T v) {
    // One-byte integers show as numbers, so 65 appears as 65 and not as a letter.
    if constexpr (sizeof(T) == 1)
        out += std::to_string(int(v));
    else
        out += std::to_string(v);
}
void Append(std::string& out, EngineTextureId id) { out += "texture id " + std::to_string(id.value); }
template <DeviceResourceKind K>
void Append(std::string& out, DeviceHandle<K> h) {
    // A set handle reads like buffer{3,1}, index before generation, so a reused slot can be told
    // from its earlier occupant.
    if (h.IsNull()) {
        out += "null";
        return;
    }
    out += DeviceResourceKind_Name(K);
    out += "{" + std::to_string(h.index) + "," + std::to_string(h.generation) + "}";
}
// Bound by reference so that the length is known; the values appear as [1 0 0], divided by spaces.
template <size_t N>
void Append(std::string& out, const float (&v)[N]) {
    out += "[";
    for (size_t i = 0; i < N; ++i) {
        if (i != 0) out += " ";
        Append(out, v[i]);
    }
    out += "]";
}
// Lists of values: a record's own vectors and the arrays it keeps in the
// frame's arena read the same. Bytes show as their count.
template <class T>
inline constexpr bool kIsRecordList = false;
// Only types marked by these specialisations reach the list overload below, which keeps it from
// competing for other types.
template <class T>
inline constexpr bool kIsRecordList<std::vector<T>> = true;
template <class T>
inline constexpr bool kIsRecordList<device_call::DeviceRecordArray<T>> = true;
template <class List>
requires kIsRecordList<List> void Append(std::string& out, const List& values) {
    if constexpr (std::is_same_v<typename List::value_type, uint8_t>) {
        out += std::to_string(values.size()) + " bytes";
    } else {
        out += "[";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i != 0) out += " ";
            Append(out, values[i]);
        }
        out += "]";
    }
}
// Corner and size are divided by a space: {0,0,0 4x4x1} starts at the origin and is 4 wide, 4 high
// and 1 deep.
void Append(std::string& out, const DeviceBox& b) {
    out += "{" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.z) + " " +
           std::to_string(b.width) + "x" + std::to_string(b.height) + "x" + std::to_string(b.depth) + "}";
}
void Append(std::string& out, const DeviceViewport& v) {
    out += "{" + std::to_string(v.x) + "," + std::to_string(v.y) + " " + std::to_string(v.width) + "x" +
           std::to_string(v.height) + "}";
}
void Append(std::string& out, const ReadbackRegion& r) {
    Append(out, DeviceBox{r.x, r.y, r.z, r.width, r.height, r.depth});
    out += " mip " + std::to_string(r.mip) + " face " + std::to_string(r.face);
}
void Append(std::string& out, const DeviceSamplerDesc& s) {
    out += "{dimension " + std::to_string(s.dimension) + " filter " + std::to_string(s.filter) + " wrap " +
           std::to_string(s.wrapU) + "," + std::to_string(s.wrapV) + "," + std::to_string(s.wrapW) +
           " anisotropy " + std::to_string(s.anisotropy) + " mipBias ";
    Append(out, s.mipBias);
    out += " mipsPresent " + std::to_string(int(s.mipsPresent)) + " remapSelect " +
           std::to_string(s.remapSelect) + " extra " + std::to_string(s.extra) + "}";
}

}  // namespace

const char* DeviceRecord_Name(const DeviceRecord& record) {
    // The name is a constant of each record type, so nothing but the variant's current alternative
    // decides it.
    return std::visit([](const auto& r) { return std::decay_t<decltype(r)>::kName; }, record);
}

std::string DeviceRecord_Describe(const DeviceRecord& record) {
    return std::visit(
        [](const auto& r) {
            std::string line = std::decay_t<decltype(r)>::kName;
            // Each record hands its fields to the lambda one at a time as name and value, and the
            // line grows by a space and name=value. A field left out of a record's Fields does not
            // appear in the dump.
            r.Fields([&line](const char* name, const auto& value) {
                line += ' ';
                line += name;
                line += '=';
                Append(line, value);
            });
            return line;
        },
        record);
}

std::string RecordingGraphicsDevice::DumpFrame(uint64_t frame) const {
    std::string out;
    // Walks all kept records and picks those of one frame. A frame that has been dropped or has no
    // records gives empty text.
    VisitRecords([&](const DeviceRecordEntry& e) {
        if (e.frame != frame) return;
        out += DeviceRecord_Describe(e.call);
        out += '\n';
    });
    return out;
}

void RecordingGraphicsDevice::PrintFrame(uint64_t frame, std::FILE* out) const {
    std::fputs(("frame " + std::to_string(frame) + "\n").c_str(), out);
    std::fputs(DumpFrame(frame).c_str(), out);
}

// --- Direct device access for scripts.

BufferHandle RecordingGraphicsDevice::Record_CreateDescribedBuffer(uint64_t size, uint32_t stride, uint32_t kind,
                                                                   uint32_t alignment, uint32_t reservedA,
                                                                   uint32_t reservedB) {
    // The kind is stored as the buffer's usage; stride, alignment and the two reserved values are
    // only recorded.
    const BufferHandle result = AddBuffer(size, kind, "CreateDescribedBuffer");
    Push(device_call::CreateDescribedBuffer{size, stride, kind, alignment, reservedA, reservedB, result});
    return result;
}

bool RecordingGraphicsDevice::Record_SetBufferData(BufferHandle buffer, const void* data, uint64_t size) {
    Push(device_call::SetBufferData{buffer, size, uint8_t{data == nullptr}});
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) return Invalid("SetBufferData", buffer);
    // Null data fills the whole buffer with zeros and ignores the size.
    if (data == nullptr) {
        std::fill(b->bytes.begin(), b->bytes.end(), uint8_t{0});
        return true;
    }
    // A larger size is refused and changes nothing. A smaller one overwrites the front and leaves
    // the remaining bytes.
    if (size > b->bytes.size()) {
        ReportError("SetBufferData: " + std::to_string(size) + " bytes for a buffer of " +
                    std::to_string(b->bytes.size()));
        return false;
    }
    if (size != 0) std::memcpy(b->bytes.data(), data, size);
    return true;
}

bool RecordingGraphicsDevice::Record_UpdateBufferRegions(BufferHandle buffer, const DeviceBufferRegion* regions,
                                                         int32_t count, int64_t base, int64_t reserved,
                                                         int32_t mode) {
    Push(device_call::UpdateBufferRegions{buffer, count, base, reserved, mode});
    Buffer* b = buffers_.Find(buffer);
    if (b == nullptr) return Invalid("UpdateBufferRegions", buffer);
    // A count of 0 or less is a success with nothing to do. A positive count without regions fails
    // without a report.
    if (count <= 0 || regions == nullptr) return count <= 0;
    const uint64_t length = b->bytes.size();
    // Every region is checked before any is written.
    for (int32_t i = 0; i < count; ++i) {
        const DeviceBufferRegion& r = regions[i];
        // Each comparison keeps the next subtraction from wrapping. With 100 bytes, base 20 and
        // offset 50, a region may take up to 30 bytes. A null pointer is accepted only for an
        // empty region.
        const bool inside = base >= 0 && static_cast<uint64_t>(base) <= length &&
                            r.offset <= length - static_cast<uint64_t>(base) &&
                            r.size <= length - static_cast<uint64_t>(base) - r.offset &&
                            (r.data != nullptr || r.size == 0);
        if (!inside) {
            ReportError("UpdateBufferRegions: region " + std::to_string(i) + " leaves the buffer of " +
                        std::to_string(length) + " bytes");
            return false;
        }
    }
    // Mode 0 ends after the checks and writes nothing.
    if (mode == 0) return true;
    // Regions are written in order, so where two overlap the later one stays.
    for (int32_t i = 0; i < count; ++i)
        if (regions[i].size != 0)
            std::memcpy(b->bytes.data() + base + regions[i].offset, regions[i].data, regions[i].size);
    return true;
}

uint32_t RecordingGraphicsDevice::Record_GetVertexLayout(const VertexChannelTable& table) {
    // The number comes from the global layout cache, while the formats of Record_GetVertexFormat
    // are numbered by this device itself.
    const uint32_t layout = VertexLayoutCache_Get(VertexLayoutCache_Global(), table);
    device_call::GetVertexLayout record;
    record.table = table;
    record.layout = layout;
    Push(std::move(record));
    return layout;
}

uint64_t RecordingGraphicsDevice::Record_ObjectOperation(uint64_t object) {
    Push(device_call::ObjectOperation{object});
    return object;
}

int32_t RecordingGraphicsDevice::Record_SetObjectState(uint64_t object, int32_t state) {
    Push(device_call::SetObjectState{object, state});
    // A known object gets the new state and the caller the previous one; an object seen for the
    // first time is added and answered with 0.
    for (auto& [key, value] : objectStates_)
        if (key == object) return std::exchange(value, state);
    objectStates_.emplace_back(object, state);
    return 0;
}

bool RecordingGraphicsDevice::Record_SubmitPropertySheet(const PropertySheet* sheet) {
    // Only the number of names is recorded, 0 for a missing sheet; the values are not read.
    Push(device_call::SubmitPropertySheet{sheet != nullptr ? sheet->names.count : 0});
    return sheet != nullptr;
}

int32_t RecordingGraphicsDevice::Record_GetIntSetting() { return intSetting_; }

int32_t RecordingGraphicsDevice::Record_SetIntSetting(int32_t value) {
    Push(device_call::SetIntSetting{value});
    // Returns the value that was set before, so a caller can restore it later.
    return std::exchange(intSetting_, value);
}

int32_t RecordingGraphicsDevice::Record_GetBackendKind() { return config_.backendKind; }

}  // namespace orrery

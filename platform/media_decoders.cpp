/*
 * Wraps libvpx's VP8 and VP9 decoders as reference-counted objects reached in steps: the
 * enumerator lists activations, an activation makes a decoder, and the decoder takes compressed
 * data and hands back pictures. Objects start with one reference and delete themselves when
 * Release drops the last. One atomic count rises and falls with these objects and the arrays that
 * list them, so anything left unreleased shows up in it. The enumerator in use sits behind an
 * atomic pointer that can be swapped.
 */
#include "platform/media_decoders.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace orrery {
namespace {

std::atomic<int64_t> g_liveMediaObjects{0};

// A decoder over one libvpx decoding context.
class VpxDecoder final : public MediaDecoder {
public:
    VpxDecoder() { g_liveMediaObjects.fetch_add(1); }
    // Kept out of the constructor so that a failure can be returned as a result.
    bool Init(vpx_codec_iface_t* iface) { return vpx_codec_dec_init(&context_, iface, nullptr, 0) == VPX_CODEC_OK; }
    uint32_t Release() override {
        // The count is copied first because the members are gone once the object deletes itself.
        const uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    int32_t Decode(const uint8_t* data, size_t size) override {
        // libvpx takes the size as an unsigned int; without the upper bound the cast would turn
        // 4294967297 into 1.
        if (data == nullptr || size == 0 || size > UINT32_MAX) return kMediaResultInvalidArgument;
        // Starts NextFrame at the first picture of this call; the old position belongs to the
        // previous one.
        iterator_ = nullptr;
        return vpx_codec_decode(&context_, data, static_cast<unsigned>(size), nullptr, 0) == VPX_CODEC_OK
                   ? kMediaResultOk
                   : kMediaResultFail;
    }
    // Each call moves the iterator on, so callers loop until false. The luma pointer refers to the
    // decoder's own memory: use it before the next Decode or the final Release.
    bool NextFrame(MediaDecodedFrame* frame) override {
        const vpx_image_t* image = vpx_codec_get_frame(&context_, &iterator_);
        if (image == nullptr) return false;
        *frame = {image->d_w, image->d_h, image->planes[VPX_PLANE_Y], image->stride[VPX_PLANE_Y]};
        return true;
    }

private:
    // Private, so outside code has to go through Release.
    ~VpxDecoder() override {
        vpx_codec_destroy(&context_);
        g_liveMediaObjects.fetch_sub(1);
    }
    vpx_codec_ctx_t context_{};
    vpx_codec_iter_t iterator_ = nullptr;
    uint32_t references_ = 1;
};

class VpxActivation final : public MediaActivation {
public:
    explicit VpxActivation(vpx_codec_iface_t* (*iface)()) : iface_(iface) { g_liveMediaObjects.fetch_add(1); }
    uint32_t Release() override {
        const uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    int32_t ActivateObject(uint32_t interfaceId, MediaObject** object) override {
        if (object == nullptr) return kMediaResultInvalidArgument;
        *object = nullptr;
        if (interfaceId != kMediaInterfaceDecoder) return kMediaResultNoInterface;
        auto* decoder = new VpxDecoder();
        if (!decoder->Init(iface_())) {
            // Drops the only reference, which destroys the decoder and takes it off the live
            // count; the caller's pointer stays null.
            decoder->Release();
            return kMediaResultFail;
        }
        *object = decoder;
        return kMediaResultOk;
    }

private:
    ~VpxActivation() override { g_liveMediaObjects.fetch_sub(1); }
    vpx_codec_iface_t* (*iface_)();
    uint32_t references_ = 1;
};

struct VpxDecoderKind {
    uint32_t subtype;
    vpx_codec_iface_t* (*iface)();
};
const VpxDecoderKind kVpxDecoders[] = {{kMediaSubtypeVp8, &vpx_codec_vp8_dx}, {kMediaSubtypeVp9, &vpx_codec_vp9_dx}};

// Lists the decoders whose input matches: a subtype of 0 matches any.
int32_t VpxEnumerate(uint32_t category, uint32_t /*flags*/, const MediaTypePair* input,
                     const MediaTypePair* /*output*/, MediaActivation*** activations, uint32_t* count) {
    if (activations == nullptr || count == nullptr) return kMediaResultInvalidArgument;
    *activations = nullptr;
    *count = 0;
    // A category or major type with no decoders here is a success with a null array and a count of
    // 0.
    if (category != kMediaCategoryVideoDecoder) return kMediaResultOk;
    if (input != nullptr && input->major != kMediaMajorVideo) return kMediaResultOk;
    // Counts first to size the array, then fills it, so both loops must test the same condition. A
    // null input or subtype 0 gives 2 entries, VP9 alone gives 1.
    uint32_t matching = 0;
    for (const VpxDecoderKind& kind : kVpxDecoders)
        if (input == nullptr || input->subtype == 0 || input->subtype == kind.subtype) ++matching;
    if (matching == 0) return kMediaResultOk;
    auto** array = static_cast<MediaActivation**>(std::calloc(matching, sizeof(MediaActivation*)));
    if (array == nullptr) return kMediaResultFail;
    // The array counts as one object itself: listing VP9 alone adds 2, the array and its
    // activation.
    g_liveMediaObjects.fetch_add(1);
    uint32_t n = 0;
    for (const VpxDecoderKind& kind : kVpxDecoders)
        if (input == nullptr || input->subtype == 0 || input->subtype == kind.subtype)
            array[n++] = new VpxActivation(kind.iface);
    *activations = array;
    *count = n;
    return kMediaResultOk;
}

// Frees only the array. The activations in it hold their own references and are released one by
// one by the caller.
void VpxFreeArray(MediaActivation** activations) {
    if (activations == nullptr) return;
    std::free(activations);
    g_liveMediaObjects.fetch_sub(1);
}

constexpr MediaDecoderEnumerator kVpxEnumerator{&VpxEnumerate, &VpxFreeArray};
std::atomic<const MediaDecoderEnumerator*> g_mediaDecoderEnumerator{&kVpxEnumerator};

}  // namespace

const MediaDecoderEnumerator* MediaDecoders_SetEnumerator(const MediaDecoderEnumerator* enumerator) {
    // Swaps in one atomic step and returns the previous enumerator, so a caller can put it back.
    return g_mediaDecoderEnumerator.exchange(enumerator);
}
const MediaDecoderEnumerator* MediaDecoders_Enumerator() { return g_mediaDecoderEnumerator.load(); }
const MediaDecoderEnumerator* MediaDecoders_DefaultEnumerator() { return &kVpxEnumerator; }

bool MediaFoundation_EnsureLoaded() {
    const MediaDecoderEnumerator* enumerator = MediaDecoders_Enumerator();
    return enumerator != nullptr && enumerator->enumerate != nullptr && enumerator->freeArray != nullptr;
}

int64_t MediaDecoders_LiveObjects() { return g_liveMediaObjects.load(); }

}  // namespace orrery

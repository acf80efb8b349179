// The default decoder enumerator against libvpx itself: frames the libvpx
// encoder produced decode through the activated decoder to the encoded size.
#include "platform/media_decoders.h"

#include <gtest/gtest.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <vector>

namespace orrery {
namespace {

// One key frame of a flat grey picture, compressed by libvpx's own encoder.
std::vector<uint8_t> EncodeKeyFrame(vpx_codec_iface_t* iface, unsigned width, unsigned height) {
    // The defaults have to be loaded before the size and timing are set, because the call fills
    // the whole configuration and would overwrite them.
    vpx_codec_enc_cfg_t config;
    EXPECT_EQ(vpx_codec_enc_config_default(iface, &config, 0), VPX_CODEC_OK);
    config.g_w = width;
    config.g_h = height;
    config.g_timebase = {1, 30};
    // With no look-ahead the encoder need not hold the picture back to wait for later ones, which
    // suits a stream of a single frame.
    config.g_lag_in_frames = 0;
    vpx_codec_ctx_t encoder;
    EXPECT_EQ(vpx_codec_enc_init(&encoder, iface, &config, 0), VPX_CODEC_OK);
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, width, height, 1);
    for (unsigned plane = 0; plane < 3; ++plane) {
        // I420 chroma planes have half the rows, rounded up: a height of 48 gives 24 rows and 49
        // would give 25. Each row is filled over its full stride, so padding bytes hold 128 too.
        const unsigned rows = plane == 0 ? height : (height + 1) / 2;
        for (unsigned y = 0; y < rows; ++y)
            std::fill_n(image.planes[plane] + y * image.stride[plane], image.stride[plane], uint8_t{128});
    }
    std::vector<uint8_t> frame;
    const auto drain = [&] {
        // The iterator must start at null for each drain, since libvpx uses it to walk the packets
        // of the latest encode call. The bytes are copied out because the packet buffer belongs to
        // the encoder, and the empty check keeps the first frame if more follow.
        vpx_codec_iter_t it = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder, &it))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT && frame.empty()) {
                const auto* bytes = static_cast<const uint8_t*>(packet->data.frame.buf);
                frame.assign(bytes, bytes + packet->data.frame.sz);
            }
    };
    EXPECT_EQ(vpx_codec_encode(&encoder, &image, 0, 1, VPX_EFLAG_FORCE_KF, VPX_DL_GOOD_QUALITY), VPX_CODEC_OK);
    drain();
    // A null image flushes the encoder, so a frame it still held back comes out in the second
    // drain.
    EXPECT_EQ(vpx_codec_encode(&encoder, nullptr, 0, 1, 0, VPX_DL_GOOD_QUALITY), VPX_CODEC_OK);
    drain();
    vpx_img_free(&image);
    vpx_codec_destroy(&encoder);
    return frame;
}

TEST(MediaDecodersTest, TheDefaultEnumeratorDecodesWhatLibvpxEncoded) {
    ASSERT_TRUE(MediaFoundation_EnsureLoaded());
    const MediaDecoderEnumerator* enumerator = MediaDecoders_DefaultEnumerator();
    // Taken before the loop, so that each pass can show that its releases bring the object count
    // back to where it started.
    const int64_t live = MediaDecoders_LiveObjects();
    struct Case {
        uint32_t subtype;
        vpx_codec_iface_t* (*encoder)();
    };
    for (const Case& c : {Case{kMediaSubtypeVp8, &vpx_codec_vp8_cx}, Case{kMediaSubtypeVp9, &vpx_codec_vp9_cx}}) {
        SCOPED_TRACE(c.subtype);
        const std::vector<uint8_t> frame = EncodeKeyFrame(c.encoder(), 64, 48);
        ASSERT_FALSE(frame.empty());
        const MediaTypePair input{kMediaMajorVideo, c.subtype};
        MediaActivation** activations = nullptr;
        uint32_t count = 0;
        // Naming the subtype in the input pair narrows the list to one decoder; the count check
        // below depends on that.
        ASSERT_EQ(enumerator->enumerate(kMediaCategoryVideoDecoder, 0x51, &input, nullptr, &activations, &count),
                  kMediaResultOk);
        ASSERT_EQ(count, 1u);
        MediaObject* object = nullptr;
        ASSERT_EQ(activations[0]->ActivateObject(kMediaInterfaceDecoder, &object), kMediaResultOk);
        // The downcast relies on having asked for kMediaInterfaceDecoder in the activation above.
        auto* decoder = static_cast<MediaDecoder*>(object);
        ASSERT_EQ(decoder->Decode(frame.data(), frame.size()), kMediaResultOk);
        MediaDecodedFrame picture{};
        ASSERT_TRUE(decoder->NextFrame(&picture));
        EXPECT_EQ(picture.width, 64u);
        EXPECT_EQ(picture.height, 48u);
        // Reads the luma sample at row 10, column 10. Rows are lumaStride apart, which may exceed
        // the width of 64, and the tolerance of 2 allows for lossy coding.
        EXPECT_NEAR(picture.luma[10 * picture.lumaStride + 10], 128, 2);
        // One key frame yields one picture, so a second request must come back empty.
        EXPECT_FALSE(decoder->NextFrame(&picture));
        EXPECT_NE(decoder->Decode(frame.data(), frame.size() / 4), kMediaResultOk) << "a cut frame is refused";
        decoder->Release();
        activations[0]->Release();
        enumerator->freeArray(activations);
        EXPECT_EQ(MediaDecoders_LiveObjects(), live);
    }
}

TEST(MediaDecodersTest, TheDefaultEnumeratorListsBothDecodersAndNothingElse) {
    const MediaDecoderEnumerator* enumerator = MediaDecoders_DefaultEnumerator();
    struct Case {
        uint32_t category;
        MediaTypePair input;
        uint32_t count;
    };
    // Subtype 0 acts as a wildcard and finds both decoders. An unlisted subtype, another major
    // type or another category finds none, yet the call still reports success.
    for (const Case& c : {Case{kMediaCategoryVideoDecoder, {kMediaMajorVideo, 0}, 2},
                          Case{kMediaCategoryVideoDecoder, {kMediaMajorVideo, 0x48323634}, 0},
                          Case{kMediaCategoryVideoDecoder, {0x61756469, 0}, 0}, Case{0, {kMediaMajorVideo, 0}, 0}}) {
        // Both outputs start with junk, so the checks fail if enumerate leaves either unwritten
        // when nothing matches.
        MediaActivation** activations = reinterpret_cast<MediaActivation**>(1);
        uint32_t count = 99;
        EXPECT_EQ(enumerator->enumerate(c.category, 0x51, &c.input, nullptr, &activations, &count), kMediaResultOk);
        ASSERT_EQ(count, c.count);
        EXPECT_EQ(activations == nullptr, c.count == 0);
        for (uint32_t i = 0; i < count; ++i) {
            MediaObject* object = nullptr;
            EXPECT_EQ(activations[i]->ActivateObject(0x1234, &object), kMediaResultNoInterface);
            EXPECT_EQ(object, nullptr);
            activations[i]->Release();
        }
        // Also runs for the empty results, where the array is null.
        enumerator->freeArray(activations);
    }
    EXPECT_EQ(MediaDecoders_LiveObjects(), 0);
}

}  // namespace
}  // namespace orrery

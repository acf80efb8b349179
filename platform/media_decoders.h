// Video decoder enumeration and activation. This machine has no platform
// media framework; these calls keep its contract: an enumeration by category,
// flags and input type hands back an array of activation objects and its
// count, activating one gives the decoder object, every object is released
// with Release() and the array with the enumerator's own free call.
//
// The default enumerator lists libvpx's VP8 and VP9 decoders. A test swaps in
// its own through MediaDecoders_SetEnumerator. Results follow the platform
// convention: negative is a failure code, zero success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr int32_t kMediaResultOk = 0;
inline constexpr int32_t kMediaResultFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kMediaResultNoInterface = static_cast<int32_t>(0x80004002u);
inline constexpr int32_t kMediaResultInvalidArgument = static_cast<int32_t>(0x80070057u);
// An enumeration that found no decoder.
inline constexpr int32_t kMediaResultCodecNotFound = static_cast<int32_t>(0xC00D5212u);

// Enumeration flags: synchronous, local, sorted and filtered.
inline constexpr uint32_t kMediaEnumSynchronous = 0x01;
inline constexpr uint32_t kMediaEnumLocal = 0x10;
inline constexpr uint32_t kMediaEnumSortAndFilter = 0x40;

inline constexpr uint32_t kMediaCategoryVideoDecoder = 0x56444543;  // 'VDEC'
inline constexpr uint32_t kMediaMajorVideo = 0x76696465;            // 'vide'
inline constexpr uint32_t kMediaSubtypeVp8 = 0x56503830;            // 'VP80'
inline constexpr uint32_t kMediaSubtypeVp9 = 0x56503930;            // 'VP90'
// The interface a decoder activation is asked for.
inline constexpr uint32_t kMediaInterfaceDecoder = 0x44454344;      // 'DECD'

struct MediaTypePair {
    uint32_t major;
    uint32_t subtype;
};

class MediaObject {
public:
    // Drops one reference; the object goes with the last.
    virtual uint32_t Release() = 0;

protected:
    virtual ~MediaObject() = default;
};

// One decoded picture: the luma plane of the frame, 8 bits per sample.
struct MediaDecodedFrame {
    uint32_t width;
    uint32_t height;
    const uint8_t* luma;
    int32_t lumaStride;
};

class MediaDecoder : public MediaObject {
public:
    // One compressed frame in; kMediaResultOk when it decoded.
    virtual int32_t Decode(const uint8_t* data, size_t size) = 0;
    // The next picture the last Decode produced; false when there is none.
    virtual bool NextFrame(MediaDecodedFrame* frame) = 0;
};

class MediaActivation : public MediaObject {
public:
    // The object behind the activation, asked for by interface id; the
    // caller releases it.
    virtual int32_t ActivateObject(uint32_t interfaceId, MediaObject** object) = 0;
};

struct MediaDecoderEnumerator {
    // Fills *activations with a new array of *count objects (null for none).
    int32_t (*enumerate)(uint32_t category, uint32_t flags, const MediaTypePair* input,
                         const MediaTypePair* output, MediaActivation*** activations, uint32_t* count);
    // Frees an array enumerate handed out.
    void (*freeArray)(MediaActivation** activations);
};

// The enumerator in use; swapping returns the previous one. Null leaves the
// framework unloaded.
const MediaDecoderEnumerator* MediaDecoders_SetEnumerator(const MediaDecoderEnumerator* enumerator);
const MediaDecoderEnumerator* MediaDecoders_Enumerator();
const MediaDecoderEnumerator* MediaDecoders_DefaultEnumerator();

// True when an enumerator with an enumeration call is in place.
bool MediaFoundation_EnsureLoaded();

// Objects of the default enumerator not yet released (arrays included).
int64_t MediaDecoders_LiveObjects();

}  // namespace orrery

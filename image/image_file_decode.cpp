#include "image/image_file_decode.h"

#include "image/stb_image_calls.h"

#include <climits>
#include <cstring>
#include <utility>

namespace orrery {

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// The header of a binary grey (P5) or colour (P6) map: three numbers
// (width, height, largest value) separated by white space and comments, then
// one white-space byte before the samples, one or two bytes each (two, most
// significant first, when the largest value passes 255).
struct MapHeader {
    uint64_t width = 0, height = 0, largest = 0;
    uint64_t channels = 0, sampleBytes = 0;
    uint64_t pixelsAt = 0;
};

bool ReadMapHeader(const uint8_t* data, uint64_t size, MapHeader* header) {
    if (size < 3 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) return false;
    uint64_t at = 2, values[3] = {};
    for (uint64_t& value : values) {
        while (at < size && (data[at] == '#' || (data[at] != 0 && std::strchr(" \t\r\n\v\f", data[at]) != nullptr))) {
            if (data[at] == '#')
                while (at < size && data[at] != '\n' && data[at] != '\r') ++at;
            else
                ++at;
        }
        if (at >= size || data[at] < '0' || data[at] > '9') return false;
        while (at < size && data[at] >= '0' && data[at] <= '9' && value < (uint64_t{1} << 32))
            value = value * 10 + uint64_t(data[at++] - '0');
    }
    header->width = values[0];
    header->height = values[1];
    header->largest = values[2];
    header->channels = data[1] == '6' ? 3 : 1;
    header->sampleBytes = values[2] > 255 ? 2 : 1;
    header->pixelsAt = at + 1;
    return true;
}

// Whether every Huffman table a JPEG file defines holds at most 256
// symbols (a symbol is a byte). The decoder does not bound the count and
// writes a larger table's sizes, codes and symbols past the table, so such a
// file is refused before the decoder reads it. Tables are read as the
// decoder reads them: up to the first scan segment by segment (any bytes
// between segments skipped), then between scans, where an FF C4 pair can
// only be a table marker (entropy-coded data follows every FF with 00 or a
// marker). Not a JPEG: true.
bool JpegTablesFit(const uint8_t* data, uint64_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return true;
    const auto byte = [&](uint64_t at) -> uint64_t { return at < size ? data[at] : 0; };  // the decoder reads zeros past the end
    // One table segment, its length at `at`.
    const auto fit = [&](uint64_t at) {
        int64_t left = int64_t(byte(at) << 8 | byte(at + 1)) - 2;
        for (uint64_t table = at + 2; left > 0 && table < size;) {
            uint64_t symbols = 0;
            for (uint64_t k = 1; k <= 16; ++k) symbols += byte(table + k);
            if (symbols > 256) return false;
            left -= int64_t(17 + symbols);
            table += 17 + symbols;
        }
        return true;
    };
    uint64_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        uint64_t m = at + 1;
        while (m < size && data[m] == 0xFF) ++m;
        if (m >= size) return true;
        const uint8_t marker = data[m];
        if (marker == 0xDA) {
            at = m;
            break;
        }
        if (marker == 0xC4 && !fit(m + 1)) return false;
        const bool bare = marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
        at = bare ? m + 1 : m + 1 + (byte(m + 1) << 8 | byte(m + 2));
    }
    for (; at + 1 < size; ++at)
        if (data[at] == 0xFF && data[at + 1] == 0xC4 && !fit(at + 2)) return false;
    return true;
}

// Bytes an uncompressed image file must hold to carry every pixel its header
// declares: the decoder fills a short file's missing pixels with zeros and
// reports success, so a file cut short would load as a silently damaged
// image. 0 for a compressed or unknown file, whose decoder sees the end
// itself.
uint64_t UncompressedFileBytes(const uint8_t* data, uint64_t size) {
    if (size >= 30 && data[0] == 'B' && data[1] == 'M') {
        const uint32_t headerBytes = Le32(data + 14);
        uint64_t width = 0, height = 0, bitsPerPixel = 0, compression = 0;
        if (headerBytes == 12) {
            width = Le16(data + 18);
            height = Le16(data + 20);
            bitsPerPixel = Le16(data + 24);
        } else if (size >= 34) {
            const int32_t w = int32_t(Le32(data + 18));
            const int32_t h = int32_t(Le32(data + 22));
            width = w < 0 ? 0 : uint64_t(w);
            height = h < 0 ? uint64_t(-int64_t(h)) : uint64_t(h);
            bitsPerPixel = Le16(data + 28);
            compression = Le32(data + 30);
        }
        // Plain rows (0) and rows with channel masks (3) are stored whole.
        if (compression != 0 && compression != 3) return 0;
        const uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return uint64_t(Le32(data + 10)) + rowBytes * height;
    }
    if (size >= 18 && (data[2] == 1 || data[2] == 2 || data[2] == 3) && data[1] <= 1) {
        const uint64_t paletteBytes = data[1] == 1 ? uint64_t(Le16(data + 5)) * ((data[7] + 7u) / 8) : 0;
        const uint64_t pixelBytes = uint64_t(Le16(data + 12)) * Le16(data + 14) * ((data[16] + 7u) / 8);
        return 18 + uint64_t(data[0]) + paletteBytes + pixelBytes;
    }
    MapHeader map;
    if (ReadMapHeader(data, size, &map)) return map.pixelsAt + map.width * map.height * map.channels * map.sampleBytes;
    return 0;
}

// Whether a run-length targa (image types 9, 10, 11) holds every pixel its
// header declares: the decoder fills the pixels past a cut file's end with
// zeros and reports success, and it sizes its output from the header alone,
// so a file of a few bytes could ask for a gigabyte. The packets are walked
// (each takes at least two of the file's bytes, so the walk is bounded by
// the file) before anything is allocated. Not such a targa: true.
bool RunLengthTargaHoldsItsPixels(const uint8_t* data, uint64_t size) {
    if (size < 18 || data[1] > 1 || (data[2] != 9 && data[2] != 10 && data[2] != 11)) return true;
    const uint64_t paletteBytes = data[1] == 1 ? uint64_t(Le16(data + 5)) * ((data[7] + 7u) / 8) : 0;
    const uint64_t valueBytes = (data[16] + 7u) / 8;
    if (valueBytes == 0) return false;
    const uint64_t pixels = uint64_t(Le16(data + 12)) * Le16(data + 14);
    uint64_t at = 18 + uint64_t(data[0]) + paletteBytes;
    uint64_t covered = 0;
    while (covered < pixels) {
        if (at >= size) return false;
        const uint8_t packet = data[at++];
        const uint64_t count = (packet & 0x7Fu) + 1;
        const uint64_t bytes = (packet & 0x80u) != 0 ? valueBytes : count * valueBytes;
        if (bytes > size - at) return false;
        at += bytes;
        covered += count;
    }
    return true;
}

}  // namespace

// The largest side a texture takes on a device: a file declaring more is
// refused before its pixels are decoded (they would be gigabytes).
constexpr int kLargestImageSide = 16384;

namespace {

// Samples of a map with two bytes each, narrowed to their most significant
// byte (the decoder reads them in the machine's byte order, the low byte
// first, which is not the format's).
bool DecodeWideMap(const uint8_t* data, uint64_t size, const MapHeader& map, std::vector<uint8_t>* rows) {
    const uint64_t samples = map.width * map.height * map.channels;
    if (map.largest > 65535 || map.pixelsAt > size || (size - map.pixelsAt) / 2 < samples) return false;
    rows->resize(samples);
    const uint8_t* sample = data + map.pixelsAt;
    for (uint64_t i = 0; i < samples; ++i) (*rows)[i] = sample[2 * i];
    return true;
}

}  // namespace

bool ImageFile_DecodeRgba8(const uint8_t* data, int64_t byteCount, DecodedImageRgba8* out) {
    if (data == nullptr || byteCount <= 0 || byteCount > INT_MAX || out == nullptr) return false;
    const uint64_t size = uint64_t(byteCount);
    int width = 0, height = 0;
    if (!JpegTablesFit(data, size)) return false;
    // The header first, so an image too large to hold is refused before
    // anything is decoded.
    if (!StbImage_ReadSize(data, int(byteCount), &width, &height)) return false;
    if (width <= 0 || height <= 0 || width > kLargestImageSide || height > kLargestImageSide) return false;
    if (UncompressedFileBytes(data, size) > size) return false;
    if (!RunLengthTargaHoldsItsPixels(data, size)) return false;
    std::vector<uint8_t> pixels;
    MapHeader map;
    if (ReadMapHeader(data, size, &map) && map.sampleBytes == 2) {
        if (map.width != uint64_t(width) || map.height != uint64_t(height)) return false;
        std::vector<uint8_t> rows;
        if (!DecodeWideMap(data, size, map, &rows)) return false;
        pixels.resize(rows.size() / map.channels * 4);
        Rgba8_FromChannels(rows.data(), rows.size() / map.channels, int(map.channels), pixels.data());
    } else if (!StbImage_DecodeRgba8(data, int(byteCount), &width, &height, &pixels)) {
        return false;
    }
    out->width = width;
    out->height = height;
    out->pixels = std::move(pixels);
    return true;
}

}  // namespace orrery

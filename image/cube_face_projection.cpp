/*
 * Adds one cube face image to a set of basis coefficients. The two filter routines differ only in
 * channel size and in the reader they hand to ProjectFace, which weighs each texel's colour by the
 * basis at its direction and by its solid angle. Nothing is reset here, so the caller zeroes the
 * set once and then calls for each face; Image_ProjectsFloatChannels tells which routine suits a
 * format.
 */
#include "image/cube_face_projection.h"

#include <cmath>
#include <cstring>

#include "image/texture_format_table.h"
#include "math/coefficient_basis.h"

namespace orrery {
namespace {

// Solid angle of the face region from the centre to (x, y), face at distance 1.
double CornerArea(double x, double y) { return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0)); }

template <class ReadChannel>
void ProjectFace(const ImageDesc& image, uint32_t channelBytes, const float axis1[3], const float axis2[3],
                 const float negatedDirection[3], float* coefficients, float weight, ReadChannel read) {
    if (ImageDesc_IsEmpty(image)) return;
    const TextureFormatDescriptor& d = TextureFormatTable_Entry(image.format);
    // Accepts only pixels of four times the reader's channel size, because the loop below steps 4
    // * channelBytes per pixel and would misread other layouts.
    if (TextureFormat_IsCompressed(image.format) || d.blockBytes != 4 * channelBytes) return;
    uint32_t source[3];
    for (int c = 0; c < 3; ++c) {
        source[c] = d.channelSource[c];
        if (source[c] > 3) return;  // a constant channel: not a colour image
    }
    const double w = image.width, h = image.height;
    for (int32_t j = 0; j < image.height; ++j) {
        const uint8_t* row = image.pixels + static_cast<int64_t>(j) * image.rowPitch;
        const double t0 = 2.0 * j / h - 1.0, t1 = 2.0 * (j + 1) / h - 1.0;
        for (int32_t i = 0; i < image.width; ++i) {
            const double s0 = 2.0 * i / w - 1.0, s1 = 2.0 * (i + 1) / w - 1.0;
            // Inclusion-exclusion over the texel's four corners. For a 1 x 1 image each corner
            // contributes pi/6, in total 2 pi/3, a sixth of the sphere's 4 pi.
            const double solidAngle =
                CornerArea(s0, t0) - CornerArea(s0, t1) - CornerArea(s1, t0) + CornerArea(s1, t1);
            const double s = 0.5 * (s0 + s1), t = 0.5 * (t0 + t1);
            double dir[3];
            double length2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Subtracting the negated direction adds the outward one. With unit axes this puts
                // the face at distance 1, which CornerArea relies on.
                dir[k] = s * axis1[k] + t * axis2[k] - negatedDirection[k];
                length2 += dir[k] * dir[k];
            }
            // The negated comparison skips a NaN length as well as a zero one.
            if (!(length2 > 0.0)) continue;
            const double inv = 1.0 / std::sqrt(length2);
            const float unit[3] = {static_cast<float>(dir[0] * inv), static_cast<float>(dir[1] * inv),
                                   static_cast<float>(dir[2] * inv)};
            float basis[kCoefficientBasisTerms];
            CoefficientBasis_Evaluate(unit, basis);
            const uint8_t* pixel = row + static_cast<int64_t>(i) * 4 * channelBytes;
            const float scale = static_cast<float>(std::fabs(solidAngle)) * weight;
            for (int c = 0; c < 3; ++c) {
                const float value = read(pixel + source[c] * channelBytes) * scale;
                for (int k = 0; k < kCoefficientBasisTerms; ++k)
                    coefficients[kCoefficientBasisTerms * c + k] += value * basis[k];
            }
        }
    }
}

}  // namespace

bool Image_ProjectsFloatChannels(uint32_t format) { return TextureFormat_IsFloat(format); }

void Image_FilterRowsA(const ImageDesc& image, const float axis1[3], const float axis2[3],
                       const float negatedDirection[3], int32_t, float* coefficients, float weight) {
    ProjectFace(image, 4, axis1, axis2, negatedDirection, coefficients, weight, [](const uint8_t* p) {
        float v;
        // Copying the bytes avoids an alignment requirement on the pixel memory.
        std::memcpy(&v, p, sizeof v);
        return v;
    });
}

void Image_FilterRowsB(const ImageDesc& image, const float axis1[3], const float axis2[3],
                       const float negatedDirection[3], int32_t, float* coefficients, float weight) {
    ProjectFace(image, 1, axis1, axis2, negatedDirection, coefficients, weight,
                [](const uint8_t* p) { return static_cast<float>(*p); });
}

}  // namespace orrery

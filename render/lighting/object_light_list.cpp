/*
 * Builds one renderer's light list at the end of a shared byte buffer and returns its offset. The
 * candidates are walked in the order given and go to a main light, pixel lights, vertex lights or
 * a running sum of 27 coefficients, after which a fade step softens the pixel boundary. Probe data
 * is added to that sum in the modes that use it, and each listed light gets a factor. The header
 * is gathered in a local and copied out last, so its fields must be settled by then; only a mode 5
 * writer changes the list afterwards.
 */
#include "render/lighting/object_light_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "math/coefficient_basis.h"
#include "render/state/builtin_property_id.h"

namespace orrery {
namespace {

constexpr float kUnit = 1.0f;

// A flags value of 20 gives mode 5. Three bits also admit 6 and 7, which neither start from the
// default coefficients nor blend probes.
int32_t LightingMode(const LightAssignSettings* s) { return static_cast<int32_t>((s->flags >> 2) & 7u); }

// Candidates carry indices, not pointers; an index past the table yields null, so each caller
// tests the result before reading it.
const LightSetupRecord* Entry(const LightSetupList* table, uint32_t index) {
    return index < table->records.count ? &table->records.data[index] : nullptr;
}

bool IsDirectional(const LightSetupRecord* e) { return e->type == 1; }

// Factor of a light from the sheet's per-light float array (property 47);
// an index past the array reads as no index.
float SheetFactor(const PropertySheet* sheet, int32_t index, float offset) {
    // A light without an index (-1) gets factor 0 rather than 1, and the offset is not added to
    // it.
    if (sheet == nullptr || index < 0) return 0.0f;
    const int32_t id = static_cast<int32_t>(BuiltinVectorId(kSlotItemVector));
    const int64_t at = SortedIndexRange_Find(sheet, id, kPropertyKindVector);
    if (at < 0) return 0.0f;
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, at, kPropertyKindVector);
    // The index counts single floats, four to a vector: with one vector stored, 3 is the last
    // valid index.
    const uint64_t floats = v.count * 4;
    if (v.data == nullptr || static_cast<uint64_t>(index) >= floats) return 0.0f;
    // The offset is added before clamping, so a stored 20 ends as 8 and a negative offset cannot
    // push the factor below 0.
    return std::clamp(static_cast<const float*>(v.data)[index] + offset, 0.0f, kLightFactorMax);
}

}  // namespace

// Tells where light k lies between its neighbours: near 1 when it almost equals the one before,
// near 0 when it barely beats the one after. Importance is expected to descend. On false the
// output is left untouched, and callers rely on that to keep their default.
bool LightList_FadeFraction(const LightCandidate* c, uint32_t count, int64_t k, float* fraction) {
    if (k <= 0 || k >= static_cast<int64_t>(count) - 1) return false;
    const float p = c[k - 1].importance, q = c[k + 1].importance;
    // Importances 1.0, 0.9, 0.8 have a gap of 0.2 and give 0.1 / 0.2001, about 0.4998. Three equal
    // values give 0 / 0.0001 = 0; without the epsilon that would divide by zero.
    if (p - q >= kFadeThreshold) return false;
    *fraction = std::clamp((c[k].importance - q) / (p - q + kFadeEpsilon), 0.0f, kUnit);
    return true;
}

// Adds to the array rather than setting it, so the caller must initialise it. The terms lie
// channel by channel: 0-8, 9-17 and 18-26.
void ProbeCoefficients_AddLight(const ObjectLightRenderer* renderer, const LightSettings* light,
                                float coefficients[kProbeCoefficientCount], float weight) {
    float dir[3], colour[3];
    if (light->type == 1) {
        // A directional light has no distance: its direction comes straight from the matrix and
        // its colour goes in unattenuated.
        std::memcpy(dir, light->localToWorld + 8, sizeof(dir));
        std::memcpy(colour, light->finalColour, sizeof(colour));
    } else {
        const float* p = light->localToWorld + 12;
        float d[3] = {p[0] - renderer->centre[0], p[1] - renderer->centre[1], p[2] - renderer->centre[2]};
        const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const float length = std::sqrt(d2);
        // A light exactly at the centre has no direction; the zero vector avoids a division by
        // zero.
        for (int i = 0; i < 3; ++i) dir[i] = length > 0.0f ? d[i] / length : 0.0f;
        const float* e = renderer->extent;
        const float e2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        const float range2 = light->range * light->range;
        float attenuation = 0.0f;
        if (range2 > 0.0f) {
            // The squared distance is held at or above the squared extent, so a light inside the
            // object does not brighten further as it nears the centre. With range 10 and distance
            // 6 beyond the extent, 36 * 0.25 + 1 = 10 leaves a tenth of the colour.
            attenuation = kUnit / (std::max(d2, e2) * (kAddLightAttenuationQuadratic / range2) +
                                   kAddLightAttenuationUnit);
            // A range shorter than the extent dims the light further: range 1 against an extent
            // length of 2 keeps a quarter.
            if (range2 < e2) attenuation *= range2 / e2;
        }
        for (int i = 0; i < 3; ++i) colour[i] = light->finalColour[i] * attenuation;
    }
    float basis[kCoefficientBasisTerms];
    CoefficientBasis_Evaluate(dir, basis);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i) coefficients[9 * ch + i] += colour[ch] * weight * basis[i];
}

namespace {

// The light at the pixel boundary is cross-faded into the vertex lights, and
// the fade of the last listed light is taken when the list was cut short.
void ObjectLights_FadeBoundary(const LightCandidate* candidates, const LightSetupList* table, uint32_t count,
                               int64_t boundary, bool noVertex, size_t pixelCount,
                               std::vector<const LightSetupRecord*>* vertex,
                               const ObjectLightRenderer* renderer,
                               float coefficients[kProbeCoefficientCount], ObjectLightList* header) {
    header->firstFade = 1.0f;
    float fraction;
    // The boundary is -1 when no light closed the pixel budget; the call then fails and firstFade
    // stays 1.
    if (LightList_FadeFraction(candidates, count, boundary, &fraction)) {
        header->firstFade = fraction;
        const LightSetupRecord* b = Entry(table, candidates[boundary].entry);
        if (!noVertex && b != nullptr) {
            if (IsDirectional(b)) {
                // The rest of the weight goes into the sum, since directional lights take no
                // vertex slot: a fraction of 0.4 adds 0.6 of the light.
                ProbeCoefficients_AddLight(renderer, b->light, coefficients, kUnit - fraction);
            } else {
                // The light is now listed twice, as a pixel light and as the first vertex light. A
                // list that was already full grows to five here, hence the cut back to four.
                vertex->insert(vertex->begin(), b);
                if (vertex->size() > kMaxVertexLights) vertex->resize(kMaxVertexLights);
            }
        }
    }
    const int64_t last = static_cast<int64_t>(pixelCount + vertex->size()) - 1;
    if (last >= 3) {
        // Set beforehand because the call below writes nothing when the importance gap is too
        // wide.
        header->lastFade = 1.0f;
        if (last < static_cast<int64_t>(count) - 1)
            LightList_FadeFraction(candidates, count, last, &header->lastFade);
    }
}

}  // namespace

uint64_t ObjectLights_Assign(LabeledArray<uint8_t>* buffer, bool lightsEnabled,
                             const LightCandidate* candidates, uint32_t count, const LightSetupList* table,
                             const ObjectLightRenderer* renderer, const PropertySheet* sheet,
                             bool filterCulled, const LightAssignSettings* settings, float factorOffset) {
    // Lists start 8-aligned (their pointers are read in place); a list of an
    // odd light count leaves 4 bytes of padding before the next.
    const uint64_t at = (buffer->count + 7) & ~uint64_t{7};
    ObjectLightList header{};
    header.lightingMode = LightingMode(settings);
    header.mainIntensity = 1.0f;
    header.firstFade = header.lastFade = 1.0f;
    // Captures the header by reference, so vertexCount must be set before the call: five lights
    // with a vertexCount of 4 leave a pixelCount of 1.
    auto write = [&](const std::vector<const LightSetupRecord*>& lights, const std::vector<float>& factors) {
        header.pixelCount = static_cast<int32_t>(lights.size()) - header.vertexCount;
        const uint64_t bytes = kObjectLightListHeaderBytes + lights.size() * (sizeof(void*) + sizeof(float));
        LabeledArray_Resize(*buffer, at + bytes, false);
        // The data pointer is read only after the resize, which may have moved the block. Five
        // lights take 152 + 40 + 20 = 212 bytes.
        uint8_t* p = buffer->data + at;
        std::memset(p, 0, kObjectLightListHeaderBytes);
        std::memcpy(p, &header, sizeof(header));
        if (!lights.empty()) {
            std::memcpy(p + kObjectLightListHeaderBytes, lights.data(), lights.size() * sizeof(void*));
            std::memcpy(p + kObjectLightListHeaderBytes + lights.size() * sizeof(void*), factors.data(),
                        factors.size() * sizeof(float));
        }
    };
    if (!lightsEnabled) {
        write({}, {});
        return at;
    }

    std::vector<LightCandidate> kept;
    const bool simple = (settings->flags & kAssignSimpleMode) != 0;
    if (!simple && filterCulled) {
        // The copy stands for the temporary candidate array of the pass.
        for (uint32_t i = 0; i < count; ++i) {
            const LightSetupRecord* e = Entry(table, candidates[i].entry);
            if (e != nullptr && e->culled == 0) kept.push_back(candidates[i]);
        }
        // From here on indices, the fade boundary included, count the filtered lights, and kept
        // must outlive every use of candidates.
        candidates = kept.data();
        count = static_cast<uint32_t>(kept.size());
    }

    std::vector<const LightSetupRecord*> pixel, vertex;
    float coefficients[kProbeCoefficientCount] = {};
    if (simple) {
        // The cap applies before the type test, so a skipped light is not replaced by a later one.
        // It is 8, not the four of the full path.
        const uint32_t n = std::min<uint32_t>(count, kSimpleModeMaxLights);
        for (uint32_t i = 0; i < n; ++i) {
            const LightSetupRecord* e = Entry(table, candidates[i].entry);
            if (e != nullptr && e->light != nullptr && e->type < 3) vertex.push_back(e);
        }
        header.vertexCount = static_cast<int32_t>(vertex.size());
        write(vertex, std::vector<float>(vertex.size(), 1.0f));
        return at;
    }

    const int32_t mode = header.lightingMode;
    const uint32_t layerBit = 1u << (renderer->layer & 31u);
    const LightSetupRecord* first = Entry(table, 0);
    if (table->mainLightPresent && first != nullptr && (first->cullingMask & layerBit) != 0 &&
        !first->notImportant)
        header.mainLight = first;
    // The other modes start from zero; 2 to 4 get their base from the probes below.
    if (mode == 0 || mode == 1)
        std::memcpy(coefficients, settings->defaultCoefficients, sizeof(coefficients));

    int64_t boundary = -1;
    const bool noVertex = (settings->flags & kAssignNoVertexLights) != 0;
    if ((settings->flags & kAssignNoCandidateWalk) == 0) {
        for (uint32_t i = 0; i < count; ++i) {
            const LightSetupRecord* e = Entry(table, candidates[i].entry);
            if (e == nullptr || e->light == nullptr || e->type >= 3) continue;
            if (header.mainLight != nullptr && candidates[i].entry == 0) continue;
            if (header.mainLight == nullptr && IsDirectional(e) && e->renderMode != 2 && !e->notImportant) {
                header.mainLight = e;
                continue;
            }
            // Render mode 1 takes a pixel slot even past the budget, and still counts against it
            // for later lights; render mode 2 never takes one.
            const bool always = e->renderMode == 1;
            const bool pixelAllowed = (settings->flags & kAssignNoPixelLights) == 0;
            if (pixelAllowed && (always || (e->renderMode != 2 &&
                                            static_cast<int32_t>(pixel.size()) < settings->maxPixelLights))) {
                pixel.push_back(e);
                // Only a light admitted by the budget marks the boundary. With a budget of 2 and
                // two ordinary lights first, it is candidate 1.
                if (static_cast<int32_t>(pixel.size()) == settings->maxPixelLights && !always) boundary = i;
            } else if (!noVertex) {
                // Directional lights and those that find four vertex lights already listed are
                // folded in at full weight. With vertex lights off, a light refused a pixel slot
                // is dropped, not folded.
                if (IsDirectional(e) || vertex.size() == kMaxVertexLights)
                    ProbeCoefficients_AddLight(renderer, e->light, coefficients, 1.0f);
                else
                    vertex.push_back(e);
            }
        }
        ObjectLights_FadeBoundary(candidates, table, count, boundary, noVertex, pixel.size(), &vertex,
                                  renderer, coefficients, &header);
    }
    // Counted after the fade step, which may have lengthened the vertex list.
    header.vertexCount = static_cast<int32_t>(vertex.size());

    if (mode >= 2 && mode <= 4 && renderer->probes != nullptr) {
        // A renderer in probe mode 2 with a valid index gets no blended coefficients in its list.
        const bool ownBlock = ((renderer->flags >> 15) & 7u) == 2 && renderer->probeIndex != -1;
        if (!ownBlock) {
            float blended[kProbeCoefficientCount];
            ProbeData_BlendCoefficients(renderer->probes, &renderer->probeWeights, 4, blended);
            Coefficients_AddScaled(coefficients, blended, 1.0f);
        }
    }
    // Mode 5 lights the renderer from a probe volume: the writer fills the
    // list's probe vectors once the list is complete.
    const auto volumeWriter = mode == 5 ? g_probeVolumeLightHooks->writeList : nullptr;
    // Has to happen before the header is copied out. With a writer, the vectors go out zeroed for
    // it to fill.
    if (volumeWriter == nullptr) Coefficients_PackVectors(coefficients, header.coefficients);

    // Readers split the array by pixelCount, so pixel lights must come first, and factors follow
    // the same order.
    std::vector<const LightSetupRecord*> lights = pixel;
    lights.insert(lights.end(), vertex.begin(), vertex.end());
    std::vector<float> factors(lights.size(), 1.0f);
    // Mode 5 without a sheet falls through to the probe test; if neither branch applies, the
    // factors stay 1.
    if (mode == 5 && sheet != nullptr) {
        if (header.mainLight != nullptr)
            header.mainIntensity = SheetFactor(sheet, header.mainLight->propertyIndex, factorOffset);
        for (size_t i = 0; i < lights.size(); ++i)
            factors[i] = SheetFactor(sheet, lights[i]->propertyIndex, factorOffset);
    } else if (mode >= 2 && (settings->flags2 & kAssignFactorsFromProbes) != 0 &&
               renderer->probes != nullptr) {
        // How much of each light the probes around the object saw.
        auto probeFactor = [&](const LightSetupRecord* light) {
            const float seen =
                ProbeData_GetLightOcclusion(renderer->probes, &renderer->probeWeights, light->objectId);
            return std::clamp(seen + factorOffset, 0.0f, kLightFactorMax);
        };
        if (header.mainLight != nullptr) header.mainIntensity = probeFactor(header.mainLight);
        for (size_t i = 0; i < lights.size(); ++i) factors[i] = probeFactor(lights[i]);
    }
    write(lights, factors);
    // The writer works on the copy in the buffer, whose address is known only after the final
    // resize.
    if (volumeWriter != nullptr)
        volumeWriter(reinterpret_cast<ObjectLightList*>(buffer->data + at), coefficients, sheet);
    return at;
}

ORRERY_HOOK_SLOT(ProbeVolumeLightHooks, g_probeVolumeLightHooks, ProbeVolumeLight,
                 ORRERY_HOST_HOOK_FIELD(ProbeVolumeLightHooks, writeList,
                                        "fills a probe-volume lit renderer's probe vectors; without it they are "
                                        "packed from the gathered coefficients as in the other modes"))

}  // namespace orrery

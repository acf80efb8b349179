/*
 * Draws a textured rectangle, or a nine-slice when borders are set, through the device's dynamic
 * geometry. A draw fills any empty built-in shader slots, builds the snapped vertex grid, puts the
 * texture and shape values into the shader's immediate property sheet, then applies and draws the
 * chosen passes over that one grid. The snapping reads the device's current projection and view
 * matrices and the global screen size, so the caller sets these up beforehand. The built-in slots
 * are shared by all draws and stay filled once found.
 */
#include "render/passes/textured_rect_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/strings/short_string.h"
#include "gfx/passes/full_screen_pass.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "objects/identity/instance_id_map.h"
#include "render/materials/material_pass_services.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"
#include "gfx/render_settings.h"

namespace orrery {

// Slot 0 is the shader a rectangle is drawn with when its request names none.
Shader* BuiltinShaderSlot[kBuiltinShaderSlotCount] = {nullptr, nullptr, nullptr};
// The first pair is the scale and the second the offset. The starting values equal
// kDefaultScaleOffset, so the non-power-of-two branch changes nothing until these are set to
// something else.
float g_npotScaleOffsetPairs[2][2] = {{1.0f, 1.0f}, {0.0f, 0.0f}};
// When nonzero in linear colour space, PropertySheet_BindSourceTexture leaves the source gamma
// property unwritten.
uint8_t g_sourceTextureDirectLinear = 0;

namespace {

// Vertex layout of TexturedRectVertex: position, colour, first texture coordinate.
constexpr uint32_t kRectLayoutKey = 0x54524543;
constexpr uint32_t kRectChannels = (1u << 0) | (1u << 2) | (1u << 3);
constexpr int32_t kDynamicKind = 2;
constexpr const float kDefaultScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};

void Report(const char* message, int32_t line, int32_t instanceId = -1) {
    LogReport_Simple(message, __FILE__, line, instanceId);
}

// Runs at the start of every checked draw. A filled slot is skipped, so the registry is searched
// by name only for the slots still empty.
void ResolveBuiltinSlots() {
    for (int i = 0; i < kBuiltinShaderSlotCount; ++i) {
        if (BuiltinShaderSlot[i] != nullptr) continue;
        const char* name = kBuiltinShaderSlotNames[i];
        Shader* shader = ShaderRegistry_Find({name, std::strlen(name)});
        if (shader == nullptr) continue;  // looked up again next time
        // A registered shader resolves to itself; one that left the id map is
        // kept as the registry gave it.
        int32_t id = shader->instanceId;
        // The lookup takes the id by pointer, hence the local copy. An id of 0 is not looked up
        // and leaves the registry's pointer in use.
        EngineObject* resolved = id != 0 ? ResolveInstanceId(&id) : nullptr;
        BuiltinShaderSlot[i] = resolved != nullptr ? static_cast<Shader*>(resolved) : shader;
    }
}

uint8_t ToLinearByte(uint8_t c) {
    const float linear = Srgb_ToLinear(static_cast<float>(c) / 255.0f);
    // The cast cuts off the fraction, so 0.5 is added to round to nearest: a linear 0.5 becomes
    // 127.5 + 0.5 = 128. The clamp keeps the result within a byte.
    return static_cast<uint8_t>(std::clamp(linear, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A power of two has a single bit set, so x & (x - 1) clears it to 0: 256 & 255 is 0, while 300 &
// 299 is 296. Zero would pass that test too, which is why x > 0 is asked first.
bool IsPowerOfTwo(int32_t x) { return x > 0 && (x & (x - 1)) == 0; }

void SetVector(PropertySheet* sheet, int32_t id, const float* v) { PropertySheet_SetVector(sheet, id, v, 0); }

}  // namespace

// Projects the point at z = 0 to the screen, rounds it to a whole pixel and takes it back through
// the inverse matrix. `out` is in the point's own space and `pixel` in screen pixels.
void PixelSnap_Point(float out[2], const float point[2], float pixel[2], GraphicsDevice* device) {
    const float width = static_cast<float>(g_screenState.width),
                height = static_cast<float>(g_screenState.height);
    // Without a screen size or a device there is no pixel grid, so both outputs are the point
    // unchanged. The negated comparisons also keep the divisions by width and height below from
    // dividing by zero.
    if (!(width > 0.0f) || !(height > 0.0f) || device == nullptr) {
        out[0] = pixel[0] = point[0];
        out[1] = pixel[1] = point[1];
        return;
    }
    float projection[16], view[16], matrix[16], inverse[16];
    device->GetProjectionMatrix(projection);
    device->GetViewMatrix(view);
    Matrix4x4_Multiply(projection, view, matrix);
    // A matrix that cannot be inverted offers no way back from pixels, so the point again passes
    // through unsnapped.
    if (!Matrix4x4_Invert(matrix, inverse)) {
        out[0] = pixel[0] = point[0];
        out[1] = pixel[1] = point[1];
        return;
    }
    const float x = point[0], y = point[1];
    // The matrices are column-major, with the translation in elements 12 and 13. The z column is
    // left out because the point lies at z = 0.
    const float cx = matrix[0] * x + matrix[4] * y + matrix[12];
    const float cy = matrix[1] * x + matrix[5] * y + matrix[13];
    const float cw = matrix[3] * x + matrix[7] * y + matrix[15];
    // A w of 0 is replaced by 1 so that the divide stays finite; the same is done after the
    // inverse below.
    const float w = cw != 0.0f ? cw : 1.0f;
    // On a screen 800 wide, a projected x of 0.101 gives 0.5505 * 800 = 440.4, which rounds to
    // pixel 440 and goes back as 440 / 800 * 2 - 1 = 0.1.
    pixel[0] = std::round((cx / w * 0.5f + 0.5f) * width);
    pixel[1] = std::round((cy / w * 0.5f + 0.5f) * height);
    const float nx = pixel[0] / width * 2.0f - 1.0f, ny = pixel[1] / height * 2.0f - 1.0f;
    const float px = inverse[0] * nx + inverse[4] * ny + inverse[12];
    const float py = inverse[1] * nx + inverse[5] * ny + inverse[13];
    const float pw = inverse[3] * nx + inverse[7] * ny + inverse[15];
    const float iw = pw != 0.0f ? pw : 1.0f;
    out[0] = px / iw;
    out[1] = py / iw;
}

void PixelSnap_Rect(RectF* out, const RectF& rect, RectF* pixelRect, GraphicsDevice* device) {
    const float a[2] = {rect.x, rect.y};
    const float b[2] = {rect.x + rect.width, rect.y + rect.height};
    float sa[2], sb[2], pa[2], pb[2];
    PixelSnap_Point(sa, a, pa, device);
    PixelSnap_Point(sb, b, pb, device);
    *out = RectF{sa[0], sa[1], sb[0] - sa[0], sb[1] - sa[1]};
    *pixelRect = RectF{pa[0], pa[1], pb[0] - pa[0], pb[1] - pa[1]};
}

// Needs a non-null texture and device; TexturedRectDraw_Checked tests both first. Returns false
// when the device hands out no geometry memory, and `format` is already written by then.
bool TexturedRect_BuildGeometry(const TexturedRectRequest& r, GraphicsDevice* device, uint32_t* format) {
    const TextureBase* texture = r.texture;
    // This is the span of texture coordinates over the whole texture: 1 when the texel size is one
    // over the data width. The source rectangle is given as fractions of it.
    const float width = static_cast<float>(texture->DataWidth()) * texture->texelSize[0];
    const float height = static_cast<float>(texture->DataHeight()) * texture->texelSize[1];
    RectF rect, pixels;
    PixelSnap_Rect(&rect, r.screenRect, &pixels, device);
    const float u0 = r.sourceRect.x * width, u1 = (r.sourceRect.x + r.sourceRect.width) * width;
    const float v0 = r.sourceRect.y * height, v1 = (r.sourceRect.y + r.sourceRect.height) * height;

    uint8_t colour[4] = {r.colour.r, r.colour.g, r.colour.b, r.colour.a};
    // Only the three colour channels are converted; alpha keeps its value.
    if (GlobalColorSpace() == kColorSpaceLinear)
        for (int i = 0; i < 3; ++i) colour[i] = ToLinearByte(colour[i]);

    // One nonzero border is enough for the 4 by 4 grid: 16 vertices, 9 quads and 54 indices.
    // Otherwise it is 4 vertices, 1 quad and 6 indices.
    const bool nineSlice =
        r.borders.left != 0 || r.borders.right != 0 || r.borders.top != 0 || r.borders.bottom != 0;
    const uint32_t columns = nineSlice ? 4 : 2;
    const uint32_t vertexCount = columns * columns;
    const uint32_t quads = (columns - 1) * (columns - 1);
    const uint32_t indexCount = quads * 6;
    *format = device->GetVertexFormat(kRectLayoutKey, kRectChannels, 0, kDynamicKind);
    void* vertexMemory = nullptr;
    uint16_t* indices = nullptr;
    if (!device->BeginDynamicGeometry(*format, vertexCount, sizeof(TexturedRectVertex), kTexturedRectTopology,
                                      indexCount, &vertexMemory, &indices))
        return false;

    // Grid lines: outer edges, and for a nine-slice the inner edges moved in
    // by the borders (positions snapped, texture coordinates in texels).
    float xs[4], ys[4], us[4], vs[4];
    xs[0] = rect.x;
    xs[columns - 1] = rect.x + rect.width;
    ys[0] = rect.y;
    ys[columns - 1] = rect.y + rect.height;
    us[0] = u0;
    us[columns - 1] = u1;
    vs[0] = v0;
    vs[columns - 1] = v1;
    // The borders count twice: as distances in the rectangle's units for the positions and as
    // texels for the texture coordinates. The corner cells thus keep their size, apart from
    // snapping, while the cells between them stretch.
    if (nineSlice) {
        const float inner[2][2] = {
            {rect.x + static_cast<float>(r.borders.left), rect.y + static_cast<float>(r.borders.top)},
            {rect.x + rect.width - static_cast<float>(r.borders.right),
             rect.y + rect.height - static_cast<float>(r.borders.bottom)}};
        for (int k = 0; k < 2; ++k) {
            float snapped[2], pixel[2];
            PixelSnap_Point(snapped, inner[k], pixel, device);
            xs[1 + k] = snapped[0];
            ys[1 + k] = snapped[1];
        }
        // The division gives the coordinate step of one texel, with 0 for a texture without width.
        // For 256 texels spanning 1, a left border of 8 moves us[1] by 8 / 256 = 0.03125.
        const float texelU =
            texture->DataWidth() > 0 ? width / static_cast<float>(texture->DataWidth()) : 0.0f;
        const float texelV =
            texture->DataHeight() > 0 ? height / static_cast<float>(texture->DataHeight()) : 0.0f;
        us[1] = u0 + static_cast<float>(r.borders.left) * texelU;
        us[2] = u1 - static_cast<float>(r.borders.right) * texelU;
        vs[1] = v0 + static_cast<float>(r.borders.top) * texelV;
        vs[2] = v1 - static_cast<float>(r.borders.bottom) * texelV;
    }
    // Vertices are written row by row, the order the index loop below counts on.
    auto* vertices = static_cast<TexturedRectVertex*>(vertexMemory);
    for (uint32_t row = 0; row < columns; ++row)
        for (uint32_t column = 0; column < columns; ++column) {
            TexturedRectVertex& v = vertices[row * columns + column];
            v.x = xs[column];
            v.y = ys[row];
            v.z = 0.0f;
            std::memcpy(v.colour, colour, 4);
            v.u = us[column];
            v.v = vs[row];
        }
    uint32_t i = 0;
    for (uint32_t row = 0; row + 1 < columns; ++row)
        for (uint32_t column = 0; column + 1 < columns; ++column) {
            // a and b are the cell's corners on this row, c and d those on the next. The first
            // cell of a nine-slice has 0, 1, 4 and 5, giving the triangles 0 4 5 and 0 5 1.
            const auto a = static_cast<uint16_t>(row * columns + column);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + columns);
            const auto d = static_cast<uint16_t>(c + 1);
            const uint16_t quad[6] = {a, c, d, a, d, b};
            std::memcpy(indices + i, quad, sizeof(quad));
            i += 6;
        }
    device->EndDynamicGeometry(vertexCount, indexCount);
    return true;
}

// Negative sizes count as 0, which brings the corner limit to 0 and so clamps all four corner
// values to 0.
void RectShape_SetProperties(PropertySheet* sheet, const RectF& screenRect,
                             const float* const shapeVectors[4], uint8_t flag) {
    const float rect[4] = {screenRect.x, screenRect.y, std::max(screenRect.width, 0.0f),
                           std::max(screenRect.height, 0.0f)};
    SetVector(sheet, kRectShapePropertyId, rect);
    const float limit = std::min(rect[2], rect[3]) * kRectCornerFraction;
    // The corner vector is written on each call, with the default standing in for a null one.
    const float* corners = shapeVectors[0] != nullptr ? shapeVectors[0] : kRectDefaultShapeVector;
    float clamped[4];
    for (int i = 0; i < 4; ++i) clamped[i] = std::clamp(corners[i], 0.0f, limit);
    SetVector(sheet, kRectCornerPropertyId, clamped);
    for (int k = 1; k < 4; ++k) {
        const float* v = shapeVectors[k];
        // Vectors 1 to 3 are optional: one that is null or equals the default byte for byte is not
        // written to the sheet.
        if (v != nullptr && std::memcmp(v, kRectDefaultShapeVector, sizeof(kRectDefaultShapeVector)) != 0)
            SetVector(sheet, kRectShapeVectorIds[k], v);
    }
    PropertySheet_SetFloat(sheet, kRectShapeVariantPropertyId, static_cast<float>(flag), 0);
}

// Needs a non-null texture. It writes the texture, how its colours are to be decoded and its
// scale-offset into the sheet.
void PropertySheet_BindSourceTexture(PropertySheet* sheet, TextureBase* texture) {
    // Companion slots first: creating one can move the value block, which
    // the sheet's helper looks up again after each creation.
    if (SortedIndexRange_Find(sheet, kMainTexturePropertyId, kPropertyKindTexture) >= 0)
        PropertySheet_EnsureTextureDerivedEntries(sheet, kMainTexturePropertyId);
    PropertySheet_SetTexture(sheet, kMainTexturePropertyId, static_cast<uint32_t>(texture->instanceId),
                             texture->TextureDimension(), 0);
    const bool linear = GlobalColorSpace() == kColorSpaceLinear;
    if (!(linear && g_sourceTextureDirectLinear != 0)) {
        // Linearisation is asked for only in linear colour space and when the low bit of
        // gammaSource is set; in any other colour space the texture is marked as stored.
        const bool decode = linear && (texture->gammaSource & 1) != 0;
        PropertySheet_SetFloat(sheet, kSourceGammaPropertyId,
                               decode ? kSourceNeedsLinearisation : kSourceAsStored, 0);
    }
    const int32_t w = texture->DataWidth(), h = texture->DataHeight();
    constexpr int32_t kExcludedDimension = 6;
    // All four conditions must hold for the shared pairs to be used. One side that is not a power
    // of two is enough, so 300 by 256 qualifies; a size of 0 counts as one too.
    const bool npotRule = texture->sampler.addressModeU == 2 && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) &&
                          !texture->IsReadable() && texture->TextureDimension() != kExcludedDimension;
    // The scale-offset is the texture's first companion vector.
    static const int32_t scaleOffsetId = [] {
        int32_t id;
        InitGlobalFromLiteral(&id, "_MainTex_ST");
        return id;
    }();
    // Both branches write the vector, so a scale-offset from an earlier texture does not stay in
    // the sheet.
    if (npotRule) {
        const float v[4] = {g_npotScaleOffsetPairs[0][0], g_npotScaleOffsetPairs[0][1],
                            g_npotScaleOffsetPairs[1][0], g_npotScaleOffsetPairs[1][1]};
        SetVector(sheet, scaleOffsetId, v);
    } else {
        SetVector(sheet, scaleOffsetId, kDefaultScaleOffset);
    }
}

// `lastPassState` may be null. It receives the state of the last pass applied and is left
// untouched when the draw ends before any pass.
void TexturedRectDraw_Checked(const TexturedRectRequest& request, uint32_t* lastPassState) {
    ResolveBuiltinSlots();
    if (request.texture == nullptr) {
        Report("A textured rectangle without a texture is not drawn", 536);
        return;
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    uint32_t format = 0;
    // The grid is built once, before the shader is chosen, and each pass below draws it again by
    // its format.
    if (!TexturedRect_BuildGeometry(request, device, &format)) return;
    Shader* shader = request.shader != nullptr ? request.shader : BuiltinShaderSlot[0];
    if (shader == nullptr) {
        Report("No shader to draw the textured rectangle with", 552);
        return;
    }
    ShaderPassContext* context = Shader_GetPassContext(shader, kShaderPassContextImmediate);
    PropertySheet_BindSourceTexture(&context->sheet, request.texture);
    if (shader->errorCount > 0) {
        ShortString message;
        ShortString_Format(message, "The shader '%s' has errors: the textured rectangle is not drawn",
                           shader->name.c_str());
        Report(ShortString_CStr(message), 570, shader->instanceId);
        return;
    }
    RectShape_SetProperties(&context->sheet, request.screenRect, request.shapeVectors, request.shapeFlag);
    const int32_t passCount = shader->passes.count;
    if (request.passIndex >= passCount) {
        ShortString message;
        ShortString_Format(message, "Pass %d of the shader '%s' does not exist: it has %d passes",
                           request.passIndex, shader->name.c_str(), passCount);
        // The draw goes on after this report, but no pass in the loop matches the index, so
        // nothing is drawn.
        Report(ShortString_CStr(message), 587, shader->instanceId);
    }
    for (int32_t pass = 0; pass < passCount; ++pass) {
        // A negative index draws all passes in order; otherwise just the one asked for is applied.
        if (request.passIndex >= 0 && request.passIndex != pass) continue;
        uint32_t state = 0;
        ShaderPass_Apply(shader, &state, pass, device);
        if (lastPassState != nullptr) *lastPassState = state;
        // The state is filled in by ShaderPass_Apply, so it is tested after it; a pass that is not
        // drawable is skipped and the loop goes on.
        if (PassState_IsDrawable(state)) device->DrawDynamicGeometry(format);
    }
}

// The short form: request fields not set here, such as the source rectangle, shape and pass index,
// keep the request's own defaults. A null shader falls back to slot 0, and the pass state is
// dropped.
void TexturedRectDraw(const RectF& screenRect, TextureBase* texture, const RectBorders& borders,
                      Shader* shader, ColorRGBA32 colour) {
    TexturedRectRequest request;
    request.screenRect = screenRect;
    request.texture = texture;
    request.borders = borders;
    request.colour = colour;
    request.shader = shader;
    uint32_t state = 0;
    TexturedRectDraw_Checked(request, &state);
}

}  // namespace orrery

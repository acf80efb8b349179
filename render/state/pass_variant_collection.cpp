/*
 * Adds, looks up and removes pass variants by the material that uses them, and holds the installed
 * variant service. The material operations share one path: the material's switch text is built
 * into a temporary string, joined with its shader and pass indices, and passed to the pass-state
 * collection before the string is destroyed. Clearing works on the hash table's buckets directly.
 */
#include "render/state/pass_variant_collection.h"

#include "gfx/material.h"
#include "gfx/shader_system.h"
#include "render/state/pass_state_queries.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Installed by the editor side; main thread.
const VariantService* g_variantService = nullptr;

// The target's variant address; its switch text lives in `name`.
VariantAddress AddressOf(const Material* target, const ShortString& name, PassIndexPair pass) {
    // The result points into the text of name and is valid only while that string is alive and
    // unchanged.
    return VariantAddress{Material_Shader(target), pass, ShortString_CStr(name), ShortString_Size(name)};
}

// Runs the body with the target's variant name, destroyed afterwards.
template <class Body>
bool WithVariantName(const Material* target, Body&& body) {
    if (target == nullptr) return false;
    ShortString name;
    PassVariantName_FromTarget(&name, target);
    // The result is kept in a local so the string can be destroyed on the single way out; the body
    // must not keep pointers to the text.
    const bool result = body(name);
    ShortString_Destroy(name);
    return result;
}

}  // namespace

uint32_t PassVariantCollection_EntryCount(const PassVariantCollection* c) { return c->passes.count; }

uint64_t PassVariantCollection_ItemSum(const PassVariantCollection* c) {
    return c->passes.count == 0 ? 0 : PassStateCollection_TotalUsages(c);
}

void PassVariantCollection_Clear(PassVariantCollection* c) {
    CatalogPassMap& table = c->passes;
    if (!table.IsEmptyArray()) {
        for (auto* b = table.buckets, *end = table.End(); b != end; ++b) {
            // Hash values from kDenseHashDeleted up mark empty or deleted buckets, which hold no
            // entry to destroy. Deleted marks are reset to empty as well.
            if (b->hash < kDenseHashDeleted) CatalogPassEntry_Destroy(&b->value);
            b->hash = kDenseHashEmpty;
        }
    }
    table.count = 0;
    // Two thirds of the buckets may fill before growth: 64 buckets give 128 / 3 = 42. The 64-bit
    // factor keeps the doubling from wrapping for large tables.
    table.free = static_cast<uint32_t>(2ull * table.BucketCount() / 3);
}

ShortString* PassVariantName_FromTarget(ShortString* out, const Material* target) {
    return SwitchString_FromMaterial(out, target);
}

bool PassVariantCollection_AddPassOf(PassVariantCollection* c, const Material* target, PassIndexPair pass) {
    return WithVariantName(target, [&](const ShortString& name) {
        const VariantAddress v = AddressOf(target, name, pass);
        // The key is built from a shader reference, so a null pointer has to be turned away first.
        if (v.shader == nullptr) return false;
        PassKey128 key;
        // The pair's pass goes in as the sub-shader index and its subpass as the pass index;
        // swapping them would key a different variant.
        PassKey128_Build(&key, *v.shader, pass.pass, pass.subpass, v.switches, v.switchLength);
        return PassStateCollection_AddVariant(c, key, *v.shader, pass.pass, pass.subpass, v.switches,
                                              v.switchLength);
    });
}

bool PassVariantCollection_ContainsPassOf(PassVariantCollection* c, const Material* target,
                                          PassIndexPair pass) {
    return WithVariantName(target, [&](const ShortString& name) {
        return PassStateCollection_HasVariant(c, AddressOf(target, name, pass));
    });
}

bool PassVariantCollection_RemovePassOf(PassVariantCollection* c, const Material* target, PassIndexPair pass) {
    return WithVariantName(target, [&](const ShortString& name) {
        return PassStateCollection_RemoveVariant(c, AddressOf(target, name, pass));
    });
}

bool PassVariantCollection_AddSubShaderPassesOf(PassVariantCollection* c, const Material* target,
                                                int32_t subShader) {
    return WithVariantName(target, [&](const ShortString& name) {
        const Shader* shader = Material_Shader(target);
        if (shader == nullptr) return false;
        const PassVariantBundle bundle{shader, ShortString_CStr(name), ShortString_Size(name)};
        if (subShader != -1) return PassStateCollection_AddPassVariants(c, bundle, subShader);
        bool any = false;
        // The |= runs the insertion for each sub-shader even once any is true; a short-circuiting
        // || would stop after the first success.
        for (int32_t s = 0, n = ShaderSystem_PassCount(*shader); s < n; ++s)
            any |= PassStateCollection_AddPassVariants(c, bundle, s);
        return any;
    });
}

// Only the pointer is stored, so the service must stay alive until it is replaced or uninstalled.
void VariantService_Install(const VariantService* service) { g_variantService = service; }

bool VariantService_Query(uint64_t value, const char* name, size_t nameLength) {
    if (g_variantService == nullptr) {
        LogRecord record;
        record.message = kVariantServiceMissingMessage;
        record.file = __FILE__;
        record.line = 270;
        record.instanceId = -1;
        record.kind = kLogKindValueWarning;
        LogReport(record);
        return false;
    }
    ShortString text;
    g_variantService->textOf(value, &text);
    // The text belongs to this function and is destroyed right after the match, so the service
    // must not hold on to it.
    const bool result = g_variantService->matches(name, nameLength, text);
    ShortString_Destroy(text);
    return result;
}

}  // namespace orrery

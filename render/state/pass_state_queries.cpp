#include "render/state/pass_state_queries.h"

#include <string>

#include "services/asset_service.h"
#include "services/log_report.h"

namespace orrery {

namespace {

CatalogPassMap::Bucket* FindVariant(PassStateCollection* c, const VariantAddress& v) {
    if (v.shader == nullptr) return nullptr;
    const VariantKey key =
        VariantKey_Compute(*v.shader, v.indices.pass, v.indices.subpass, v.switches, v.switchLength);
    CatalogPassMap::Bucket* bucket = CatalogPassMap_Find(&c->passes, key);
    return bucket == c->passes.End() ? nullptr : bucket;
}

}  // namespace

bool PassStateCollection_HasVariant(PassStateCollection* c, const VariantAddress& v) {
    return FindVariant(c, v) != nullptr;
}

uint64_t PassStateCollection_UsageCount(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    return bucket != nullptr ? bucket->value.stateKeys.count : 0;
}

bool PassStateCollection_RemoveVariant(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    if (bucket == nullptr) return false;
    CatalogPassEntry_Destroy(&bucket->value);
    c->passes.EraseBucket(bucket);
    return true;
}

bool PassStateCollection_ClearVariant(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    if (bucket == nullptr) return false;
    StateKeySet_Clear(&bucket->value.stateKeys);
    c->warmed = 0;
    c->skipped = 0;
    return true;
}

bool PassStateCollection_SaveToPath(int32_t collectionId, const char* name) {
    std::string path;
    if (!ProjectPath_Join(ProjectFolder_Get(), name, &path)) {
        LogReport_Simple("A pass-state collection can only be saved inside the project folder", __FILE__,
                         __LINE__, collectionId);
        return false;
    }
    return AssetService_StoreObject(collectionId, path.c_str());
}

}  // namespace orrery

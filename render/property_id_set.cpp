/*
 * Builds property names by joining a base name, a fixed suffix and sometimes a number, turns them
 * into ids, and writes published values into a sheet under such ids.
 */
#include "render/property_id_set.h"

#include <string>

#include "services/names/property_names.h"

namespace orrery {
namespace {

// A negative index means no number; 0 is still appended, so the first layer ends in "Layer0".
int32_t IdOf(const std::string& base, const char* suffix, int32_t index = -1) {
    std::string text = base + suffix;
    if (index >= 0) text += std::to_string(index);
    int32_t id = kPropertyNameNone;
    NameId_FromText(&id, text.c_str());
    return id;
}

}  // namespace

void PropertyIdSet_Resolve(PropertyIdRequest* request, const TextView* baseName) {
    // Copied by length, so the view needs no terminator; null data gives an empty base, leaving
    // bare names such as "Value".
    const std::string base = baseName->data != nullptr ? std::string(baseName->data, baseName->length) : "";
    const int32_t count = request->layerCount < 0 ? 0 : request->layerCount > 4 ? 4 : request->layerCount;
    for (int32_t k = 0; k < count; ++k) {
        request->layerIds[k] = IdOf(base, "Layer", k);
        request->idsA[k] = IdOf(base, "Offset", k);
    }
    request->valueId = IdOf(base, "Value");
    request->vectorArrayId = IdOf(base, "Vectors");
}

void PropertySheet_SetValue(PropertySheet* sheet, int32_t id, int32_t value, int32_t kind, int32_t) {
    if (kind == kPublishedIntegerKind) {
        PropertySheet_SetArray(sheet, id, kPropertyKindInteger, &value, 1);
    } else if (kind == kPublishedVectorKind) {
        const float vector[4] = {static_cast<float>(value), 0.0f, 0.0f, 0.0f};
        PropertySheet_SetVector(sheet, id, vector, 0);
    }
}

}  // namespace orrery

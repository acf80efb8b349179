#include "render/material_definition_transfer.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

template <class T>
void MaterialDefinition_Transfer(MaterialDefinition& c, T& t) {
    t.Version(kMaterialDefinitionVersion);
    RecordArray_Field(t, "records", "MaterialDefinitionRecord", c.records,
                      [](MaterialDefinitionRecord& r, auto& e) {
                          e.Field("nameId", r.nameId);
                          FixedPlainArray_Field(e, "fields", r.fields);
                      });
}

ORRERY_INSTANTIATE_TRANSFER(MaterialDefinition, MaterialDefinition_Transfer);

}  // namespace orrery

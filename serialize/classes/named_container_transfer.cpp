/*
 * Runs the container's single field template through the binary, schema and checked back ends. The
 * binary pair goes straight to the fields, while the other two first enter a class root under the
 * container's type name and visit the fields in its callback.
 */
#include "serialize/classes/named_container_transfer.h"

#include "serialize/transfer/base_component_transfer.h"

namespace orrery {

void NamedContainer_BinaryWriteTransfer(NamedContainer* c, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    NamedContainer_Transfer(*c, t);
}
void NamedContainer_BinaryReadTransfer(NamedContainer* c, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    NamedContainer_Transfer(*c, t);
}

void NamedContainer_SchemaTransfer(NamedContainer* container, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kNamedContainerTypeName, container, [&] {
        SchemaTransfer t{writer};
        NamedContainer_Transfer(*container, t);
    });
}

void NamedContainer_CheckedReadTransfer(NamedContainer* container, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kNamedContainerTypeName, container, [&] {
        CheckedReadTransfer t{reader};
        NamedContainer_Transfer(*container, t);
    });
}

}  // namespace orrery

// Class-level transfer entries: what the object model calls per back end.
// The schema entry opens the node standing for the whole object, the checked
// entry finds the whole object as one named field, the binary entries forward
// to the class's bodies.
//
//   using SpriteEntries = ClassTransferEntries<Sprite, &g_spriteTypeName,
//       Sprite_SchemaTransfer, Sprite_CheckedRead, Sprite_BinaryRead, Sprite_BinaryWrite>;
//   SpriteEntries::Schema(sprite, writer);
//
// The type name is read from the class's type-name global at each call (the
// name the class was registered under); the object field name is shared by
// every class.
#pragma once

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kObjectFieldName = kClassRootFieldName;

template <class Object, const char* const* TypeName, void (*SchemaBody)(Object*, SchemaTreeWriter*),
          void (*CheckedBody)(Object*, CheckedFieldReader*), void (*ReadBody)(Object*, BinaryStreamReader*),
          void (*WriteBody)(Object*, BinaryStreamWriter*)>
struct ClassTransferEntries {
    static void Schema(Object* object, SchemaTreeWriter* writer) {
        Stream_BeginNode(writer, kObjectFieldName, *TypeName, object, 0);
        SchemaBody(object, writer);
        Stream_EndNode(writer);
    }
    // A class without a checked read or a binary write passes null for it.
    static void Checked(Object* object, CheckedFieldReader* reader) {
        static_assert(CheckedBody != nullptr, "the class has no checked read");
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(reader, kObjectFieldName, *TypeName, &conversion, 1);
        if (status == 0) return;
        if (status > 0)
            CheckedBody(object, reader);
        else if (conversion != nullptr)
            conversion(object, reader);
        Stream_AlignAfterField(reader);
    }
    static void BinaryRead(Object* object, BinaryStreamReader* reader) { ReadBody(object, reader); }
    static void BinaryWrite(Object* object, BinaryStreamWriter* writer) {
        static_assert(WriteBody != nullptr, "the class has no binary write");
        WriteBody(object, writer);
    }
};

}  // namespace orrery

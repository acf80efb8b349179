#include "components/probe_volume_grid.h"
#include "serialize/base_component_transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

// One 4-byte row or three-float struct of the stream, in stream order.
struct Row {
    const char* name;
    const char* type;
    uint32_t flags;
    void* (*field)(ProbeVolumeGrid*);
    bool isStruct;
};

#define ORRERY_ROW(member, type, flags, isStruct) \
    {#member, type, flags, [](ProbeVolumeGrid* g) -> void* { return &g->member; }, isStruct}
const Row kRows[] = {
    ORRERY_ROW(boundsMode, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
    ORRERY_ROW(gridSizeX, schema_type::kUInt32, 0, false),
    ORRERY_ROW(gridSizeY, schema_type::kUInt32, 0, false),
    ORRERY_ROW(gridSizeZ, schema_type::kUInt32, 0, false),
    ORRERY_ROW(density, schema_type::kFloat, 0, false),
    ORRERY_ROW(customSize, value_type_name::kStruct3x4, 0, true),
    ORRERY_ROW(customCenter, value_type_name::kStruct3x4, 0, true),
    ORRERY_ROW(resolutionMode, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
    ORRERY_ROW(enumA, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
    ORRERY_ROW(refreshMode, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
    ORRERY_ROW(enumB, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
    ORRERY_ROW(enumC, schema_type::kInt32, kProbeVolumeEnumNodeFlags, false),
};
#undef ORRERY_ROW

void* Field(ProbeVolumeGrid* grid, const Row& row) { return row.field(grid); }

}  // namespace

void ProbeVolumeGrid_SchemaTransfer(ProbeVolumeGrid* grid, SchemaTreeWriter* writer) {
    BaseComponent_SchemaTreeTransfer(grid, writer);
    for (const Row& row : kRows) {
        if (row.isStruct) {
            SchemaTree_Struct3x4Nodes(writer, Field(grid, row), row.name, row.flags);
            continue;
        }
        Stream_BeginNode(writer, row.name, row.type, Field(grid, row), row.flags);
        SchemaTreeWriter_Current(writer).byteSize = 4;
        Stream_EndNode(writer);
    }
}

void ProbeVolumeGrid_BinaryRead(ProbeVolumeGrid* grid, BinaryStreamReader* reader) {
    BaseComponent_BinaryReadTransfer(grid, reader);
    for (const Row& row : kRows) {
        if (row.isStruct) {
            BinaryStreamReader_ReadInt32x3(reader, Field(grid, row));
        } else {
            BinaryStreamReader_Read(reader, static_cast<uint32_t*>(Field(grid, row)));
        }
    }
}

void ProbeVolumeGrid_BinaryWrite(ProbeVolumeGrid* grid, BinaryStreamWriter* writer) {
    BaseComponent_BinaryWriteTransfer(grid, writer);
    for (const Row& row : kRows) {
        if (row.isStruct) {
            BinaryStreamWriter_WriteInt32x3(writer, Field(grid, row));
        } else {
            BinaryStreamWriter_Write(writer, *static_cast<const uint32_t*>(Field(grid, row)));
        }
    }
}

void ProbeVolumeGrid_CheckedRead(ProbeVolumeGrid* grid, CheckedFieldReader* reader) {
    BaseComponent_CheckedReadTransfer(grid, reader);
    for (const Row& row : kRows) {
        ConversionRoutine conversion = nullptr;
        const int32_t status =
            Stream_BeginNamedField(reader, row.name, row.type, &conversion, row.isStruct ? 1 : 0);
        if (status == 0) continue;
        void* field = Field(grid, row);
        if (status > 0) {
            if (row.isStruct)
                CheckedFieldReader_ReadStruct3x4(field, reader);
            else
                CheckedFieldReader_ReadDirect4(field, reader);
        } else if (conversion != nullptr) {
            conversion(field, reader);
        }
        Stream_AlignAfterField(reader);
    }
}

}  // namespace orrery

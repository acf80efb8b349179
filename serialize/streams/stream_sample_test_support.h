// A small class with every kind of stored field (plain values, a string, a
// plain array, an array of padded records, a reference, a byte), with its
// transfer routines for all four back ends. The stream tests and the fuzz
// target run it.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery::testing {

// Takes 8 bytes in the stream: 4 for key, 1 for on, and 3 of padding from the align that follows
// each pair.
struct SamplePair {
    int32_t key;
    uint8_t on;
};

// Owns the storage of its string and both arrays and releases it in the destructor; copying is
// deleted because two copies would release the same storage.
struct StreamSample {
    StreamSample() {
        LabeledArray_Init(values, 77);
        LabeledArray_Init(pairs, 77);
    }
    ~StreamSample() {
        ShortString_Destroy(name);
        LabeledArray_FreeAndReset(values);
        LabeledArray_FreeAndReset(pairs);
    }
    StreamSample(const StreamSample&) = delete;
    StreamSample& operator=(const StreamSample&) = delete;

    int32_t count = 0;
    ShortString name;
    LabeledArray<int32_t> values;
    int32_t target = 0;  // instance id of another object
    LabeledArray<SamplePair> pairs;
    uint8_t enabled = 0;
};

// StreamSample_Schema stores these names and StreamSample_CheckedRead asks for them, so both sides
// must use the same constants.
inline constexpr const char* kSampleTypeName = "StreamSample";
inline constexpr const char* kSamplePairTypeName = "SamplePair";

// The align belongs to each element, not to the array: without it the second pair's key would
// start at byte 5 instead of byte 8.
inline void SamplePair_BinaryWrite(const SamplePair& p, BinaryStreamWriter* w) {
    BinaryStreamWriter_Write(w, p.key);
    BinaryStreamWriter_Write(w, p.on);
    BinaryStreamWriter_Align(w);
}

// The bytes carry no field names, so the order of calls is the format. A field added, moved or
// removed here needs the same change in StreamSample_BinaryRead and StreamSample_Schema.
inline void StreamSample_BinaryWrite(const StreamSample& s, BinaryStreamWriter* w) {
    BinaryStreamWriter_Write(w, s.count);
    BinaryStreamWriter_WriteString(w, s.name);
    BinaryStreamWriter_WriteArray(w, s.values);
    BinaryStreamWriter_WriteObjectRef(&s.target, w);
    BinaryStreamWriter_WriteArrayWith<SamplePair>(w, std::span<const SamplePair>(s.pairs.data, s.pairs.count),
                                                  SamplePair_BinaryWrite);
    BinaryStreamWriter_Write(w, s.enabled);
    BinaryStreamWriter_Align(w);
}

// Mirrors StreamSample_BinaryWrite call for call, aligns included; one call out of step shifts
// every later field.
inline void StreamSample_BinaryRead(StreamSample& s, BinaryStreamReader* r) {
    BinaryStreamReader_Read(r, &s.count);
    BinaryStreamReader_ReadString(r, s.name);
    BinaryStreamReader_ReadArray(r, s.values);
    BinaryStreamReader_ReadObjectRef(&s.target, r);
    // The 8 is the stored size of one pair with its padding. Pairs are looked up by index because
    // the resize may move the array's storage.
    BinaryStreamReader_ReadArrayWith(
        r, 8, [&](size_t n) { LabeledArray_Resize(s.pairs, n); }, [&](size_t i) { return &s.pairs[i]; },
        [](SamplePair* p, BinaryStreamReader* reader) {
            BinaryStreamReader_Read(reader, &p->key);
            BinaryStreamReader_Read(reader, &p->on);
            BinaryStreamReader_Align(reader);
        });
    BinaryStreamReader_Read(r, &s.enabled);
    BinaryStreamReader_Align(r);
}

// Describes the bytes of StreamSample_BinaryWrite without writing any: nodes come in the order of
// the writes, and alignment is marked where the writer aligns.
inline void StreamSample_Schema(const StreamSample& s, SchemaTreeWriter* w) {
    Stream_BeginNode(w, "Base", kSampleTypeName, &s, 0);
    SchemaTree_ValueNode(w, "count", s.count);
    SchemaTree_StringField(w, "name");
    SchemaTree_ArrayField(w, "values", schema_type::kVector, &s.values, SchemaTree_PlainElement<int32_t>);
    Stream_BeginNode(w, "target", "ref", &s.target, 0);
    SchemaTree_ObjectRefNodes(&s.target, w);
    Stream_EndNode(w);
    SchemaTree_ArrayField(w, "pairs", schema_type::kVector, &s.pairs, [](SchemaTreeWriter* sw) {
        // The element's nodes come from a scratch pair, not from the array, so an empty array is
        // described just like a filled one.
        const SamplePair scratch{};
        Stream_BeginNode(sw, kSchemaArrayDataName, kSamplePairTypeName, &scratch, 0);
        SchemaTree_ValueNode(sw, "key", scratch.key);
        SchemaTree_ValueNode(sw, "on", scratch.on);
        Stream_MarkAligned(sw);
        Stream_EndNode(sw);
    });
    SchemaTree_ValueNode(w, "enabled", s.enabled);
    Stream_MarkAligned(w);
    Stream_EndNode(w);
}

// Looks fields up by name in the schema tree. Unless "Base" opens with a positive status nothing
// is read and the sample keeps its values.
inline void StreamSample_CheckedRead(StreamSample& s, CheckedFieldReader* r) {
    if (Stream_BeginNamedField(r, "Base", kSampleTypeName, nullptr, 1) <= 0) return;
    CheckedFieldReader_ReadValue(r, "count", &s.count);
    CheckedFieldReader_ReadStringField(r, "name", s.name);
    CheckedFieldReader_ReadArrayWith(
        r, "values", schema_type::kVector, schema_type::kInt32, 0, static_cast<int32_t>(s.values.count),
        [&](int32_t n) { LabeledArray_Resize(s.values, static_cast<uint64_t>(n)); },
        [&](int32_t i) { return &s.values[static_cast<size_t>(i)]; }, CheckedFieldReader_ReadDirect4);
    // A status of 0 means no field was opened, so there is nothing to close. With any other status
    // the field is closed by Stream_AlignAfterField, even when a negative one leaves target
    // unread.
    if (int32_t status = Stream_BeginNamedField(r, "target", "ref", nullptr, 1); status != 0) {
        if (status > 0) CheckedFieldReader_ReadObjectRef(&s.target, r);
        Stream_AlignAfterField(r);
    }
    CheckedFieldReader_ReadArrayWith(
        r, "pairs", schema_type::kVector, kSamplePairTypeName, 1, static_cast<int32_t>(s.pairs.count),
        [&](int32_t n) {
            uint64_t old = s.pairs.count;
            LabeledArray_Resize(s.pairs, static_cast<uint64_t>(n));
            // Pairs added by the resize start at zero, so a member the element read leaves alone
            // holds 0. Growing from 2 to 4 clears elements 2 and 3; when shrinking, the loop does
            // not run.
            for (uint64_t i = old; i < s.pairs.count; ++i) s.pairs[i] = SamplePair{};
        },
        [&](int32_t i) { return &s.pairs[static_cast<size_t>(i)]; },
        [](SamplePair* p, CheckedFieldReader* reader) {
            CheckedFieldReader_ReadValue(reader, "key", &p->key);
            CheckedFieldReader_ReadValue(reader, "on", &p->on);
        });
    CheckedFieldReader_ReadValue(r, "enabled", &s.enabled);
    // Closes "Base", which was opened at the top.
    Stream_AlignAfterField(r);
}

}  // namespace orrery::testing

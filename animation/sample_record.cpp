/*
 * Sets up, fills and releases a record whose list and texts need explicit handling. Init must come
 * first, because filling and destroying work on the list and strings it prepares.
 */
#include "animation/sample_record.h"

#include <cstring>
#include <initializer_list>

namespace orrery {

void SampleRecord_Init(SampleRecord* record) {
    LabeledArray_Init(record->values, kSampleValuesLabel);
    ShortString_InitWithLabel(record->textA, kSampleTextLabel);
    ShortString_InitWithLabel(record->textB, kSampleTextLabel);
    ShortString_InitWithLabel(record->textC, kSampleTextLabel);
    std::memset(record->floats, 0, sizeof record->floats);
    // The ids start at -1 and not at 0, and below the third byte is the only one that starts at 1.
    record->idA = -1;
    record->idB = -1;
    const uint8_t bytes[7] = {0, 0, 1, 0, 0, 0, 0};
    std::memcpy(record->bytes, bytes, sizeof bytes);
}

void SampleRecord_Destroy(SampleRecord* record) {
    ShortString_Destroy(record->textA);
    ShortString_Destroy(record->textB);
    ShortString_Destroy(record->textC);
    LabeledArray_FreeAndReset(record->values);
}

void SampleRecord_FillSample(SampleRecord* record) {
    // Drops the old values first, so filling a record twice still leaves three values, not six.
    record->values.count = 0;
    for (int32_t v : {1, 2, 3}) LabeledArray_PushBack(record->values, v);
    ShortString_AssignCString(record->textA, kSampleTextA);
    ShortString_AssignCString(record->textB, kSampleTextB);
    ShortString_AssignCString(record->textC, kSampleTextC);
    const float floats[4] = {10, 20, 100, 200};
    // The local arrays have the same size as the fields, so these copies replace them whole.
    std::memcpy(record->floats, floats, sizeof floats);
    record->idA = 4;
    record->idB = 5;
    const uint8_t bytes[7] = {1, 2, 1, 1, 1, 1, 1};
    std::memcpy(record->bytes, bytes, sizeof bytes);
}

}  // namespace orrery

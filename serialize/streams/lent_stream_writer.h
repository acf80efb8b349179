// A writer handed to scripts is lent to them for as long as they may write
// to it: scripts hold it by address, and one no one lent (or whose loan has
// ended) names no writer, its cursor and sink unknown memory. Writers the
// engine keeps to itself are never entered.
//
//   const BinaryStreamWriterLoan loan(&writer);   // the script may write now
//   if (!BinaryStreamWriter_IsLent(writer)) ...   // refused, nothing read
#pragma once

#include "objects/identity/held_loan.h"
#include "objects/identity/held_objects.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery {

inline constexpr HeldKind kLentStreamWriterHeld{"stream writer"};

class BinaryStreamWriterLoan : HeldLoan {
public:
    explicit BinaryStreamWriterLoan(const BinaryStreamWriter* writer) : HeldLoan(writer, kLentStreamWriterHeld) {}
};

// Whether the address names a writer lent to scripts now; it is not read.
inline bool BinaryStreamWriter_IsLent(const BinaryStreamWriter* writer) {
    return HeldObjects_IsLive(writer, &kLentStreamWriterHeld);
}

}  // namespace orrery

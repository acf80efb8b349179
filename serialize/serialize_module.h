// The serialize module's install and uninstall routines: the loader's answers
// to object identity's queries, cloning's lookup of class transfer entries and
// the entries of the classes whose transfers live here. Both are harmless
// when run twice.
//
// Stored classes: each has one transfer naming its fields once, in stored
// order, and the four back ends are adapters over it (serialize/transfer/transfer.h):
//
//   template <class T>
//   void Marker_Transfer(Marker& m, T& t) {
//       BaseComponent_Transfer(m, t);
//       t.Field("radius", m.radius);
//       t.Bool("visible", m.visible);
//       t.Align();
//   }
//   void Marker_BinaryReadTransfer(Marker* m, BinaryStreamReader* r) {
//       BinaryReadTransfer t{r};
//       Marker_Transfer(*m, t);
//   }
//
// and the class registers once with the round-trip suite
// (serialize/transfer/transfer_round_trip_suite.h).
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Serialize_Classes();

void Serialize_Install();
void Serialize_Uninstall();

}  // namespace orrery

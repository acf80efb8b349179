// Row functions for the pairs whose two layouts both hold integer channels.
#include "image/pixel_layouts.h"

namespace orrery {

namespace {
using namespace pixel;

// Each list pairs its first layout with every layout after it, in that direction only: kRGB565
// lists kR16, but kR16 does not list kRGB565. kARGB8 is the hub. Every other source lists it
// except kA2BGR10, which lists kRGBA8, and that in turn lists kARGB8. Dropping a kARGB8 entry
// therefore cuts more than one direct pair. No list has kX2RGB10 or kA2BGR10 as a destination, so
// this table only reads those two.
constexpr auto kPairs = Concat(
    PairsFrom<kARGB8, kA8, kRGB565, kRGB8, kARGB4444, kBGR8, kRGBA4444, kBGRA8, kRGBA8, kR8, kRG8, kR16,
              kRG16, kRGB16, kRGBA16, kR16S, kRG16S, kRGB16S, kRGBA16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kA8, kARGB8>(),
    PairsFrom<kRGB565, kARGB8, kRGB8, kARGB4444, kBGR8, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S, kRGB16S,
              kRGBA16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRGB8, kARGB8, kRGB565, kARGB4444>(), PairsFrom<kARGB4444, kARGB8, kRGB565, kRGB8>(),
    PairsFrom<kBGR8, kARGB8>(), PairsFrom<kRGBA4444, kARGB8>(), PairsFrom<kBGRA8, kARGB8, kRGBA8>(),
    PairsFrom<kRGBA8, kARGB8>(), PairsFrom<kR8, kARGB8>(), PairsFrom<kRG8, kARGB8>(),
    PairsFrom<kR16, kARGB8, kRG16, kRGB16, kRGBA16, kR16S, kRG16S, kRGB16S, kRGBA16S>(),
    PairsFrom<kX2RGB10, kARGB8>(), PairsFrom<kA2BGR10, kRGBA8>(),
    PairsFrom<kRG16, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S,
              kRGB16S, kRGBA16S>(),
    PairsFrom<kRGB16, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGBA16, kR16S, kRG16S, kRGB16S,
              kRGBA16S>(),
    PairsFrom<kRGBA16, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kR16S, kRG16S, kRGB16S,
              kRGBA16S>(),
    PairsFrom<kR16S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kRG16S, kRGB16S,
              kRGBA16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRG16S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRGB16S,
              kRGBA16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRGB16S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S,
              kRGBA16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRGBA16S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S,
              kRGB16S, kR8S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kR8S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S,
              kRGB16S, kRGBA16S, kRG8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRG8S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGB16, kRGBA16, kR16S, kRG16S,
              kRGB16S, kRGBA16S, kR8S, kRGB8S, kRGBA8S>(),
    PairsFrom<kRGB8S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGBA16, kR16S, kRG16S, kRGB16S,
              kRGBA16S, kR8S, kRG8S, kRGBA8S>(),
    PairsFrom<kRGBA8S, kARGB8, kRGB565, kARGB4444, kRGBA4444, kR16, kRG16, kRGBA16, kR16S, kRG16S, kRGB16S,
              kRGBA16S, kR8S, kRG8S, kRGB8S>());
// A list adds one pair per destination, 22 for kARGB8 and 1 for kA8, for example, so adding or
// removing a destination means changing this total. The check catches a lost entry, but not one
// layout swapped for another.
static_assert(kPairs.size() == 214);

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run and the
// caller frees nothing.
std::span<const PixelConverterPair> IntegerRowConverterPairs() { return kPairs; }

}  // namespace orrery

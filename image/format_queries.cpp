/*
 * Answers questions about texture format codes in two ways. The FormatTable functions read an
 * entry of the texture-format table through Entry, with Flag and Both testing bits of its flags.
 * The FormatCode functions read no table entry: they compare the code with constants through
 * Between, bit masks or switches, or pass their arguments on. Nothing here holds state; the two
 * service calls depend on whichever handler is installed at the time.
 */
#include "image/format_queries.h"

#include <cstring>

#include "core/strings/short_string.h"
#include "image/format_channel_width.h"
#include "image/format_name_service.h"
#include "image/texture_format_table.h"
#include "image/format_service_call.h"

namespace orrery {

namespace {

// The cast turns -1 into 4294967295, so one upper limit in the table lookup covers negative codes
// too.
const TextureFormatDescriptor& Entry(int32_t code) {
    return TextureFormatTable_Entry(static_cast<uint32_t>(code));
}
bool Flag(int32_t code, int bit) { return (Entry(code).flags >> bit) & 1u; }
bool Both(int32_t code, int a, int b) { return Flag(code, a) && Flag(code, b); }
// Both ends count. Compared as unsigned, a negative code lies above every range used here and
// never matches.
bool Between(int32_t code, uint32_t first, uint32_t last) {
    const uint32_t c = static_cast<uint32_t>(code);
    return c >= first && c <= last;
}

}  // namespace

uint32_t FormatTable_UnitBytes(int32_t code) { return Entry(code).blockBytes; }
uint32_t FormatTable_UnitPixels(int32_t code) { return Entry(code).blockWidth; }
uint32_t FormatTable_UnitExtra(int32_t code) { return Entry(code).blockHeight; }
uint32_t FormatTable_ChannelSource0(int32_t code) { return Entry(code).channelSource[0]; }
uint32_t FormatTable_ChannelSource1(int32_t code) { return Entry(code).channelSource[1]; }
uint32_t FormatTable_ChannelSource2(int32_t code) { return Entry(code).channelSource[2]; }
uint32_t FormatTable_ChannelSource3(int32_t code) { return Entry(code).channelSource[3]; }
uint32_t FormatTable_WordA(int32_t code) { return Entry(code).auxValue; }
uint32_t FormatTable_ImageFormat(int32_t code) { return Entry(code).storageFormat; }
uint32_t FormatTable_WordB(int32_t code) { return Entry(code).alternateFormat; }
uint32_t FormatTable_WordC(int32_t code) { return code == 51 ? 0 : Entry(code).relatedFormatA; }
uint32_t FormatTable_WordD(int32_t code) { return Entry(code).relatedFormatB; }
uint32_t FormatTable_ColorChannels(int32_t code) { return Entry(code).colorComponentCount; }
uint32_t FormatTable_AlphaChannels(int32_t code) { return Entry(code).alphaComponentCount; }
uint32_t FormatTable_ChannelCount(int32_t code) {
    return static_cast<uint32_t>(Entry(code).colorComponentCount) + Entry(code).alphaComponentCount;
}

bool FormatTable_FlagBit0(int32_t code) { return Flag(code, 0); }
bool FormatTable_FlagBit1(int32_t code) { return Flag(code, 1); }
bool FormatTable_FlagBit2(int32_t code) { return Flag(code, 2); }
bool FormatTable_FlagBit3(int32_t code) { return Flag(code, 3); }
bool FormatTable_FlagBit4(int32_t code) { return Flag(code, 4); }
bool FormatTable_FlagBit5(int32_t code) { return Flag(code, 5); }
bool FormatTable_FlagBit6(int32_t code) { return Flag(code, 6); }
bool FormatTable_FlagBit7(int32_t code) { return Flag(code, 7); }
bool FormatTable_FlagBit8(int32_t code) { return Flag(code, 8); }
bool FormatTable_FlagBit9(int32_t code) { return Flag(code, 9); }
bool FormatTable_FlagBit12(int32_t code) { return Flag(code, 12); }
bool FormatTable_FlagBit13(int32_t code) { return Flag(code, 13); }
// Either bit is enough here; the four pair tests below need both of theirs.
bool FormatTable_FlagPair8Or9(int32_t code) { return Flag(code, 8) || Flag(code, 9); }
bool FormatTable_FlagPair3And4(int32_t code) { return Both(code, 3, 4); }
bool FormatTable_FlagPair3And5(int32_t code) { return Both(code, 3, 5); }
bool FormatTable_FlagPair6And4(int32_t code) { return Both(code, 6, 4); }
bool FormatTable_FlagPair6And5(int32_t code) { return Both(code, 6, 5); }

bool FormatTable_HasAlpha(int32_t code) { return Entry(code).alphaComponentCount != 0; }
bool FormatTable_IsAlphaOnly(int32_t code) {
    return Entry(code).alphaComponentCount == 1 && Entry(code).colorComponentCount == 0;
}
// The limit on the code is a signed comparison, so a negative code passes it and is then judged by
// entry 0.
bool FormatTable_IsPacked16(int32_t code) {
    return Entry(code).colorComponentCount >= 3 && Entry(code).blockBytes == 2 && code < 141;
}
bool FormatTable_HasSwizzle(int32_t code) {
    const uint32_t* s = Entry(code).channelSource;
    // Each of the first three channels may name itself or 4, and the last itself or 5. So (0, 4,
    // 4, 5) counts as unswizzled, while (2, 1, 0, 3) fails on its first value.
    const bool identity = (s[0] == 0 || s[0] == 4) && (s[1] == 1 || s[1] == 4) && (s[2] == 2 || s[2] == 4) &&
                          (s[3] == 3 || s[3] == 5);
    return !identity;
}

bool FormatCode_InRangeA(int32_t code) {
    return Between(code, 10, 12) || Between(code, 24, 34) || Between(code, 41, 53) || Between(code, 64, 71);
}
bool FormatCode_InRangeB(int32_t code) { return Between(code, 96, 109); }
bool FormatCode_InRangeC(int32_t code) { return Between(code, 96, 101); }
bool FormatCode_InRangeD(int32_t code) { return Between(code, 102, 105); }
bool FormatCode_InRangeE(int32_t code) { return Between(code, 106, 109); }
bool FormatCode_InRangeF(int32_t code) { return Between(code, 110, 117); }
bool FormatCode_InRangeG(int32_t code) { return Between(code, 118, 124); }
bool FormatCode_InRangeH(int32_t code) { return Between(code, 125, 128); }
bool FormatCode_InRangeI(int32_t code) { return Between(code, 129, 140) || Between(code, 145, 150); }
bool FormatCode_InRangeJ(int32_t code) {
    const uint32_t c = static_cast<uint32_t>(code);
    // Bit 0 stands for code 15: code 21 tests bit 6, which is clear, and 66 tests bit 51, which is
    // set. The bounds come first because a shift by 64 or more would be undefined.
    return c == 6 || (c >= 15 && c <= 71 && ((0x1F80000000003BFull >> (c - 15)) & 1u));
}
bool FormatCode_InRangeK(int32_t code) { return Between(code, 28, 29) || Between(code, 64, 65); }

int32_t FormatCode_TranslateScriptCode(int32_t code) {
    switch (code) {
        case 28: return 97;
        case 29: return 101;
        case 64: return 118;
        case 65: return 124;
        // Code 97 passes through unchanged, so scripts reach the same layout by 28 or 97.
        default: return code >= 0 && static_cast<uint32_t>(code) < kTextureFormatCount ? code : 0;
    }
}

// Two masks hold the set: bit 0 is code 0 in the first and code 20 in the second. Code 74 tests
// bit 54 of the second, which is set. Codes 18, 19 and those above 82, which include negative ones
// after the cast, reach the final false.
bool FormatCode_InBitSet(int32_t code) {
    const uint32_t c = static_cast<uint32_t>(code);
    if (c <= 17) return (0x27876u >> c) & 1u;
    if (c >= 20 && c <= 82) return (0x444FE003FC002A21ull >> (c - 20)) & 1u;
    return false;
}

bool FormatCode_IsOne(int32_t code) { return code == 1; }

bool FormatCode_IsSpecialChannelWidth(int32_t code) {
    const uint32_t c = static_cast<uint32_t>(code);
    return FormatHas16BitChannels(c) || FormatHas32BitChannels(c) || Between(code, 145, 150) ||
           Between(code, 106, 107) || Between(code, 73, 74);
}

// No result is itself a case label, so mapping twice changes nothing: 81 gives 82, and 82 stays
// 82. A code without a case comes back as it is, even when it is outside the set, as 0 does.
int32_t FormatCode_Canonical(int32_t code) {
    switch (code) {
        case 3:
        case 62:
        case 63:
            return 4;
        case 7:
            return 2;
        case 8:
            return 14;
        case 9:
        case 72:
        case 73:
            return 74;
        case 10:
        case 28:
            return 12;
        case 15:
        case 16:
        case 22:
            return 17;
        case 18:
        case 19:
        case 23:
            return 20;
        case 30:
            return 31;
        case 32:
            return 33;
        case 34:
        case 45:
        case 46:
        case 64:
            return 47;
        case 75:
        case 76:
        case 77:
            return 78;
        case 79:
        case 80:
        case 81:
            return 82;
        default:
            return code;
    }
}

bool FormatCode_Has32BitChannels(int32_t code) { return FormatHas32BitChannels(static_cast<uint32_t>(code)); }
bool FormatCode_Has16BitChannels(int32_t code) { return FormatHas16BitChannels(static_cast<uint32_t>(code)); }
// The last two arguments move up one slot to make room for the fixed 1: (7, 8, 9, 10) reaches the
// handler as (7, 8, 1, 9, 10).
int32_t FormatCode_ServiceCall4(int32_t a, int32_t b, int32_t c, int32_t d) {
    return FormatServiceCall(a, b, 1, c, d);
}
int32_t FormatCode_ServiceCall5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    return FormatServiceCall(a, b, c, d, e);
}

}  // namespace orrery

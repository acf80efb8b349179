#pragma once
// Stateless queries over texture format codes: field getters and flag tests
// of the texture-format table (codes above 151, negative ones too, read entry
// 0), and fixed code sets that need no table. Script-facing, so each takes
// one 32-bit format code; the names reach scripts through the bindings.
#include <cstdint>

namespace orrery {

// Table getters.
uint32_t FormatTable_UnitBytes(int32_t code);
uint32_t FormatTable_UnitPixels(int32_t code);
uint32_t FormatTable_UnitExtra(int32_t code);
uint32_t FormatTable_ChannelSource0(int32_t code);
uint32_t FormatTable_ChannelSource1(int32_t code);
uint32_t FormatTable_ChannelSource2(int32_t code);
uint32_t FormatTable_ChannelSource3(int32_t code);
uint32_t FormatTable_WordA(int32_t code);
uint32_t FormatTable_ImageFormat(int32_t code);
uint32_t FormatTable_WordB(int32_t code);
uint32_t FormatTable_WordC(int32_t code);  // 0 for code 51, whatever the table holds
uint32_t FormatTable_WordD(int32_t code);
uint32_t FormatTable_ColorChannels(int32_t code);
uint32_t FormatTable_AlphaChannels(int32_t code);
uint32_t FormatTable_ChannelCount(int32_t code);

// Table predicates: one flag bit each.
bool FormatTable_FlagBit0(int32_t code);
bool FormatTable_FlagBit1(int32_t code);
bool FormatTable_FlagBit2(int32_t code);
bool FormatTable_FlagBit3(int32_t code);
bool FormatTable_FlagBit4(int32_t code);
bool FormatTable_FlagBit5(int32_t code);
bool FormatTable_FlagBit6(int32_t code);
bool FormatTable_FlagBit7(int32_t code);
bool FormatTable_FlagBit8(int32_t code);
bool FormatTable_FlagBit9(int32_t code);
bool FormatTable_FlagBit12(int32_t code);
bool FormatTable_FlagBit13(int32_t code);
// Pairs of flag bits.
bool FormatTable_FlagPair8Or9(int32_t code);
bool FormatTable_FlagPair3And4(int32_t code);
bool FormatTable_FlagPair3And5(int32_t code);  // the signed class
bool FormatTable_FlagPair6And4(int32_t code);
bool FormatTable_FlagPair6And5(int32_t code);
bool FormatTable_HasAlpha(int32_t code);
bool FormatTable_IsAlphaOnly(int32_t code);
bool FormatTable_IsPacked16(int32_t code);
bool FormatTable_HasSwizzle(int32_t code);

// Fixed code sets.
bool FormatCode_InRangeA(int32_t code);  // 10-12, 24-34, 41-53, 64-71
bool FormatCode_InRangeB(int32_t code);  // 96-109
bool FormatCode_InRangeC(int32_t code);  // 96-101
bool FormatCode_InRangeD(int32_t code);  // 102-105
bool FormatCode_InRangeE(int32_t code);  // 106-109
bool FormatCode_InRangeF(int32_t code);  // 110-117
bool FormatCode_InRangeG(int32_t code);  // 118-124
bool FormatCode_InRangeH(int32_t code);  // 125-128
bool FormatCode_InRangeI(int32_t code);  // 129-140, 145-150
bool FormatCode_InRangeJ(int32_t code);  // 6, 15-20, 22-24, 66-71
bool FormatCode_InRangeK(int32_t code);  // 28-29, 64-65
bool FormatCode_InBitSet(int32_t code);
bool FormatCode_IsOne(int32_t code);
bool FormatCode_IsSpecialChannelWidth(int32_t code);
// Maps a code to the member of the FormatCode_InBitSet set that stands for it.
int32_t FormatCode_Canonical(int32_t code);

// The format code a script's texture format code stands for. Scripts name
// formats by the table's own codes, except the four codes of the crunched
// formats (FormatCode_InRangeK), whose data is the block layout their
// compressed files decode to: 28 the four-bit colour blocks (97), 29 the
// colour-and-alpha blocks (101), 64 and 65 the two mobile block layouts
// (118, 124) - the layouts the file decoder answers for them. Codes outside
// the table translate to 0, which names no storable format.
int32_t FormatCode_TranslateScriptCode(int32_t code);

// Forwarders.
bool FormatCode_Has32BitChannels(int32_t code);
bool FormatCode_Has16BitChannels(int32_t code);
int32_t FormatCode_ServiceCall4(int32_t a, int32_t b, int32_t c, int32_t d);  // third argument 1
int32_t FormatCode_ServiceCall5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

}  // namespace orrery

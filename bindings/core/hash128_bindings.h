// Script entry points on 128-bit hash values: parse and write their text,
// hash a string, a byte range or a managed array's elements into a running
// value; two that only report script text through the log; and a test of a
// start-up option by name. Any thread.
//
// Byte ranges come as (start, count, element size): the products are taken
// in 32 bits, and a negative factor, a product past 32 bits or, for a
// managed array, a range past its end raises an argument error before any
// byte is read.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// Log_ReportUnlessMatches: a report of exactly this text is dropped; any
// other has each Windows line end replaced by a plain one and is logged in
// kScriptReportFormat.
inline constexpr char kScriptReportQuietText[] = "OK";
inline constexpr char kScriptReportFind[] = "\r\n";
inline constexpr char kScriptReportReplace[] = "\n";
inline constexpr char kScriptReportFormat[] = "Script report: %s";
// What Log_ReportUnavailable logs in place of its text.
inline constexpr char kScriptReportUnavailableMessage[] = "Script reports are not available in this player";
// The messages of the byte-range checks.
inline constexpr char kHashRangeNegativeMessage[] = "Hash range: start %d, count %d and element size %d must not be negative";
inline constexpr char kHashRangeOverflowMessage[] = "Hash range: %d elements of %d bytes from %d overflow";
inline constexpr char kHashRangePastEndMessage[] = "Hash range: %d elements from %d pass the array's end (%d elements)";

// StringQuery_Test(name, index): whether the start-up option of this name
// has a value at the index (the option store's value lookup).
BindingTable Hash128Bindings();

}  // namespace orrery

#pragma once

#include "services/logging/striped_counter_base.h"

namespace orrery {

// Empty callback: takes the first place of list 38.
void NoOpCallback();

inline constexpr int kStripedCounterNoOpList = 38;
inline constexpr int kStripedCounterReportList = 39;
inline constexpr int kStripedCounterResetList = 40;

// Constructs the base part, zeroes both counter tables and the extra word,
// and appends NoOpCallback to list 38, StripedCounterBlock_OnEvent40 to list
// 40 and StripedCounterBlock_Report to list 39 of the global callbacks.
StripedCounterBlock* StripedCounterBlock_Construct(StripedCounterBlock* block);

// The global block, constructed and published on first use.
StripedCounterBlock* StripedCounterBlock_Global();

}  // namespace orrery

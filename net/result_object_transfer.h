// The stored form of a transfer's result object, the project's own: its
// content, the number it carried and the build options, version 1.
#pragma once

#include "net/result_loader.h"

namespace orrery {

inline constexpr int16_t kResultObjectVersion = 1;

template <class T>
void ResultObject_Transfer(ResultObject& r, T& t);

}  // namespace orrery

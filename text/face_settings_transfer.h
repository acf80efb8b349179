// The stored form of face settings, the project's own: the three pair
// lists, the settings after them and the face record, in declaration order,
// version 1.
#pragma once

#include "text/face_settings.h"

namespace orrery {

inline constexpr int16_t kFaceSettingsVersion = 1;

template <class T>
void FaceSettings_Transfer(FaceSettings& s, T& t);

}  // namespace orrery

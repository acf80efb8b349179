/*
 * Finds the bounding rectangle of the pixels above an alpha threshold in one scan and appends it
 * to a path list as a single four-point path.
 */
#include "math/outline_generator.h"

#include <algorithm>

namespace orrery {

void OutlineGenerator_Generate(const OutlineShape& shape, float /*detail*/, float alphaTolerance,
                               float /*holeDetection*/, PathList& out, int32_t pathCount,
                               int32_t /*mode*/) {
  if (!shape.alpha || shape.width <= 0 || shape.height <= 0 || pathCount == 0) return;
  // The cast truncates: 0.5 gives 127, so 128 is the lowest value that counts.
  const int threshold = static_cast<int>(std::clamp(alphaTolerance, 0.0f, 1.0f) * 255.0f);
  int x0 = shape.width, y0 = shape.height, x1 = -1, y1 = -1;
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      if (shape.alpha[static_cast<size_t>(y) * shape.width + x] > threshold) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  // x1 is still -1 when no pixel passed; the list then gains no path.
  if (x1 < 0) return;
  const float f = shape.pixelsPerUnit > 0.0f ? 1.0f / shape.pixelsPerUnit : 1.0f;
  const float cx = shape.width * 0.5f, cy = shape.height * 0.5f;
  // The + 1 takes the far edge of the last pixel. With width 4, only column 3 set and one pixel
  // per unit, l is 1 and r is 2.
  const float l = (x0 - cx) * f, r = (x1 + 1 - cx) * f, b = (y0 - cy) * f, t = (y1 + 1 - cy) * f;
  LabeledArrayOfArrays_Resize(out, out.count + 1);
  Path2D& path = out.data[out.count - 1];
  const Vector2f rect[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
  LabeledArray_AssignRange(path, rect, rect + 4);
}

}  // namespace orrery

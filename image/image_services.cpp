#include "image/image_services.h"

#if __has_include("services/allocator_hub.h")
#define ORRERY_IMAGE_ENGINE_SERVICES 1
#include <string>

#include "services/allocator_hub.h"
#include "services/format_string.h"
#include "services/log_report.h"
#include "services/process_exit.h"
#else
// Stand-in until the engine allocator and log are on main.
#include <cstdio>
#include <cstdlib>
#endif

namespace orrery {

namespace {
constexpr const char* kMissingConverterFormat = "No pixel conversion from texture format %u to texture format %u";
}

#if ORRERY_IMAGE_ENGINE_SERVICES
void* ImageBlock_Allocate(size_t bytes, uint16_t label, const char* file, int line) {
  return AllocLabeled(LabelledAllocator_Instance(), bytes, 16, label, 0, file, line);
}
void ImageBlock_Free(void* block, uint16_t label, const char* file, int line) {
  if (block == nullptr) return;
  LabelledAllocator* allocator = LabelledAllocator_Instance();
  if (!FreeLabeled(allocator, block, label, file, line) && LabelledAllocator_Ready(allocator)) CrtFree(block);
}
void Image_LogError(const char* message, const char* file, int line) { LogReport_Simple(message, file, line); }
void Image_LogMissingConverter(uint32_t srcCode, uint32_t dstCode, const char* file, int line) {
  std::string text;
  FormatString(text, kMissingConverterFormat, srcCode, dstCode);
  LogReport_Simple(text.c_str(), file, line);
}
void Image_FatalExit() { Process_FatalExit(); }
#else
void* ImageBlock_Allocate(size_t bytes, uint16_t, const char*, int) {
  return std::aligned_alloc(16, (bytes + 15) & ~size_t{15});
}
void ImageBlock_Free(void* block, uint16_t, const char*, int) { std::free(block); }
void Image_LogError(const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, message);
}
void Image_LogMissingConverter(uint32_t srcCode, uint32_t dstCode, const char* file, int line) {
  char text[128];
  std::snprintf(text, sizeof text, kMissingConverterFormat, srcCode, dstCode);
  Image_LogError(text, file, line);
}
void Image_FatalExit() { std::abort(); }
#endif

}  // namespace orrery

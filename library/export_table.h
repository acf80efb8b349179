// The library's only exported symbol: orrery_GetExportTable. The host opens
// liborrery.so, looks this symbol up and calls everything else through the
// table, so this header is all the host includes of the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define ORRERY_EXPORT_TABLE_SYMBOL "orrery_GetExportTable"
#define ORRERY_EXPORT_TABLE_VERSION 1u

enum OrreryStatus {
  ORRERY_OK = 0,
  ORRERY_ALREADY_INITIALISED = 1,
  ORRERY_STARTUP_FAILED = 2,
};

struct OrreryExportTable {
  uint32_t tableSize;     // sizeof(OrreryExportTable) of the library
  uint32_t tableVersion;  // ORRERY_EXPORT_TABLE_VERSION of the library
  const char* (*version)(void);
  // Runs the start-up sequence once; ORRERY_ALREADY_INITIALISED when it ran.
  int (*initialise)(void);
  // Undoes start-up in reverse order; harmless when not initialised.
  void (*shutdown)(void);
  // A registered binding entry point by name, or null.
  void* (*findEntryPoint)(const char* name);
  // Writes a text summary of what start-up registered, like snprintf: at most
  // capacity - 1 characters and a terminator; returns the full length.
  size_t (*describe)(char* buffer, size_t capacity);
};

typedef const struct OrreryExportTable* (*OrreryGetExportTableFn)(void);

#ifdef __cplusplus
extern "C" {
#endif
__attribute__((visibility("default"))) const struct OrreryExportTable* orrery_GetExportTable(void);
#ifdef __cplusplus
}
#endif

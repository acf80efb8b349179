/* A host written in C that sees nothing of the engine but the export table's
 * header: it starts the library, calls an entry point that works and one that
 * raises, and must get the raised error back as a value instead of an
 * exception unwinding through C frames (which would terminate it). */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "library/export_table.h"

static int Fail(const char* what) {
    fprintf(stderr, "c_host_call: %s\n", what);
    return 1;
}

static uint64_t Word(const void* pointer) { return (uint64_t)(uintptr_t)pointer; }

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: c_host_call LIBRARY");
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) return Fail(dlerror());
    OrreryGetExportTableFn get = (OrreryGetExportTableFn)dlsym(library, ORRERY_EXPORT_TABLE_SYMBOL);
    if (get == NULL) return Fail("no export table");
    const struct OrreryExportTable* table = get();
    if (table->tableVersion != ORRERY_EXPORT_TABLE_VERSION) return Fail("another table version");
    if (table->initialise(NULL) != ORRERY_OK) return Fail("start-up failed");
    const struct OrreryScriptHost* host = table->attachScriptRuntime();
    if (host == NULL || host->tableSize < sizeof(struct OrreryScriptHost)) return Fail("no script host");

    int status = 0;
    void* entity = host->newObject("GameEntity");
    static const OrreryChar16 name[] = {'c', '-', 'h', 'o', 's', 't'};
    OrreryStringView view = {name, 6};
    uint64_t create[2] = {Word(entity), Word(&view)};
    if (host->callEntryPoint("GameEntity_CreateWithName", create, 2, NULL, 0) != NULL)
        status = Fail("creating an entity raised");
    void* transform = NULL;
    uint64_t self[1] = {Word(entity)};
    if (host->callEntryPoint("GameEntity_GetTransform", self, 1, &transform, sizeof transform) != NULL ||
        transform == NULL)
        status = Fail("an entity has no transform");

    uint64_t none[1] = {0};
    void* raised = host->callEntryPoint("GameEntity_GetTransform", none, 1, &transform, sizeof transform);
    char text[256];
    host->exceptionText(raised, text, sizeof text);
    if (raised == NULL)
        status = Fail("a null entity raised nothing");
    else if (strncmp(text, "System.NullReferenceException: ", 31) != 0)
        status = Fail(text);

    table->shutdown();
    if (status == 0) printf("c_host_call: the raised error came back: %s\n", text);
    return status;
}

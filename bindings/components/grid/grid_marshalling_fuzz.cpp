// Untrusted managed arrays into the grid conversions: random object arrays
// (live wrappers, wrappers whose object is gone, nulls, objects of the wrong
// class), random change-record arrays, arrays of the wrong element type,
// position spans of any count, and prototype arrays for a grid data object.
// Whatever the input, a conversion either raises or hands the grid records
// that came from the array's own elements, and the collector finds every
// reference where the bindings stored it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "bindings/components/grid/grid_record_list_bindings.h"
#include "components/grid/cell_grid.h"
#include "components/grid/grid_data.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

using namespace orrery;

namespace {

struct Fixture {
    Fixture() {
        LogReport_SetHandler([](const LogRecord&, void*) {}, nullptr);
        for (const BindingTable& table : {CellGridArrayBindings_Bindings(), GridRecordListBindings_Bindings()})
            for (const BindingEntry& entry : table) ScriptRuntimeApi_RegisterInternalCall(entry.name, entry.function);
        changeClass = runtime.DefineValueType("Orrery", "Orrery", "CellChange", sizeof(ScriptCellChange), 8);
        runtime.AddFieldAt(changeClass, "object", runtime.engineObjectClass(), offsetof(ScriptCellChange, object));
        instanceClass = runtime.DefineClass("Orrery", "Orrery", kInstancePrototypeClassName, runtime.objectClass());
        runtime.AddField(instanceClass, "prototype", runtime.engineObjectClass());
        runtime.AddField(instanceClass, "weight", runtime.singleClass());
        runtime.AddField(instanceClass, "limit", runtime.int32Class());
        scatterClass = runtime.DefineClass("Orrery", "Orrery", kScatterPrototypeClassName, runtime.objectClass());
        runtime.AddField(scatterClass, "a", runtime.engineObjectClass());
        runtime.AddField(scatterClass, "b", runtime.engineObjectClass());
        for (int i = 0; i < 23; ++i) runtime.AddField(scatterClass, "w" + std::to_string(i), runtime.int32Class());
        grid = new CellGridComponent(kGridDataLabel);
        data = GridData_Construct(MemoryLabel_Allocate(sizeof(GridData), 8, kGridDataLabel, __FILE__, __LINE__),
                                  kGridDataLabel);
        Object_RegisterNewInstance(data);
        for (int i = 0; i < 3; ++i) {
            auto* object = new GridDerivedObject(kGridDataLabel);
            Object_RegisterNewInstance(object);
            objects.push_back(object);
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, object);
            wrappers.push_back(runtime.Keep(wrapper));
        }
        stale = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
        text = runtime.Keep(runtime.NewStringFromUtf8("not an object"));
    }
    // An element chosen by the byte: null, a live wrapper, a stale one, a string.
    ScriptObject* Element(uint8_t b) const {
        switch (b % 6) {
            case 0: return nullptr;
            case 1: case 2: case 3: return wrappers[b % 3];
            case 4: return stale;
            default: return b % 7 == 0 ? text : stale;
        }
    }
    // A value for a field typed as an engine object, which the runtime's
    // types keep to wrappers: null, a live wrapper or a stale one.
    ScriptObject* FieldValue(uint8_t b) const {
        switch (b % 5) {
            case 0: return nullptr;
            case 4: return stale;
            default: return wrappers[b % 3];
        }
    }
    StandInRuntime runtime;
    ScriptClass* changeClass = nullptr;
    ScriptClass* instanceClass = nullptr;
    ScriptClass* scatterClass = nullptr;
    CellGridComponent* grid = nullptr;
    GridData* data = nullptr;
    std::vector<EngineObject*> objects;
    std::vector<ScriptObject*> wrappers;
    ScriptObject* stale = nullptr;
    ScriptObject* text = nullptr;
};

uint8_t Next(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* f = new Fixture();
    StandInRuntime& runtime = f->runtime;
    // The runtime lives for the whole run: the stores it recorded for the
    // last input are of no use to this one, and would only pile up.
    runtime.ClearBarrierLog();
    // What the last input made (the errors it raised among them) is garbage now.
    runtime.Collect();
    const uint8_t operation = Next(data, size);
    const uint8_t length = Next(data, size) % 12;
    const uint8_t mode = Next(data, size);

    switch (operation % 4) {
        case 0: {  // positions and objects
            ScriptObject* array = runtime.NewArray(runtime.objectClass(), length);
            ScriptObject* root = array;
            runtime.AddRoot(&root);
            for (uint32_t i = 0; i < length; ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), f->Element(Next(data, size)));
            std::vector<CellPosition> positions(Next(data, size) % 16);
            for (CellPosition& p : positions) p = {Next(data, size) - 128, Next(data, size) - 128, Next(data, size) % 2};
            int32_t count = static_cast<int32_t>(positions.size());
            if ((mode & 1) != 0) count = -count - 1;
            const ScriptArraySpan span{positions.empty() ? nullptr : positions.data(), count};
            auto result = runtime.CallInternal<void>("CellGrid_SetObjectsAtPositions", f->grid, span,
                                                     (mode & 2) != 0 ? nullptr : array);
            if (result.exception == nullptr && count < 0) std::abort();
            if (f->grid->deferralCounter != 0 || f->grid->refreshSuppression != 0) std::abort();
            runtime.RemoveRoot(&root);
            break;
        }
        case 1: {  // change records, or an array of the wrong element type
            const bool wrongType = (mode & 4) != 0;
            ScriptObject* array = runtime.NewArray(wrongType ? runtime.objectClass() : f->changeClass, length);
            ScriptObject* root = array;
            runtime.AddRoot(&root);
            if (!wrongType)
                for (uint32_t i = 0; i < length; ++i) {
                    auto& change = StandInRuntime::Element<ScriptCellChange>(array, i);
                    auto* bytes = reinterpret_cast<uint8_t*>(&change);
                    for (size_t k = 0; k < sizeof change; ++k)
                        if (k < offsetof(ScriptCellChange, object) || k >= offsetof(ScriptCellChange, valueWord))
                            bytes[k] = Next(data, size);
                    // A record's object field is checked like an array element: any object may come.
                    ScriptSlot_Store(&change.object, f->Element(Next(data, size)));
                }
            const size_t before = f->grid->cells.size();
            auto result = runtime.CallInternal<void>("CellGrid_ApplyChangeRecords", f->grid, array,
                                                     static_cast<uint8_t>(mode & 8));
            if (wrongType && length != 0 && result.exception == nullptr) std::abort();
            if (result.exception != nullptr && f->grid->cells.size() != before) std::abort();
            for (const auto& [position, cell] : f->grid->cells) {
                const int32_t id = CellGrid_CellObjectId(f->grid, cell);
                if (id != 0 && id != f->objects[0]->instanceId && id != f->objects[1]->instanceId &&
                    id != f->objects[2]->instanceId)
                    std::abort();
            }
            runtime.RemoveRoot(&root);
            if (f->grid->cells.size() > 4096) CellGrid_ClearAll(f->grid);
            break;
        }
        default: {  // prototype lists
            const bool scatter = operation % 4 == 3;
            ScriptClass* klass = scatter ? f->scatterClass : f->instanceClass;
            ScriptObject* array = runtime.NewArray((mode & 4) != 0 ? runtime.objectClass() : klass, length);
            ScriptObject* root = array;
            runtime.AddRoot(&root);
            for (uint32_t i = 0; i < length; ++i) {
                const uint8_t b = Next(data, size);
                ScriptObject* element = nullptr;
                if (b % 4 == 0) {
                    element = f->Element(b);
                } else {
                    element = runtime.NewObject(klass);
                    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
                    auto* bytes = static_cast<uint8_t*>(ScriptObject_FirstField(element));
                    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(bytes), f->FieldValue(Next(data, size)));
                    const size_t plain = scatter ? kScriptScatterPrototypeSize - 16 : 8;
                    for (size_t k = 0; k < plain; ++k) bytes[(scatter ? 16 : 8) + k] = Next(data, size);
                }
                ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), element);
            }
            auto result = runtime.CallInternal<void>(scatter ? "GridData_SetScatterPrototypes"
                                                             : "GridData_SetInstancePrototypes",
                                                     f->data, array);
            const uint64_t count = scatter ? f->data->scatter.prototypes.count : f->data->instances.prototypes.count;
            if (result.exception == nullptr && count > length) std::abort();
            runtime.RemoveRoot(&root);
            break;
        }
    }
    return 0;
}

/*
 * Binds the grid data object for scripts: creating it, reading and writing its heights and cell
 * mask, deriving slopes and normals, and checking prototypes. Region calls first check the
 * rectangle against the grid and then the array against the rectangle, and only after that touch
 * native memory. Invalid regions and arrays that are too short end in a script error through
 * FatalError, while a mismatch in an edited list is merely logged. Changes that others depend on
 * are announced after the data is stored. One process-wide record, g_gridManagedValue, is kept
 * outside any grid.
 */
#include "bindings/components/grid/grid_data_bindings.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <iterator>

#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "bindings/components/grid/grid_record_list_bindings.h"
#include "components/grid/grid_data.h"
#include "components/grid/surface_layer.h"
#include "core/memory/memory_label.h"
#include "gfx/render_settings.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"
#include "scripting/script_errors.h"
#include "services/platform/crt_math.h"

namespace orrery {

// The range test comes before the lookup, so an unknown kind gives 0 and does not index outside
// the table: kind 0 gives 4097, kind 9 gives 255, and both 10 and -1 give 0.
int32_t GridData_LimitByKind(int32_t kind) {
    static constexpr int32_t kLimits[] = {4097, 8, 1000, 10000, 16, 16, 4096, 16, 4096, 255};
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kLimits)) ? kLimits[kind] : 0;
}

// One record for the whole process: each successful call replaces all of it, whatever object it
// was made for.
GridManagedValue g_gridManagedValue = {0, 0, {0, 0, 0}};

// Reports a null object through the error argument and returns normally, so the caller has to test
// the error. In that case the global record keeps its previous content.
void ManagedValueOperation(ScriptObject* object, int32_t value, const float* vector, ScriptError* error) {
    static const ScriptArgDescriptor kObject = {"object", nullptr, nullptr, nullptr};
    EngineObject* native = object != nullptr ? ManagedToNativeObject(object) : nullptr;
    if (native == nullptr) {
        Script_MakeNullReferenceError(error, &kObject);
        return;
    }
    // The object is remembered by instance id and not by pointer, so the record neither keeps it
    // alive nor dangles when it is destroyed.
    g_gridManagedValue = {native->instanceId, value, {vector[0], vector[1], vector[2]}};
}

// Answers with 16 times a power of two, plus 1, and at least 33. For n = 100, q is 5, p grows to 8
// and the result is 129. Sizes already of that form, such as 513, map to themselves. The result
// can also be lower than the request: 50 gives q = 2 and so 33, while 51 gives q = 3 and 65.
int32_t GridData_ValidResolution(int32_t n) {
    const int32_t q = n / 17;
    // 16 * 2^26 + 1 is the largest answer of 32 bits.
    constexpr int32_t kLargestPower = 1 << 26;
    // Starting at 1 also covers zero and negative requests: the loop does not run, and the max
    // below lifts the factor to 2, which gives 33.
    int32_t p = 1;
    while (p < q && p < kLargestPower) p *= 2;
    return 16 * std::max(2, p) + 1;
}

namespace {

using Data = GridData;

// Radians to degrees: angle * K1 / K2 * K3.
constexpr float kSlopeK1 = 180.0f;
constexpr float kSlopeK2 = 3.14159265358979f;
constexpr float kSlopeK3 = 1.0f;

// Does not return, and the region checks rely on that: they have no return value for a caller to
// test, so the code after them can take the region as valid.
[[noreturn]] void RaiseRegion(const char* what, int32_t x, int32_t y, int32_t width, int32_t height, int32_t side) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "The %s region (%d, %d, %d, %d) leaves the grid of %d per side", what, x, y,
                             width, height, side);
    FatalError(&error);
}
// Heights are counted in samples, so this region is measured against the resolution. The cell mask
// has its own side length, which is why it has a separate check.
void RequireValuesRegion(const GridHeights& h, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GridHeights_ValuesRegionInside(&h, x, y, width, height)) RaiseRegion("values", x, y, width, height, h.resolution);
}
void RequireCellRegion(const GridHeights& h, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GridHeights_CellRegionInside(&h, x, y, width, height))
        RaiseRegion("cell mask", x, y, width, height, GridHeights_CellsPerSide(&h));
}
// The span holds at least `needed` elements, else an argument error.
void RequireSpan(const ScriptArraySpan& span, int64_t needed) {
    // A longer array is accepted and its tail ignored. For a region of 3 by 4 the need is 12: 11
    // elements raise the error, 12 or 20 pass. When nothing is needed, a null pointer is allowed.
    if (span.count < 0 || (needed > 0 && span.data == nullptr) || span.count < needed) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "The array holds %d elements where %lld are needed", span.count,
                                 static_cast<long long>(needed));
        FatalError(&error);
    }
}

ScriptObject* DerivedResult(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

// The update has to run before the pointer is read, because it is what brings the derived object
// in line with the current heights and may put another object in its place. The two functions
// below follow the same order.
ScriptObject* GetDerivedObjectA(Data* data) {
    GridHeights_UpdateObjectA(&data->heights);
    return DerivedResult(data->heights.objectA);
}
ScriptObject* GetDerivedObjectB(Data* data) {
    GridHeights_UpdateObjectB(&data->heights);
    return DerivedResult(data->heights.objectB);
}
ScriptObject* GetDerivedObjectC(Data* data) {
    GridHeights_UpdateObjectC(&data->heights);
    return DerivedResult(data->heights.objectC);
}

int32_t GetResolution(Data* data) { return data->heights.resolution; }
void GetSpacing(Data* data, GridVector3* out) { *out = data->heights.spacing; }
bool GetOptionEnabled(Data* data) { return data->heights.optionEnabled != 0; }
bool GetDerivedFlag(Data* data) { return data->heights.derivedFlag != 0; }

// Switching on is handed to the heights part, while switching off is done here: the derived flag
// is cleared and the third derived object destroyed. There is no comparison, so repeating the
// current value still notifies the owner.
void SetOptionEnabled(Data* data, uint8_t flag) {
    GridHeights& h = data->heights;
    h.optionEnabled = flag != 0 ? 1 : 0;
    ChangeNotify_Fire(h.owner);
    if (flag != 0) {
        GridHeights_OnOptionEnabled(&h, 1);
        return;
    }
    h.derivedFlag = 0;
    if (h.objectC != nullptr) {
        EngineObject* doomed = h.objectC;
        // The pointer is cleared before the object is destroyed, so that code running during the
        // destruction does not find a dying object through the grid.
        h.objectC = nullptr;
        Object_DestroyNow(doomed);
    }
}

void GetSize(Data* data, GridVector3* out) { *out = GridHeights_Size(&data->heights); }

// A size is not stored as such but turned into a spacing per cell, so its meaning depends on the
// resolution at the time of the call.
void SetSize(Data* data, const GridVector3* size) {
    GridHeights& h = data->heights;
    // Without a cell along a side there is no spacing to derive: x and z keep theirs.
    if (h.resolution > 1) {
        // There is one cell fewer than there are samples: at resolution 33 a size of 64 gives a
        // spacing of 64 / 32 = 2. The y component below is not divided, since it scales the height
        // values and has no cells.
        const float cells = static_cast<float>(h.resolution - 1);
        h.spacing.x = size->x / cells;
        h.spacing.z = size->z / cells;
    }
    h.spacing.y = size->y;
    // The values that follow from the spacing are renewed before the users are told, so that a
    // user reading them in its callback does not get old ones.
    GridHeights_Recompute(&h);
    // The users form a circular list whose head is the list member itself, so reaching the head
    // again ends the walk and an empty list runs no step.
    for (GridUserNode* node = h.users.next; node != &h.users;) {
        // The next node is read before the callback, because the user may unlink its own node
        // there.
        GridUserNode* next = node->next;
        node->object->GridDataChanged(0);
        node = next;
    }
    ChangeNotify_Fire(h.owner);
    GridData_NotifyChanged(h.owner, 1);
}

void GetBlockInfo(Data* data, GridBlockInfo* out) {
    // The query may answer in this local or elsewhere, so the copy for the script is made through
    // the pointer it returns.
    GridBlockInfo result;
    *out = *GridHeights_BlockQuery(&data->heights, &result, 0, 0, data->heights.blockQueryParameter);
}

// Rows come first, so callers pass the height before the width. A negative number would become a
// huge count in the casts, which is why the region has to be checked before this is called.
ScriptObject* NewArray2D(ScriptClass* elementClass, int32_t rows, int32_t columns) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray2D(ScriptRuntimeApi_CurrentContext(), elementClass,
                                                         static_cast<uint32_t>(rows), static_cast<uint32_t>(columns)));
    return array;
}

ScriptObject* GetValuesRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Checked before the array is created, so an invalid region neither allocates nor copies
    // anything.
    RequireValuesRegion(data->heights, x, y, width, height);
    ScriptObject* array = NewArray2D(ScriptBuiltinClasses->singleClass, height, width);
    // The managed array's memory is filled directly as floats. This only works because the array
    // was created with the single-precision class and exactly height * width elements.
    GridHeights_GetValues(&data->heights, x, y, width, height, reinterpret_cast<float*>(ScriptArray_Data(array)));
    return array;
}

void SetValues(Data* data, ScriptArraySpan span, int32_t count, int32_t column, int32_t rowLength, float low,
               float high, int32_t first, int32_t stride, float scale, float offset) {
    const int64_t start = int64_t{count} * rowLength + column;
    // A negative start would place the pointer in front of the array, and the length check below
    // would not notice it, because it only looks at the far end.
    if (count < 0 || start < 0) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "The values start at element %lld and count %d", static_cast<long long>(start),
                                 count);
        FatalError(&error);
    }
    // The elements from start up to start + count - 1 are read. With a start of 42 and a count of
    // 4 the array has to hold 46.
    RequireSpan(span, start + count);
    const float* values = static_cast<const float*>(span.data) + start;
    GridHeights_SetValues(&data->heights, values, count, low, high, first, stride, scale, offset);
}

// The shared body of the two region setters, which differ only in the flag they pass on: 0 for the
// plain one, 1 for the flagged one.
void SetValuesRegionWith(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span,
                         int32_t flag) {
    RequireValuesRegion(data->heights, x, y, width, height);
    // The product is formed in 64 bits, so a large width and height cannot wrap round to a small
    // need that a short array would meet.
    RequireSpan(span, int64_t{width} * height);
    GridHeights_SetValuesFromSpan(&data->heights, x, y, width, height, static_cast<const float*>(span.data), flag);
}
void SetValuesRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span) {
    SetValuesRegionWith(data, x, y, width, height, span, 0);
}
void SetValuesRegionFlagged(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span) {
    SetValuesRegionWith(data, x, y, width, height, span, 1);
}

// The base list lent to the script's buffer: a borrowed view, written back
// by the end routine (no status-0 test, no count field).
template <class T>
void LendBaseValues(const LabeledArray<int32_t>& base, BindingArrayOut* out) {
    LabeledArray<T> view;
    LabeledArray_Init(view, kGridValueViewLabel);
    // The end of the view is worked out in units of T: 10 stored int32_t values are 40 bytes and
    // make 5 uint64_t. An odd value at the end would not be lent, as the division drops it.
    LabeledArray_AssignView(view, reinterpret_cast<T*>(base.data),
                            reinterpret_cast<T*>(base.data) + base.count * sizeof(int32_t) / sizeof(T));
    BindingArray_EndWrite(&view, out, 0);
}
void GetBaseValues(Data* data, BindingArrayOut* out) { LendBaseValues<int32_t>(data->heights.baseValues, out); }
// The list is stored as int32_t, and scripts see two neighbouring values as one 64-bit element.
void GetBasePairValues(Data* data, BindingArrayOut* out) {
    LendBaseValues<uint64_t>(data->heights.basePairValues, out);
}

// The edited list takes the span only when it matches the base list's length.
void SetEdited(Data* data, const int32_t* values, int64_t count, const LabeledArray<int32_t>& base,
               LabeledArray<int32_t>& edited, int32_t line, int64_t reported) {
    // The negative case is tested first, because the cast would turn it into a huge unsigned
    // number. On a mismatch the edited list keeps its content and nobody is notified; the script
    // gets no error, only a log entry.
    if (count < 0 || static_cast<uint64_t>(count) != base.count) {
        Binding_LogError(__FILE__, line, kLogModeLookup, data->instanceId,
                         "The list holds %lld values where the base list holds %llu", static_cast<long long>(reported),
                         static_cast<unsigned long long>(base.count));
        return;
    }
    // The capacity has to be secured before the range is assigned; a list that is already large
    // enough keeps its memory.
    if (edited.Capacity() < static_cast<uint64_t>(count)) LabeledArray_Realloc4(edited, static_cast<uint64_t>(count));
    LabeledArray_AssignRange4(edited, values, values + count);
    GridData_NotifyChanged(data, 1);
}
void SetEditedValues(Data* data, ScriptArraySpan span) {
    // With a need of 0 this only turns away a negative count. The real length rule is the one in
    // SetEdited.
    RequireSpan(span, 0);
    SetEdited(data, static_cast<const int32_t*>(span.data), span.count, data->heights.baseValues,
              data->heights.editedValues, kGridEditedValuesLengthLine, span.count);
}
void SetEditedPairValues(Data* data, ScriptArraySpan span) {
    RequireSpan(span, 0);
    // The span counts 64-bit pairs and the lists count int32_t, so the count is doubled, in 64
    // bits: 5 pairs are compared with a base list of 10 values.
    SetEdited(data, static_cast<const int32_t*>(span.data), 2 * int64_t{span.count}, data->heights.basePairValues,
              data->heights.editedPairValues, kGridEditedPairValuesLengthLine, 2 * int64_t{span.count});
}

// to[i] := from[i] != 0, sixteen bytes at a time (x86-64 always has SSE2).
void NormaliseBytes(uint8_t* to, const uint8_t* from, int64_t n) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    int64_t i = 0;
    // Unaligned loads and stores are used because a mask row can start at any byte.
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // The comparison gives 0xFF for a zero byte and 0x00 for the others; andnot inverts that
        // and keeps the lowest bit. A byte of 7 thus becomes 1 and a byte of 0 stays 0.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_andnot_si128(_mm_cmpeq_epi8(bytes, zero), one));
    }
    // Takes the rest that does not fill sixteen bytes: for a width of 20 the block loop handles 16
    // and this one 4.
    for (; i < n; ++i) to[i] = from[i] != 0 ? 1 : 0;
}

ScriptObject* GetCellMaskRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height) {
    const GridHeights& h = data->heights;
    RequireCellRegion(h, x, y, width, height);
    ScriptObject* array = NewArray2D(ManagedClass_Require("mscorlib", "System", "Boolean"), height, width);
    auto* out = reinterpret_cast<uint8_t*>(ScriptArray_Data(array));
    // An empty mask means that no cell has been taken out, so the whole region is reported as true
    // without reading the mask.
    if (h.cellMask.count == 0) {
        std::memset(out, 1, static_cast<size_t>(width) * static_cast<size_t>(height));
        return array;
    }
    const int64_t side = GridHeights_CellsPerSide(&h);
    // The mask is stored row by row over the full side, while the result holds only the region, so
    // the two advance by different steps. With a side of 32, x = 3 and y = 2, the second row (j =
    // 1) starts at byte 3 * 32 + 3 = 99. The bytes are normalised because a managed Boolean is
    // expected to hold 0 or 1.
    for (int64_t j = 0; j < height; ++j) NormaliseBytes(out + j * width, h.cellMask.data + (y + j) * side + x, width);
    return array;
}

bool IsHole(Data* data, int32_t x, int32_t y) {
    const GridHeights& h = data->heights;
    // Outside the grid there is no cell, so no hole.
    if (h.cellMask.count == 0 || !GridHeights_CellRegionInside(&h, x, y, 1, 1)) return false;
    // A zero byte is a hole, so the answer is the opposite of what the mask region reports for the
    // same cell.
    return h.cellMask.data[int64_t{y} * GridHeights_CellsPerSide(&h) + x] == 0;
}

void SetCellMaskRegionWith(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span,
                           int32_t flag) {
    RequireCellRegion(data->heights, x, y, width, height);
    RequireSpan(span, int64_t{width} * height);
    LabeledArray<uint8_t> view;
    // The view is laid over the script's memory without a copy, so it is valid only during this
    // call.
    LabeledArray_InitView(&span, &view);
    GridHeights_SetCellMask(&data->heights, x, y, width, height, view.data, flag);
}
void SetCellMaskRegion(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span) {
    // The id is read while the object certainly exists. After the mask has been set, the data
    // pointer is not used again.
    int32_t id = data->instanceId;
    SetCellMaskRegionWith(data, x, y, width, height, span, 0);
    // The mask's receivers may have destroyed the object: look it up again.
    if (id == 0) return;
    if (EngineObject* again = ResolveInstanceId(&id)) GridInstances_Refresh(&static_cast<GridData*>(again)->instances);
}
// Passes flag 1 and, unlike the immediate version, does not refresh the instances afterwards.
void SetCellMaskRegionDeferred(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, ScriptArraySpan span) {
    SetCellMaskRegionWith(data, x, y, width, height, span, 1);
}

float GetSlopeAt(Data* data, float x, float y) {
    GridVector3 n;
    GridHeights_InterpolatedNormal(&data->heights, &n, x, y);
    // This is the dot product with the up vector (0, 1, 0), so for a normal of unit length it is
    // the cosine of the slope. Flat ground has n.y = 1 and gives 0 degrees; n.y = 0.5 gives 60.
    const float d = 0.0f * n.x + n.y + 0.0f * n.z;
    const float angle = ArcCosF(d);
    return angle * kSlopeK1 / kSlopeK2 * kSlopeK3;
}
void GetNormalAt(Data* data, float x, float y, GridVector3* out) {
    GridVector3 n;
    *out = *GridHeights_InterpolatedNormal(&data->heights, &n, x, y);
}
// The rule does not depend on a particular grid, so the first argument is ignored.
int32_t GetValidResolution(Data*, int32_t n) { return GridData_ValidResolution(n); }

// The forwarders: the heights part and the other arguments as they came
// (operations 7 and 8 take their flag as 0 or 1).
void Operation1(Data* data, int32_t a) { GridHeights_Operation1(&data->heights, a); }
// A resolution of r takes r x r samples: a grid the heap refuses is the
// out-of-memory error, the heights as they were.
void Operation2(Data* data, int32_t a) {
    // A resolution of 0 or less reserves nothing and is passed on for the heights part to deal
    // with. Otherwise the square is formed in 64 bits: 4097 needs 16785409 samples, and even the
    // largest int32_t does not overflow.
    const uint64_t side = a > 0 ? static_cast<uint64_t>(a) : 0;
    Script_ReserveOrRaise(data->heights.samples, side * side, "a height grid of resolution %d", a);
    GridHeights_Operation2(&data->heights, a);
}
float Operation3(Data* data, float u, float w) { return GridHeights_Operation3(&data->heights, u, w); }
float Operation4(Data* data, int32_t x, int32_t y) { return GridHeights_Operation4(&data->heights, x, y); }
void Operation5(Data* data, int32_t x, int32_t y, float v) { GridHeights_Operation5(&data->heights, x, y, v); }
void Operation6(Data* data, int32_t a) { GridHeights_Operation6(&data->heights, a); }
void Operation7(Data* data, int32_t x, int32_t y, float delta, uint8_t flag) {
    GridHeights_Operation7(&data->heights, x, y, delta, flag != 0);
}
void Operation8(Data* data, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t flag) {
    GridHeights_Operation8(&data->heights, x, y, width, height, flag != 0);
}
float Operation9(Data* data) { return GridHeights_Operation9(&data->heights); }

// ---- Creation, prototype checks and constants ---------------------------------------------

// The managed wrapper a script constructs gets a new grid data object.
void Create(ScriptObject* wrapper) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, wrapper);
    // The wrapper is checked before anything is allocated, so one that is turned away does not
    // leave a native object behind.
    ManagedObject_RequireWrapperToBind(local, "self");
    void* memory = MemoryLabel_Allocate(sizeof(GridData), 8, kGridDataLabel, __FILE__, kGridDataCreateLine);
    GridData* data = GridData_Construct(memory, kGridDataLabel);
    // The order matters: the object is registered and given its first setup before the wrapper is
    // bound to it, and the second setup step runs only once script and native object are linked.
    Object_RegisterNewInstance(data);
    data->SetUp();
    GridHeights_Operation1(&data->heights, 0);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, local, data);
    data->SetUpWithMode(4);
}

// The verdict's text into the script's out record (an empty text on error).
void WriteText(ScriptStringView* out, const ShortString& text) {
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
}

const ScriptArgDescriptor kInstancePrototypeValue = {"prototype", kGridRecordImage, kGridRecordNamespace,
                                                     kInstancePrototypeClassName};

// Converts the script's prototype to a native record and returns the verdict, with the reason as
// text. A null prototype skips the conversion, so the default record is validated in its place.
bool CheckInstancePrototype(ScriptObject* prototype, ScriptStringView* out) {
    ShortString text;
    ShortString_InitWithLabel(text, kBindingTempLabel);
    ScriptError error{};
    InstancePrototype record = kInstancePrototypeDefault;
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, prototype);
    if (local != nullptr && !ScriptValue_Validate(&local, &error, &kInstancePrototypeValue))
        InstancePrototype_FromScript(&record, &local, &error);
    // FatalError does not come back, so the text has to be written out and destroyed before it is
    // called; cleanup placed after it would not run.
    if (ScriptError_IsPending(error)) {
        WriteText(out, text);
        ShortString_Destroy(text);
        FatalError(&error);
    }
    const bool verdict = InstancePrototype_Validate(&record, &text);
    WriteText(out, text);
    ShortString_Destroy(text);
    return verdict;
}

const ScriptArgDescriptor kScatterPrototypeValue = {"prototype", kGridRecordImage, kGridRecordNamespace,
                                                    kScatterPrototypeClassName};

// Works like the instance check, but the script passes the address of its reference. A null
// address and a null reference are treated alike: both lead to a validation of the default record.
bool CheckScatterPrototype(ScriptObject* const* slot, ScriptStringView* out) {
    ScatterPrototype record;
    ScatterPrototype_InitDefault(&record);
    ShortString text;
    ShortString_InitWithLabel(text, kBindingTempLabel);
    ScriptError error{};
    ScriptObject* local = nullptr;
    if (slot != nullptr) ScriptSlot_Store(&local, *slot);
    if (local != nullptr && !ScriptValue_Validate(&local, &error, &kScatterPrototypeValue))
        ScatterPrototype_FromScript(&record, &local, &error);
    if (ScriptError_IsPending(error)) {
        WriteText(out, text);
        ShortString_Destroy(text);
        // This record needs its own destroy call on the error path as well, unlike the instance
        // prototype, which is released without one.
        ScatterPrototype_Destroy(&record);
        FatalError(&error);
    }
    // The validation gets a copy and can change it freely, while the converted record stays as it
    // was. Each of the two is destroyed once.
    ScatterPrototype copy;
    ScatterPrototype_CopyConstruct(&copy, record);
    const bool verdict = ScatterPrototype_Validate(&copy, &text);
    ScatterPrototype_Destroy(&copy);
    WriteText(out, text);
    ShortString_Destroy(text);
    ScatterPrototype_Destroy(&record);
    return verdict;
}

int32_t LimitByKind(int32_t kind) { return GridData_LimitByKind(kind); }
int32_t ConstantA() { return 75; }
int32_t ConstantB() { return 101; }
int32_t CapabilityConstant() {
    constexpr uint32_t kBits = 0x211;
    // All the bits of the mask have to be set for the first answer: a word of 0x211 gives 5, while
    // 0x210 lacks one bit and gives 8.
    return (g_capabilityRecord.capabilityWord & kBits) == kBits ? 5 : 8;
}
void GlobalServiceCall(const int32_t* value, uint64_t argument) {
    GridGlobalService* service = GridGlobalService_Get();
    // Without a service the call has no effect, and the script is not told.
    if (service == nullptr) return;
    service->Operation(*value, argument);
}

// Tests only whether an id is stored. It does not look the object up, so an id whose object has
// since been destroyed still counts.
bool RegisteredRefHasObject(RegisteredRefComponent* component) { return component->object.instanceId != 0; }
void RegisteredRefSetObject(RegisteredRefComponent* component, ScriptObject* object) {
    RegisteredRefComponent_SetObject(component, CellGrid_WrapperInstanceId(&object));
}
void GridDataUserSetSetting(GridDataUserComponent* component, int32_t value) {
    // An equal value returns before the notification, so listeners hear only of real changes.
    if (component->setting == value) return;
    component->setting = value;
    ChangeNotify_Fire(component);
}

void ManagedValue(ScriptObject* object, int32_t value, const float* vector) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, object);
    // The vector is copied out of the script's memory before the operation runs, so what follows
    // does not depend on that buffer.
    const float copy[3] = {vector[0], vector[1], vector[2]};
    ScriptError error{};
    ManagedValueOperation(local, value, copy, &error);
    // The operation only fills in the error; raising it is done here, where no native resource is
    // left to release.
    if (ScriptError_IsPending(error)) FatalError(&error);
}

// The numbers in ArrayArgument and RegionArray are positions in the bound function's parameter
// list, with the native component at 0. In SetValuesRegion the span is argument 5, and x, y, width
// and height are 1 to 4. If a signature changes, these have to change with it. The element type
// also sets the unit of the span's count, which is why the pair setter, declared with uint64_t,
// doubles it.
const BindingEntry kBindings[] = {
    Binding("GridData_Create", &Create),
    Binding("GridData_CheckInstancePrototype", &CheckInstancePrototype),
    Binding("GridData_CheckScatterPrototype", &CheckScatterPrototype),
    Binding("GridData_GetLimitByKind", &LimitByKind),
    Binding("GridData_GetConstantA", &ConstantA),
    Binding("GridData_GetConstantB", &ConstantB),
    Binding("GridData_GetCapabilityConstant", &CapabilityConstant),
    Binding("GridData_GlobalServiceCall", &GlobalServiceCall),
    Binding("GridData_ManagedValueOperation", &ManagedValue),
    Binding("RegisteredRefComponent_HasObject", &RegisteredRefHasObject),
    Binding("RegisteredRefComponent_SetObject", &RegisteredRefSetObject),
    Binding("GridDataUserComponent_SetSetting", &GridDataUserSetSetting),
    Binding("GridData_GetDerivedObjectA", &GetDerivedObjectA),
    Binding("GridData_GetDerivedObjectB", &GetDerivedObjectB),
    Binding("GridData_GetDerivedObjectC", &GetDerivedObjectC),
    Binding("GridData_GetResolution", &GetResolution),
    Binding("GridData_GetSpacing", &GetSpacing),
    Binding("GridData_GetOptionEnabled", &GetOptionEnabled),
    Binding("GridData_SetOptionEnabled", &SetOptionEnabled),
    Binding("GridData_GetDerivedFlag", &GetDerivedFlag),
    Binding("GridData_GetSize", &GetSize),
    Binding("GridData_SetSize", &SetSize),
    Binding("GridData_GetBlockInfo", &GetBlockInfo),
    Binding("GridData_GetValuesRegion", &GetValuesRegion),
    Binding("GridData_SetValues", &SetValues, ArrayArgument<1, float>{}),
    Binding("GridData_SetValuesRegion", &SetValuesRegion, ArrayArgument<5, float>{},
            RegionArray<5, 1, 2, 3, 4>{}),
    Binding("GridData_SetValuesRegionFlagged", &SetValuesRegionFlagged, ArrayArgument<5, float>{},
            RegionArray<5, 1, 2, 3, 4>{}),
    Binding("GridData_GetBasePairValues", &GetBasePairValues),
    Binding("GridData_GetBaseValues", &GetBaseValues),
    Binding("GridData_SetEditedPairValues", &SetEditedPairValues, ArrayArgument<1, uint64_t>{}),
    Binding("GridData_SetEditedValues", &SetEditedValues, ArrayArgument<1, int32_t>{}),
    Binding("GridData_GetCellMaskRegion", &GetCellMaskRegion),
    Binding("GridData_IsHole", &IsHole),
    Binding("GridData_SetCellMaskRegion", &SetCellMaskRegion, ArrayArgument<5, uint8_t>{},
            RegionArray<5, 1, 2, 3, 4>{}),
    Binding("GridData_SetCellMaskRegionDeferred", &SetCellMaskRegionDeferred, ArrayArgument<5, uint8_t>{},
            RegionArray<5, 1, 2, 3, 4>{}),
    Binding("GridData_GetSlopeAt", &GetSlopeAt),
    Binding("GridData_GetNormalAt", &GetNormalAt),
    Binding("GridData_GetValidResolution", &GetValidResolution),
    Binding("GridData_HeightsOperation1", &Operation1),
    Binding("GridData_HeightsOperation2", &Operation2),
    Binding("GridData_HeightsOperation3", &Operation3),
    Binding("GridData_HeightsOperation4", &Operation4),
    Binding("GridData_HeightsOperation5", &Operation5),
    Binding("GridData_HeightsOperation6", &Operation6),
    Binding("GridData_HeightsOperation7", &Operation7),
    Binding("GridData_HeightsOperation8", &Operation8),
    Binding("GridData_HeightsOperation9", &Operation9),
};

}  // namespace

BindingTable GridDataBindings_Bindings() { return kBindings; }

void GridDataBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery

// A cell layout: converts integer cell coordinates to positions and back.
// The layout here is the plain grid: a cell spans vectorA (the cell size)
// plus vectorB (the gap) on each axis, its position is the cell's lower
// corner. Scripts reach it through virtual operations in a fixed order.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"

namespace orrery {

struct alignas(16) CellVector4 {
    float v[4];
};
struct alignas(16) CellInt4 {
    int32_t v[4];
};
struct CellBounds {
    CellVector4 center;
    CellVector4 extent;
};

inline constexpr uint32_t FiniteMask = 0x7F800000u;
inline constexpr float ReciprocalEpsilon = 1.0e-20f;
// The constants of the two Newton steps r ← r × (k − s × r).
inline constexpr float kReciprocalStepA = 2.0f;
inline constexpr float kReciprocalStepB = 2.0f;

class CellLayout : public BaseComponent {
public:
    explicit CellLayout(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    // In slot order.
    virtual CellVector4 GetVectorA() const;
    virtual CellVector4 GetVectorB() const;
    virtual int32_t GetMode1() const;
    virtual int32_t GetMode2() const;
    virtual CellVector4 CellToLocal(CellInt4 cell) const;
    virtual CellVector4 CellToWorld(CellInt4 cell) const;
    virtual CellInt4 LocalToCell(CellVector4 position) const;
    virtual CellInt4 WorldToCell(CellVector4 position) const;
    virtual CellVector4 LocalToWorld(CellVector4 position) const;
    virtual CellVector4 WorldToLocal(CellVector4 position) const;
    virtual CellVector4 LocalToInterpolated(CellVector4 position) const;
    virtual CellVector4 InterpolatedToLocal(CellVector4 position) const;
    virtual CellBounds RangeBounds(CellVector4 from, CellVector4 to) const;
    virtual CellBounds CellBoundsOf(CellInt4 cell) const;
    virtual CellVector4 GetVectorD() const;
    // The engine's apply after a stored setting.
    virtual void Apply();

    CellVector4 vectorA{{1.0f, 1.0f, 1.0f, 0.0f}};
    CellVector4 vectorB{{0.0f, 0.0f, 0.0f, 0.0f}};
    float vectorC[3] = {0.0f, 0.0f, 0.0f};
    int32_t mode = 0;
    int32_t applies = 0;
};
ClassRecord* CellLayout_Class();

// Stored only when all three are finite; negatives become 0; notified, applied.
void CellLayout_SetVectorC(CellLayout* layout, const float value[3]);
void CellLayout_SetMode(CellLayout* layout, int32_t mode);
// 1 / (A + B) per component: the estimate refined twice, the estimate where
// that is NaN, 0 where |A + B| is below ReciprocalEpsilon.
void CellLayout_GetInverseStride(const CellLayout* layout, float out[3]);

}  // namespace orrery

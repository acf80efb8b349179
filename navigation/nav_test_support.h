// Fixtures of the navigation tests: a small populated mesh (two tiles, one
// transformed; link records), a crowd of agents, the installed module with a
// reset service stand-in, class indices for the navigation classes, and a
// counter of change notifications.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "navigation/nav_agent.h"
#include "navigation/nav_data.h"
#include "navigation/nav_handles.h"
#include "navigation/nav_link_component.h"
#include "navigation/nav_obstacle.h"
#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_module.h"
#include "navigation/navigation_service.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/change_tracking.h"

namespace orrery::testing {

// Swaps the global change tracking hooks for its own between Install and Uninstall. The counters
// are static because the hooks are plain function pointers that receive no pointer to this object,
// so all instances share one count.
struct NotificationCounter {
    // Optional, so that the hooks can be taken out in Uninstall instead of waiting for this object
    // to be destroyed.
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking_;
    static inline int dirty = 0;
    // One flag word answers for every object, so a bit changed through one object is seen through
    // all of them. Install resets the dirty count but not this word.
    static inline uint32_t flags = kChangeFlagTracked;
    static uint32_t* Flags(void*) { return &flags; }
    static void MarkDirty(void*, uint32_t) { ++dirty; }
    void Install() {
        dirty = 0;
        static const ChangeTrackingHooks hooks{&Flags, &MarkDirty, nullptr, nullptr, nullptr};
        tracking_.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
    }
    void Uninstall() {
        tracking_.reset();
        ChangeTrackingEnabled = 0;
    }
};

inline Vector3f V(float x, float y, float z) { return {x, y, z}; }

// Tile 0: untransformed, salt 1, 2 polygons. Tile 7: transformed (90 degrees
// about y, origin (10, 0, 0)), salt 3, 5 polygons, agent type 9. Tile 2 has no
// header. Link records 0 (wide, salt 5) and 1 (thin, salt 6).
struct SmallMesh {
    // The tiles hold pointers to these headers and to the vectors' storage, so the mesh must be
    // used in place; a copy would still point into the original.
    NavTileHeader header0{4, 2};
    NavTileHeader header7{9, 5};
    std::vector<Vector3f> vertices{V(1, 0, 0), V(2, 0, 0), V(2, 0, 1), V(1, 0, 1), V(0, 0, 2)};
    std::vector<NavPoly> polys;
    std::vector<uint32_t> firstLink0{kNavLinkEnd, kNavLinkEnd};
    std::vector<uint32_t> firstLink7;
    std::vector<NavLink> links;
    std::vector<NavTile> tiles;
    std::vector<NavLinkRecord> linkRecords;
    NavMesh mesh;

    SmallMesh() {
        // A five-sided polygon over vertices 0 to 4; the sixth index slot is filler. Both tiles
        // share this polygon list and the vertices, and differ in header, links and transform.
        NavPoly five{{0, 1, 2, 3, 4, 0}, 5};
        polys.assign(5, five);
        firstLink7.assign(5, kNavLinkEnd);
        tiles.resize(8);
        // Gives every tile a salt of its own, such as 12 for tile 2, and no header; tiles 0 and 7
        // are then overwritten below.
        for (uint32_t i = 0; i < 8; ++i)
            tiles[i] = NavTile{i + 10, nullptr, nullptr, nullptr, nullptr, {0, 0, 0, 1}, {}, 0};
        tiles[0] =
            NavTile{1, &header0, firstLink0.data(), polys.data(), vertices.data(), {0, 0, 0, 1}, {}, 0};
        // Sine and cosine of 45 degrees, half the turn: the quaternion (0, s, 0, s) rotates by 90
        // degrees about y.
        const float s = 0.70710678f;
        tiles[7] = NavTile{
            3, &header7, firstLink7.data(), polys.data(), vertices.data(), {0, s, 0, s}, V(10, 0, 0), 1};
        NavLinkRecord wide{};
        wide.agentTypeId = 12;
        wide.startPoint = V(1, 1, 1);
        wide.startLeft = V(1, 0, 0);
        wide.startRight = V(2, 0, 0);
        wide.endPoint = V(5, 5, 5);
        wide.endLeft = V(3, 0, 0);
        wide.endRight = V(4, 0, 0);
        wide.width = 1.0f;
        wide.activated = 1;
        wide.linkKind = 3;
        wide.ownerInstanceId = 0;
        wide.firstLink = kNavLinkEnd;
        wide.salt = 5;
        // Copied from the wide record, so the two differ only in width, salt and agent type.
        NavLinkRecord thin = wide;
        thin.width = 0;
        thin.salt = 6;
        thin.agentTypeId = 13;
        linkRecords = {wide, thin};
        Rebind();
    }
    // The mesh keeps raw pointers and counts, so this must run after any change that can resize or
    // move the vectors.
    void Rebind() {
        mesh.tileCount = static_cast<uint32_t>(tiles.size());
        mesh.tiles = tiles.data();
        mesh.links = links.data();
        mesh.linkRecordCount = static_cast<uint32_t>(linkRecords.size());
        mesh.linkRecords = linkRecords.data();
    }
    // Links from ground polygon (tile 7, polygon 4), chained in order.
    void AddNeighbours(const std::vector<PolygonRef>& targets, uint8_t edge) {
        // Replaces earlier links. Three targets get the next indices 1, 2 and kNavLinkEnd, and
        // polygon 4 starts at link 0; with no targets its chain is empty.
        links.clear();
        for (size_t i = 0; i < targets.size(); ++i)
            links.push_back(NavLink{
                targets[i], i + 1 < targets.size() ? static_cast<uint32_t>(i + 1) : kNavLinkEnd, edge, {}});
        firstLink7[4] = targets.empty() ? kNavLinkEnd : 0;
        Rebind();
    }
};

// The arguments are salt, tile, kind (0 ground, 1 link) and index. The salts repeat those set in
// SmallMesh and must change with them.
inline constexpr PolygonRef kGround7_4 = PolygonRef_Make(3, 7, 0, 4);
inline constexpr PolygonRef kWideLink = PolygonRef_Make(5, 0, 1, 0);
inline constexpr PolygonRef kThinLink = PolygonRef_Make(6, 0, 1, 1);

// A crowd whose slot array is exactly slotCount long.
struct SmallCrowd {
    std::vector<AgentRecord> slots;
    std::vector<LinkTraversalRecord> traversals;
    AgentCrowd crowd;
    // The crowd points into the two vectors and the destructor frees the corridors, so a copy
    // would free them twice.
    SmallCrowd(const SmallCrowd&) = delete;
    SmallCrowd& operator=(const SmallCrowd&) = delete;
    explicit SmallCrowd(uint32_t n) : slots(n), traversals(n) {
        for (AgentRecord& r : slots) LabeledArray_Init(r.corridor, 77);
        crowd.slotCount = n;
        crowd.slots = slots.data();
        crowd.traversals = traversals.data();
    }
    ~SmallCrowd() {
        for (AgentRecord& r : slots) LabeledArray_Free(r.corridor);
    }
};

// The module installed, the stand-in reset, class indices given, identity
// tables up.
class NavigationTest : public ::testing::Test {
protected:
    // The manager and settings exist only after Navigation_Install, so their pointers are fetched
    // after it. The notification counter goes in last, which keeps changes made during setup out
    // of the count.
    void SetUp() override {
        IdentityTables_Init();
        Navigation_Install();
        NavService_ResetStandIn();
        AssignClass(NavAgentComponent_Class(), 200);
        AssignClass(NavLinkComponent_Class(), 201);
        AssignClass(NavObstacleComponent_Class(), 202);
        AssignClass(NavDataAsset_Class(), 203);
        manager = g_navigationManager;
        settings = g_navigationSettings;
        notifications.Install();
    }
    void TearDown() override {
        notifications.Uninstall();
        // Navigation_Uninstall deletes whatever mesh the manager holds, but this one is a member
        // of the fixture, so it must be detached first. A mesh the manager created itself stays
        // attached and is freed there.
        if (manager->navMesh == &mesh.mesh) manager->navMesh = nullptr;
        if (manager->crowd == &crowd.crowd) manager->crowd = nullptr;
        Navigation_Uninstall();
        IdentityTables_Shutdown();
    }
    static void AssignClass(ClassRecord* record, uint32_t index) {
        record->classIndex = index;
        record->descendantCount = 1;
    }
    // Attaching is left to each test; without this call the manager stays as the install left it.
    void UseMesh() { manager->navMesh = &mesh.mesh; }
    void UseCrowd() { manager->crowd = &crowd.crowd; }

    NavigationManager* manager = nullptr;
    NavigationSettings* settings = nullptr;
    NotificationCounter notifications;
    SmallMesh mesh;
    SmallCrowd crowd{3};
};

}  // namespace orrery::testing

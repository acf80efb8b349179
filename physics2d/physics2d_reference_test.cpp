// Closest points, distances and contact-normal angles checked against an
// independent implementation: Python's shapely (Debian python3-shapely) and
// math.atan2. scripts/install-deps installs python3-shapely, so a missing
// reference fails the test instead of passing it unchecked.
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "physics2d/physics2d_test_support.h"
#include "physics2d/world_control_2d.h"

namespace orrery {
namespace {

// The first interpreter that imports shapely: Debian's own, then the one on
// the path; empty when neither does.
const std::string& Interpreter() {
    static const std::string found = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            const std::string command = std::string(candidate) + " -c 'import shapely' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) return std::string(candidate);
        }
        return std::string();
    }();
    return found;
}

// Runs the program and answers its standard output split into numbers.
std::vector<double> Python(const std::string& program) {
    // One file per process: the tests run in parallel.
    const std::string path = ::testing::TempDir() + "physics2d_reference_" + std::to_string(getpid()) + ".py";
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(program.c_str(), file);
    std::fclose(file);
    std::vector<double> numbers;
    FILE* pipe = popen((Interpreter() + " " + path).c_str(), "r");
    double value = 0;
    while (std::fscanf(pipe, "%lf", &value) == 1) numbers.push_back(value);
    pclose(pipe);
    std::remove(path.c_str());
    return numbers;
}

class Physics2DReferenceTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        ASSERT_FALSE(Interpreter().empty()) << "python3-shapely is not installed (scripts/install-deps installs it)";
    }
    // A collider with one circle fixture.
    ShapeComponent2D* Circle(int32_t id, b2Vec2 position, float radius) {
        ShapeComponent2D* collider = Bare(id);
        b2BodyDef def;
        def.position = position;
        b2Body* body = PhysicsWorld2D_AddBody(world, def, nullptr);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        PhysicsWorld2D_AddFixture(world, collider, body, fixture);
        return collider;
    }
};

TEST_F(Physics2DReferenceTest, ClosestPointsAndDistancesMatchShapely) {
    // Box2D rounds polygons by its polygon radius: the shapely box is buffered
    // by the same amount.
    ShapeComponent2D* box = Box(1, {2, 1}, {{1.5f, 0.5f}});
    ShapeComponent2D* circle = Circle(2, {-4, 3}, 1.25f);
    ShapeComponent2D* far = Box(3, {9, -2}, {{1, 2}});
    const std::vector<b2Vec2> points = {{7, 1}, {2, 5}, {-1, -3}, {-4, 7}, {-8, 3}, {0, 0}};

    std::string program = "from shapely.geometry import Point, box\nfrom shapely.ops import nearest_points\n";
    program += "r = " + std::to_string(b2_polygonRadius) + "\n";
    program += "a = box(0.5, 0.5, 3.5, 1.5).buffer(r, 64)\n";
    program += "c = Point(-4, 3).buffer(1.25, 256)\n";
    program += "f = box(8, -4, 10, 0).buffer(r, 64)\n";
    for (const b2Vec2& p : points) {
        const std::string point = "Point(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        // The circle's nearest point exactly: the centre moved by the radius towards the point.
        program += "q = nearest_points(a, " + point + ")[0]\nprint(q.x, q.y)\n";
        program += "p = " + point + "\nd = p.distance(Point(-4, 3))\n";
        program += "print(-4 + (p.x + 4) * 1.25 / d, 3 + (p.y - 3) * 1.25 / d)\n";
    }
    program += "print(a.distance(f), c.distance(f), a.distance(c))\n";
    const std::vector<double> expected = Python(program);
    ASSERT_EQ(expected.size(), points.size() * 4 + 3);

    size_t at = 0;
    for (const b2Vec2& p : points) {
        for (ShapeComponent2D* collider : {box, circle}) {
            b2Vec2 out{};
            ShapeComponent2D_ClosestPoint(&p, collider, &out);
            EXPECT_NEAR(out.x, expected[at], 2e-3) << p.x << "," << p.y;
            EXPECT_NEAR(out.y, expected[at + 1], 2e-3) << p.x << "," << p.y;
            at += 2;
        }
    }
    const std::pair<ShapeComponent2D*, ShapeComponent2D*> pairs[] = {
        {box, far}, {circle, far}, {box, circle}};
    for (const auto& [x, y] : pairs) {
        ColliderDistanceResult result{};
        ShapeComponent2D_Distance(x, y, &result);
        EXPECT_NEAR(result.distance, expected[at++], 2e-3);
    }
}

TEST_F(Physics2DReferenceTest, NormalAnglesMatchAtan2) {
    const std::vector<b2Vec2> normals = {{0, 1},       {0, -1},        {1, 0},         {-1, 0},
                                         {0.6f, 0.8f}, {-0.8f, -0.6f}, {0.28f, -0.96f}};
    std::string program = "import math\n";
    for (const b2Vec2& n : normals) {
        program +=
            "print(math.degrees(math.atan2(" + std::to_string(n.y) + ", " + std::to_string(n.x) + ")))\n";
    }
    const std::vector<double> angles = Python(program);
    ASSERT_EQ(angles.size(), normals.size());
    ShapeComponent2D* a = Bare(1);
    ShapeComponent2D* b = Bare(2);
    ContactRecord2D* contact = PhysicsContacts2D_Add(&world->contacts, a, b, kContactTouching);
    for (size_t i = 0; i < normals.size(); ++i) {
        contact->sampleCount = 0;
        ContactRecord2D_PushSample(contact, NativeContactSample2D_Make(normals[i].x, normals[i].y, 0, 0));
        PhysicsQueryFilter filter{};
        filter.rangeMin = 0;
        filter.rangeMax = 1;
        filter.angleTestOn = 1;
        filter.minNormalAngle = static_cast<float>(angles[i] - 0.5);
        filter.maxNormalAngle = static_cast<float>(angles[i] + 0.5);
        EXPECT_TRUE(ShapeComponent2D_HasContactFiltered(a, b, &filter)) << angles[i];
        filter.minNormalAngle = static_cast<float>(angles[i] + 1.0);
        filter.maxNormalAngle = static_cast<float>(angles[i] + 2.0);
        EXPECT_FALSE(ShapeComponent2D_HasContactFiltered(a, b, &filter)) << angles[i];
    }
}

}  // namespace
}  // namespace orrery

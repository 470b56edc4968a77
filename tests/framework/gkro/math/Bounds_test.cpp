/*
 * Checks the axis-aligned box, the frustum and the perspective camera, mostly against results
 * worked out with GLM. The box tests use small cases with known answers. For the frustum, one view
 * and projection is built twice, once by the toolkit and once by GLM, and random points and boxes
 * are put to both. Samples that rounding could decide either way are left out, and counters make
 * sure enough samples fell on each side. The camera test compares the combined matrix and then
 * asks culling questions whose answers follow from where the camera looks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/gkro/math/AABB.h"
#include "framework/gkro/math/Frustum.h"
#include "framework/gkro/math/Matrix4x4.h"
#include "framework/gkro/math/PerspectiveCamera.h"
#include "platform/host/HostPlatform.h"
#include "tests/framework/gkro/math/MathOracle.h"

namespace tw {
namespace test {
namespace {

// Boxes that only touch, in a face or an edge, do not intersect: [0, 1] and [1, 2] on x share just
// the plane x = 1.
TEST(AABBTest, IntersectsOnlyWithStrictOverlap) {
    const AABB unit({0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* what;
        AABB other;
        bool intersects;
    };
    const Case cases[] = {
        {"overlapping", {{0.5f, 0.5f, 0.5f}, {2, 2, 2}}, true},
        {"inside", {{0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}}, true},
        {"enclosing", {{-1, -1, -1}, {2, 2, 2}}, true},
        {"sharing the x face", {{1, 0, 0}, {2, 1, 1}}, false},
        {"sharing the z face from below", {{0, 0, -1}, {1, 1, 0}}, false},
        {"sharing an edge", {{1, 1, 0}, {2, 2, 1}}, false},
        {"apart on y only", {{0, 3, 0}, {1, 4, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unit.Intersects(c.other), c.intersects);
        // The question is symmetric, so each case is asked both ways round.
        EXPECT_EQ(c.other.Intersects(unit), c.intersects);
    }
}

TEST(AABBTest, BoundsOfAnOrientedBoxAndOverlap) {
    // A unit cube turned about z by 45 degrees, moved by (10, 0, 0).
    glm::mat4 turn =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)), 0.785398f, glm::vec3(0, 0, 1));
    OBB box;
    // Bits 0, 1 and 2 of k pick x, y and z, so k = 5 is the corner (1, 0, 1) before the turn.
    for (int k = 0; k < 8; ++k) {
        glm::vec4 p = turn * glm::vec4(k & 1, (k >> 1) & 1, (k >> 2) & 1, 1);
        box.corners[k] = Vector3(p.x, p.y, p.z);
    }
    AABB bounds(box);
    // The turn takes (1, 0) to (0.7071, 0.7071), (0, 1) to (-0.7071, 0.7071) and (1, 1) to (0,
    // 1.4142). That gives x = 10 ± 0.7071 and y from 0 to 1.4142; z is untouched and compared
    // exactly.
    EXPECT_NEAR(bounds.min.x, 10 - 0.70711f, 1e-4f);
    EXPECT_NEAR(bounds.max.x, 10 + 0.70711f, 1e-4f);
    EXPECT_NEAR(bounds.min.y, 0, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 1.41421f, 1e-4f);
    EXPECT_EQ(bounds.min.z, 0);
    EXPECT_EQ(bounds.max.z, 1);

    AABB overlap;
    // The overlap takes the larger minimum and the smaller maximum on each axis: on y, max(0, -2)
    // = 0 and min(4, 2) = 2.
    overlap.GetIntersect(AABB({0, 0, 0}, {4, 4, 4}), AABB({1, -2, 3}, {6, 2, 5}));
    EXPECT_EQ(overlap.min.x, 1);
    EXPECT_EQ(overlap.min.y, 0);
    EXPECT_EQ(overlap.min.z, 3);
    EXPECT_EQ(overlap.max.x, 4);
    EXPECT_EQ(overlap.max.y, 2);
    EXPECT_EQ(overlap.max.z, 4);
}

TEST(AABBTest, DumpWritesOneLogLine) {
    platform::host::LogCapture log(false);
    AABB({1, 2, 3}, {4, 6, 8}).Dump("box");
    EXPECT_EQ(log.GetLineCount(), 1);
    EXPECT_TRUE(
        log.Contains("DUMP AABB:box:(1.000000,2.000000,3.000000)->(4.000000,6.000000,8.000000)  "
                     "DX:3.000000,DY:4.000000,DZ:5.000000)"))
        << log.GetText().c_str();
}

// Clip-space coordinates of a point under GLM's product of the same projection and view.
struct ClipOracle {
    // Projection times view, in that order, since points are column vectors on the right.
    glm::mat4 combined;
    glm::vec4 Clip(const Vector3& p) const { return combined * glm::vec4(p.x, p.y, p.z, 1); }
    // Distance inside the view volume: > 0 inside, < 0 outside (the smallest of the six).
    float Inside(const Vector3& p) const {
        glm::vec4 c = Clip(p);
        // A point is inside when x, y and z all lie between -w and w, which makes all six
        // differences positive. Clip coordinates (0.5, 0, 0, 1) give 0.5, from w - x. The
        // differences are not divided by the length of the plane's normal, so only their sign and
        // closeness to zero mean anything.
        return std::min({c.w - c.x, c.w + c.x, c.w - c.y, c.w + c.y, c.w - c.z, c.w + c.z});
    }
    // True when all points lie beyond one and the same plane.
    bool AllBeyondOnePlane(const Vector3* points, int count) const {
        // Points that are all outside, but beyond different planes, give false: a large box around
        // the whole view volume must not count as culled. The inner loop stops at the first point
        // not beyond the plane.
        for (int plane = 0; plane < 6; ++plane) {
            bool all = true;
            for (int i = 0; i < count && all; ++i) {
                glm::vec4 c = Clip(points[i]);
                float v[6] = {c.w - c.x, c.w + c.x, c.w + c.y, c.w - c.y, c.w - c.z, c.w + c.z};
                all = v[plane] < 0;
            }
            if (all) return true;
        }
        return false;
    }
};

class FrustumTest : public ::testing::Test {
  protected:
    // The eye at (2, 3, 20) looks at the origin with a field of view of 1 radian and depths from 1
    // to 50. The numbers given to GLM must stay the same as those given to the toolkit, or the two
    // sides describe different volumes.
    void SetUp() override {
        float projection[16], view[16];
        Matrix4x4::PerspectiveM(projection, 1.0f, 1.25f, 1, 50);
        Matrix4x4::SetLookAtM(view, 2, 3, 20, 0, 0, 0, 0, 1, 0);
        // The view comes first in this call, although the product is projection times view.
        frustum_.FromProjViewMatrix(view, projection);
        oracle_.combined = glm::perspective(1.0f, 1.25f, 1.0f, 50.0f) *
                           glm::lookAt(glm::vec3(2, 3, 20), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }
    Frustum frustum_;
    ClipOracle oracle_;
};

TEST_F(FrustumTest, PointsAgreeWithClipSpace) {
    RandomMatrices random(7);
    int inside = 0, outside = 0;
    for (int i = 0; i < 2000; ++i) {
        // Next() lies in [-2, 2], so x and y reach ±30 and z reaches ±40, which covers points in
        // front of, beside and behind the eye.
        Vector3 p(random.Next() * 15, random.Next() * 15, random.Next() * 20);
        float depth = oracle_.Inside(p);
        if (std::fabs(depth) < 1e-3f) continue;  // too close to a plane to judge
        EXPECT_EQ(frustum_.Contains(p), depth > 0) << p.x << ", " << p.y << ", " << p.z;
        (depth > 0 ? inside : outside)++;
    }
    // Without these counts the loop could pass on samples that all fell on one side.
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST_F(FrustumTest, BoxesAgreeWithClipSpace) {
    RandomMatrices random(11);
    int culled = 0, kept = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector3 a(random.Next() * 15, random.Next() * 15, random.Next() * 20);
        // The absolute values keep the size from going negative, so a stays the minimum corner;
        // edges are at most 6 long.
        Vector3 size(std::fabs(random.Next()) * 3, std::fabs(random.Next()) * 3,
                     std::fabs(random.Next()) * 3);
        AABB box(a, a + size);
        Vector3 corners[8];
        bool anyInside = false;
        for (int k = 0; k < 8; ++k) {
            corners[k] = Vector3((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                                 (k & 4) ? box.max.z : box.min.z);
            anyInside = anyInside || oracle_.Inside(corners[k]) > 1e-3f;
        }
        // Only clear cases are judged. With all corners beyond one plane the box must be outside,
        // whatever the second argument. With a corner clearly inside it must be reported as
        // intersecting, even if all eight are inside. A box that fits neither case, such as one
        // crossing the volume with no corner in it, is skipped.
        if (oracle_.AllBeyondOnePlane(corners, 8)) {
            EXPECT_EQ(frustum_.Insersets(box, true), Frustum::BoxOutside);
            EXPECT_EQ(frustum_.Insersets(box, false), Frustum::BoxOutside);
            ++culled;
        } else if (anyInside) {
            EXPECT_EQ(frustum_.Insersets(box, true), Frustum::BoxIntersecting);
            ++kept;
        }
    }
    EXPECT_GT(culled, 100);
    EXPECT_GT(kept, 100);
}

TEST(FrustumPlaneTest, APointOnAPlaneIsInside) {
    // The identity's planes are the faces of the cube [-1, 1]³.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Frustum f;
    f.FromProjViewMatrix(identity);
    // Here w - x is exactly 0, and zero counts as inside; x = 1.001 gives -0.001 and is out.
    EXPECT_TRUE(f.Contains({1, 0, 0}));
    EXPECT_TRUE(f.Contains({-1, -1, 1}));
    EXPECT_FALSE(f.Contains({1.001f, 0, 0}));
    // Plane normals point inwards: the right plane is 1 - x >= 0, hence a = -1, and the near plane
    // is 1 + z >= 0, hence c = 1.
    EXPECT_EQ(f.GetPlane(Frustum::PlaneRight).a, -1);
    EXPECT_EQ(f.GetPlane(Frustum::PlaneNear).c, 1);
    EXPECT_TRUE(Frustum::Test());
}

TEST(PerspectiveCameraTest, UpdateBuildsTheGlmMatricesAndCulls) {
    PerspectiveCamera camera;
    camera.fovyDegrees = 45;
    camera.aspect = 1.5f;
    camera.nearDistance = 0.5f;
    camera.farDistance = 100;
    camera.eye = Vector3(0, 1, 5);
    camera.direction = Vector3(0, 0, -1);
    camera.Update();
    // The centre is eye plus direction, (0, 1, 5) + (0, 0, -1) = (0, 1, 4). The test sets no up
    // vector, so +y is expected as the default.
    glm::mat4 view = glm::lookAt(glm::vec3(0, 1, 5), glm::vec3(0, 1, 4), glm::vec3(0, 1, 0));
    glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1.5f, 0.5f, 100.0f);
    EXPECT_TRUE(MatrixNear(camera.combined.m, projection * view));
    EXPECT_TRUE(camera.ContainsPoint({0, 1, 0}));
    // The camera looks along -z from z = 5, so z = 6 is behind it, while (0, 1, 0) is 5 units
    // ahead.
    EXPECT_FALSE(camera.ContainsPoint({0, 1, 6}));
    EXPECT_TRUE(camera.IntersectsBox(AABB({-1, 0, -1}, {1, 2, 1})));
    EXPECT_FALSE(camera.IntersectsBox(AABB({-1, 0, 6}, {1, 2, 7})));

    // The direction still says -z, so the answers below change only if the target takes its place
    // in Update.
    camera.flags = PerspectiveCamera::FlagLookAtTarget;
    camera.target = Vector3(10, 1, 5);  // looking along +x now
    camera.Update();
    EXPECT_FALSE(camera.ContainsPoint({0, 1, 0}));
    EXPECT_TRUE(camera.ContainsPoint({8, 1, 5}));
}

}  // namespace
}  // namespace test
}  // namespace tw

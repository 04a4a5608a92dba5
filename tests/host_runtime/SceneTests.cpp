#include "host/scene/Scene.h"

#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace Quorvane::Host;

TEST(Node, WorldMatrixComposesParentsPositionRotationAndScale) {
    Node root;
    Node& parent = root.AddChild("Unit");
    parent.SetLocalPosition({2, 0, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    Node& panel = parent.AddChild("Panel");
    panel.SetLocalPosition({1, 0.62f, 0});
    panel.SetLocalScale({2, 2, 2});
    // Turning 90 degrees about y carries local +x to world -z.
    const glm::vec3 world = panel.WorldPosition();
    EXPECT_NEAR(world.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.y, 0.62f, 1e-5f);
    EXPECT_NEAR(world.z, 2.0f, 1e-5f);
    const glm::vec3 corner = glm::vec3(panel.WorldMatrix() * glm::vec4(0.5f, 0, 0, 1));
    EXPECT_NEAR(corner.z, 1.0f, 1e-5f);
}

TEST(Mesh, NormalsFollowTheTrianglesAndBadListsAreRefused) {
    const auto quad = MakeQuadMesh();
    for (const glm::vec3& n : quad->Normals()) {
        EXPECT_EQ(n, glm::vec3(0, 0, -1)); // the unit square faces the camera at -z
    }
    const auto cube = MakeCubeMesh();
    EXPECT_EQ(cube->Vertices().size(), 24u);
    for (size_t i = 0; i < cube->Vertices().size(); ++i) {
        // Every face's normal points outward: along its corner's largest coordinate.
        EXPECT_GT(glm::dot(cube->Normals()[i], cube->Vertices()[i]), 0.49f);
    }
    EXPECT_THROW(Mesh({{0, 0, 0}}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(Mesh({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(Mesh({{0, 0, 0}}, {0, 0, 0}, {{0, 0}, {1, 1}}), std::invalid_argument);
}

TEST(LineTriangles, ABandFacingTheCameraWithBothWidths) {
    std::vector<LineVertex> out;
    AppendLineTriangles({0, 0, 0}, {4, 0, 0}, 0.2f, 0.1f, {0, 0, 1}, 0xFF00FF00u, out);
    ASSERT_EQ(out.size(), 6u);
    for (const LineVertex& v : out) {
        EXPECT_EQ(v.Position.z, 0.0f); // flat toward a camera looking along z
        // Half the start width at the start, half the end width at the end.
        EXPECT_FLOAT_EQ(std::abs(v.Position.y), v.Position.x == 0 ? 0.1f : 0.05f);
        EXPECT_EQ(v.Rgba, 0xFF00FF00u);
    }
    // A line along the view, or of no length, draws nothing.
    AppendLineTriangles({0, 0, 0}, {0, 0, 5}, 0.2f, 0.1f, {0, 0, 1}, 0, out);
    AppendLineTriangles({1, 1, 1}, {1, 1, 1}, 0.2f, 0.1f, {0, 0, 1}, 0, out);
    EXPECT_EQ(out.size(), 6u);
}

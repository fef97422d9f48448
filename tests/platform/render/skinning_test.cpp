// Skinned sprite meshes: linear blend skinning, rigid meshes, the cache that
// skins only when bones moved, and the bounds of the deformed mesh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_mesh.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// Compares with a tolerance because rotations go through sines and cosines, which do not give
// exact results even at 90 degrees.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

// The sprite is created by its member initializer, which runs before the constructor body fills it
// in. The meshes built here share it, and it supplies the rectangle drawn when a mesh is absent or
// cannot be used.
class SkinningTest : public ::testing::Test {
  protected:
    SkinningTest() {
        sprite->name = "arm";
        sprite->size = {2, 1};
    }
    // The position is relative to the parent, so a child bone's place in the world also depends on
    // the bones above it.
    Transform& bone(const char* name, Vec3 at, Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setLocalPosition(at);
        return o.transform();
    }
    // One mesh over `bones` with the given vertices and weights; bind poses
    // are the bones' poses now.
    SkinnedSpriteMesh& skin(std::vector<Transform*> bones, std::vector<Vec2> vertices,
                            std::vector<VertexWeights> weights) {
        auto geo = std::make_shared<SpriteMesh>();
        geo->vertices = vertices;
        // A mesh needs as many uvs as vertices, or it is reported as a problem. Their values do
        // not matter to these tests.
        geo->uvs.assign(vertices.size(), {0, 0});
        // Builds a fan around vertex 0: three vertices give the one triangle 0, 1, 2. Fewer than
        // three give none.
        for (int i = 0; i + 2 < static_cast<int>(vertices.size()); ++i)
            geo->triangles.insert(geo->triangles.end(), {0, i + 1, i + 2});
        geo->weights = std::move(weights);
        auto& m = world.createObject("mesh").addComponent<SkinnedSpriteMesh>();
        m.sprite = sprite;
        for (Transform* b : bones) {
            // The inverse of the bone's present pose cancels that pose, so an unmoved bone leaves
            // its vertices where they were given. Bones must therefore be placed before this
            // helper is called, and what a test moves afterwards shows up as deformation.
            geo->bindPoses.push_back(worldAffine(*b).inverse());
            m.bones.emplace_back(*b);
        }
        m.mesh = geo;
        return m;
    }
    static VertexWeights w(std::vector<BoneWeight> list) { return normalizedWeights(list); }

    World world;
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
};

// Blending averages the positions that the bones give. For the shared vertex, A keeps (1, 0) and B
// turns it to (0, 1), so it lands on (0.5, 0.5), closer to the joint than the 1 unit it started
// at.
TEST_F(SkinningTest, AVertexSharedHalfAndHalfByBonesTurnedApartLandsHalfway) {
    Transform& a = bone("A", {0, 0, 0});
    Transform& b = bone("B", {0, 0, 0});
    auto& m = skin({&a, &b}, {{1, 0}, {0, 0}, {0, 1}},
                   {w({{0, 0.5f}, {1, 0.5f}}), w({{0, 1}}), w({{1, 1}})});
    expectNear(m.deformedVertices()[0], {1, 0}, "at rest");
    b.setLocalEulerAngles({0, 0, 90});
    expectNear(m.deformedVertices()[0], {0.5f, 0.5f}, "halfway between (1, 0) and (0, 1)");
    expectNear(m.deformedVertices()[2], {-1, 0}, "wholly on B: turned with it");
}

// Lower starts at (2, 1) in the world and the tip lies 1 unit to its right, so a quarter turn puts
// the tip at (2, 2). With Upper moved to the origin and doubled in scale, Lower sits at (2, 0) and
// the tip 2 units above it, again at (2, 2). The box must enclose these moved vertices, not the
// original ones.
TEST_F(SkinningTest, AChainOfBonesCarriesItsVerticesAndTheBoundsFollowTheDeformation) {
    Transform& upper = bone("Upper", {1, 1, 0});
    Transform& lower = bone("Lower", {1, 0, 0}, &upper);
    auto& m = skin({&upper, &lower}, {{1, 1}, {2, 1}, {3, 1}},
                   {w({{0, 1}}), w({{0, 0.5f}, {1, 0.5f}}), w({{1, 1}})});
    lower.setLocalEulerAngles({0, 0, 90});  // the elbow bends up
    expectNear(m.deformedVertices()[2], {2, 2}, "the tip follows the lower bone");
    upper.setLocalScale({2, 2, 1});
    upper.setLocalPosition({0, 0, 0});
    expectNear(m.deformedVertices()[0], {0, 0}, "the root follows the upper bone");
    expectNear(m.deformedVertices()[2], {2, 2}, "scaled through the chain");
    const Bounds box = m.bounds();
    EXPECT_NEAR(box.min().x, 0, 1e-5f);
    EXPECT_NEAR(box.max().y, 2, 1e-5f);
}

// The count rises when the vertices are really computed. Reading the vertices and then the bounds
// costs one pass, since both use the same result.
TEST_F(SkinningTest, VerticesAreSkinnedOnlyWhenABoneMoved) {
    Transform& a = bone("A", {0, 0, 0});
    Transform& elsewhere = bone("Elsewhere", {5, 5, 0});
    auto& m = skin({&a}, {{0, 0}, {1, 0}, {0, 1}}, {w({{0, 1}}), w({{0, 1}}), w({{0, 1}})});
    m.deformedVertices();
    m.bounds();
    EXPECT_EQ(m.skinCount(), 1u);
    // This bone is not one of the mesh's bones, so moving it must not cause another pass.
    elsewhere.setLocalPosition({6, 5, 0});
    a.setLocalEulerAngles({0, 0, 0});  // written, but the pose is the same
    m.deformedVertices();
    EXPECT_EQ(m.skinCount(), 1u);
    a.setLocalPosition({0, 1, 0});
    expectNear(m.deformedVertices()[1], {1, 1}, "moved with the bone");
    EXPECT_EQ(m.skinCount(), 2u);
}

TEST_F(SkinningTest, AMeshWithoutWeightsIsRigidAndNoMeshDrawsTheSpritesRectangle) {
    Transform& a = bone("A", {0, 0, 0});
    // With no bones and no weights the vertices follow the mesh's own object: (1, 0) turned by 90
    // degrees is (0, 1), and the offset of 3 makes it (3, 1).
    auto& rigid = skin({}, {{0, 0}, {1, 0}, {0, 1}}, {});
    rigid.transform().setPosition({3, 0, 0});
    rigid.transform().setLocalEulerAngles({0, 0, 90});
    a.setLocalPosition({9, 9, 0});  // bones play no part
    expectNear(rigid.deformedVertices()[1], {3, 1}, "turned with its own object");

    // Without a mesh the four corners of the sprite stand in, placed by the object's transform.
    auto& plain = world.createObject("plain").addComponent<SkinnedSpriteMesh>();
    plain.sprite = sprite;  // 2 x 1, pivot in the middle
    plain.transform().setPosition({1, 1, 0});
    ASSERT_THAT(plain.deformedVertices(), SizeIs(4));
    EXPECT_EQ(plain.bounds().min(), (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(plain.bounds().max(), (Vec3{2, 1.5f, 0}));
}

TEST_F(SkinningTest, AMissingBoneHoldsItsVerticesOnTheMeshAndABrokenMeshIsLoggedOnce) {
    Transform& a = bone("A", {0, 0, 0});
    auto& m = skin({&a}, {{1, 0}, {0, 0}, {0, 1}}, {w({{0, 1}}), w({{0, 1}}), w({{0, 1}})});
    a.setLocalPosition({0, 4, 0});
    expectNear(m.deformedVertices()[0], {1, 4}, "on the bone");
    // Outside a frame the bone is gone at once, so its handle in the mesh is already empty on the
    // next read.
    world.destroy(a.gameObject());
    expectNear(m.deformedVertices()[0], {1, 0}, "the bone is gone: on the mesh object");

    // Works on a copy, so the mesh built above stays intact. The extra index leaves four entries,
    // which do not form whole triangles, and 7 names no vertex.
    auto broken = std::make_shared<SpriteMesh>(*m.mesh);
    broken->name = "broken";
    broken->triangles.push_back(7);
    m.mesh = broken;
    EXPECT_THAT(m.deformedVertices(), SizeIs(4));  // the sprite's rectangle
    // Asks for the broken mesh a second time, which must not add a second log entry.
    m.bounds();
    const auto logs = world.events().ofKind("log");
    ASSERT_THAT(logs, SizeIs(1));
    EXPECT_THAT(logs[0].text, HasSubstr("mesh \"broken\" cannot be drawn (triangles"));
}

// An empty text means the mesh can be drawn. Each step breaks or mends one thing, so the message
// can be tied to it.
TEST(SpriteMeshTest, ProblemsNameWhatDisagrees) {
    SpriteMesh m = spriteQuadMesh({1, 1}, {0.5f, 0.5f});
    EXPECT_EQ(m.problem(), "");
    m.uvs.pop_back();
    EXPECT_THAT(m.problem(), HasSubstr("4 vertices but 3 uvs"));
    m = spriteQuadMesh({1, 1}, {0.5f, 0.5f});
    // The weights refer to bone 0 while the mesh has no bind poses, and the number of bones is
    // taken from those. Adding one bind pose mends it.
    m.weights.assign(4, normalizedWeights({{0, 1}}));
    EXPECT_THAT(m.problem(), HasSubstr("names bone 0 of 0"));
    m.bindPoses.push_back({});
    EXPECT_EQ(m.problem(), "");
    m.weights[2].influences[0].weight = 0.4f;
    EXPECT_THAT(m.problem(), HasSubstr("add up to"));

    // The strongest four influences are kept and scaled to add up to 1.
    const VertexWeights w = normalizedWeights({{0, 1}, {1, 2}, {2, 0}, {3, 3}, {4, 4}, {5, 1}});
    // The weights 4, 3, 2 and 1 are kept, strongest first, and divided by their sum of 10. Bones 0
    // and 5 tie for the last place, so just the weight is checked there and not the bone.
    ASSERT_EQ(w.count, 4);
    EXPECT_EQ(w.influences[0].bone, 4);
    EXPECT_FLOAT_EQ(w.influences[0].weight, 0.4f);
    EXPECT_FLOAT_EQ(w.influences[3].weight, 0.1f);
}

}  // namespace
}  // namespace engine

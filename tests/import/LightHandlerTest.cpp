// Per-vertex lighting of a mesh: the four variants, their dispatch and the
// ambient term.
#include "LightHandler.h"

#include "LwoTestSupport.h"
#include "ListFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A plain triple used for positions, normals, light axes and RGB colours alike.
struct V3 {
    float x, y, z;
};

// The arrays a mesh binds to its handler, one vertex per entry. Outputs start
// at a marker so a test sees whether a run wrote them.
struct Mesh {
    // Every output slot is filled with this before any run. An exact compare against it, as in
    // UnknownModeLeavesTheResults, shows that a slot was never written.
    static constexpr float kUntouched = -7.0f;

    // camera and bone are copied from loaded here, while it is still all zeros, so later setVertex
    // calls reach only loaded and normal. A test that needs positions in the other copies assigns
    // them itself.
    explicit Mesh(int vertices)
        : loaded(3, std::vector<float>(vertices)), camera(loaded), bone(loaded), normal(loaded),
          rgb(3, std::vector<float>(vertices, kUntouched)), intensity(vertices, kUntouched)
    {
    }

    void setVertex(int v, V3 position, V3 normalVector)
    {
        loaded[0][v] = position.x;
        loaded[1][v] = position.y;
        loaded[2][v] = position.z;
        normal[0][v] = normalVector.x;
        normal[1][v] = normalVector.y;
        normal[2][v] = normalVector.z;
    }

    LightHandler& handler()
    {
        // The handler is built on the first call and reused after that, so both compute methods
        // run over the same arrays. It is given each vector's data() pointer, so tests replace
        // whole vectors (as bone = loaded) only before this first call.
        if (!bound)
            bound = std::make_unique<LightHandler>(
                0, static_cast<int>(intensity.size()), loaded[0].data(), loaded[1].data(), loaded[2].data(),
                camera[0].data(), camera[1].data(), camera[2].data(), bone[0].data(), bone[1].data(),
                bone[2].data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, rgb[0].data(), rgb[1].data(), rgb[2].data(), normal[0].data(), normal[1].data(),
                normal[2].data(), intensity.data());
        return *bound;
    }

    V3 colour(int v) const { return {rgb[0][v], rgb[1][v], rgb[2][v]}; }

    std::vector<std::vector<float>> loaded, camera, bone, normal, rgb;
    std::vector<float> intensity;
    std::unique_ptr<LightHandler> bound;
};

// The default world matrix. With it, mode 0 reads the loaded positions unmoved. Translation sits
// in row 3, as in pushedBack below.
float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Sets only the axis (row 2 of linkMatrix), the position (row 3) and one ambient value for all
// three channels. Every other member keeps what LightSource sets by default.
LightSource light(int type, V3 axis, V3 position, float ambient = 0.0f)
{
    LightSource l;
    l.lightType = type;
    l.linkMatrix[2][0] = axis.x;
    l.linkMatrix[2][1] = axis.y;
    l.linkMatrix[2][2] = axis.z;
    l.linkMatrix[3][0] = position.x;
    l.linkMatrix[3][1] = position.y;
    l.linkMatrix[3][2] = position.z;
    l.ambientRed = l.ambientGreen = l.ambientBlue = ambient;
    return l;
}

LightSource distant(float ambient = 0.0f)
{
    // The light's axis is +z at the origin, so a normal (0, 0, -1) faces it and (0, 0, 1) is
    // turned away from it.
    return light(LightSource::Distant, {0, 0, 1}, {0, 0, 0}, ambient);
}

void expectColour(V3 actual, V3 expected, char const* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what << " red";
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what << " green";
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what << " blue";
}

// Both intensity and both RGB variants give the distant light the same value.
TEST(LightHandler, DistantLightFacingAndAwayWithAndWithoutAmbient)
{
    struct Case {
        float ambient;
        float facing, away;
    } const cases[] = {{0.0f, 1.0f, 0.0f}, {0.3f, 1.0f, 0.15f}};
    for (auto const& c : cases) {
        // Modes 0 to 2 must all agree, because every copy of the positions is set to the same
        // points.
        for (int mode = 0; mode < 3; ++mode) {
            Mesh mesh(2);
            mesh.setVertex(0, {0, 0, 0}, {0, 0, -1});
            mesh.setVertex(1, {0, 0, 0}, {0, 0, 1});
            // bone was copied from loaded in the constructor, before setVertex ran, so it is
            // copied again here for mode 2 to see the same points.
            mesh.bone = mesh.loaded;
            LightSource lights[] = {distant(c.ambient)};
            mesh.handler().computeMultiplyLights(lights, identity, mode);
            // The facing value is 1 both with and without ambient, so the ambient does not lift a
            // fully lit vertex above one.
            EXPECT_FLOAT_EQ(mesh.intensity[0], c.facing) << "ambient " << c.ambient << " mode " << mode;
            EXPECT_FLOAT_EQ(mesh.intensity[1], c.away) << "ambient " << c.ambient << " mode " << mode;
            mesh.handler().computeMultiplyRGBLights(lights, identity, mode);
            // The RGB ambient is half of each channel, the intensity one a sixth of the sum.
            float const awayRgb = 0.5f * c.ambient;
            expectColour(mesh.colour(0), {1, 1, 1}, "facing");
            expectColour(mesh.colour(1), {awayRgb, awayRgb, awayRgb}, "away");
        }
    }
}

TEST(LightHandler, DistantLightIsColouredByItsDiffuseInBothRgbVariants)
{
    for (int mode : {0, 1}) {
        Mesh mesh(1);
        // A normal of length 0.5 scales the result by 0.5, so diffuse (1, 0.5, 0) gives (0.5,
        // 0.25, 0): the normal is used as given, not made unit length.
        mesh.setVertex(0, {0, 0, 0}, {0, 0, -0.5f});
        LightSource lights[] = {distant()};
        lights[0].diffuseRed = 1.0f;
        lights[0].diffuseGreen = 0.5f;
        lights[0].diffuseBlue = 0.0f;
        mesh.handler().computeMultiplyRGBLights(lights, identity, mode);
        expectColour(mesh.colour(0), {0.5f, 0.25f, 0.0f}, mode ? "proportional" : "not proportional");
    }
}

TEST(LightHandler, PointLightIsColouredOnlyWhenProportional)
{
    struct Case {
        int mode;
        V3 expected;
    } const cases[] = {{0, {0.5f, 0.5f, 0.5f}}, {1, {0.5f, 0.0f, 0.0f}}};
    for (auto const& c : cases) {
        Mesh mesh(1);
        mesh.setVertex(0, {0, 0, 0}, {0, 0, 0.5f});
        LightSource lights[] = {light(LightSource::Point, {0, 0, 1}, {0, 0, 3})};
        lights[0].diffuseRed = 1.0f;
        lights[0].diffuseGreen = lights[0].diffuseBlue = 0.0f;
        mesh.handler().computeMultiplyRGBLights(lights, identity, c.mode);
        expectColour(mesh.colour(0), c.expected, c.mode ? "proportional" : "not proportional");
        mesh.handler().computeMultiplyLights(lights, identity, c.mode);
        // The intensity is 0.5 in both modes, so the diffuse colour changes only the RGB variant.
        EXPECT_FLOAT_EQ(mesh.intensity[0], 0.5f) << c.mode;
    }
}

// A point light at +3 on z lights a vertex at the origin from behind its
// normal (0, 0, 0.5) only where the vertex stays at the origin: the world
// matrix and the bone-deformed copy both move it to z = -6.
TEST(LightHandler, ModesPickTheVerticesAndWhetherTheWorldMatrixMovesThem)
{
    // Row 3 translates z by -6, moving the vertex from the lit side of the light to z = -6.
    float pushedBack[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -6, 1}};
    struct Case {
        int mode;
        float (*matrix)[4];
        float expected;
    } const cases[] = {
        {0, identity, 0.5f}, {0, pushedBack, 0.0f}, {1, pushedBack, 0.5f}, {2, identity, 0.0f},
    };
    for (auto const& c : cases) {
        Mesh mesh(1);
        mesh.setVertex(0, {0, 0, 0}, {0, 0, 0.5f});
        // Only the bone copy is moved, so the mode 2 case is the only one that reads z = -6
        // without a matrix.
        mesh.bone[2][0] = -6.0f;
        LightSource lights[] = {light(LightSource::Point, {0, 0, 1}, {0, 0, 3})};
        mesh.handler().computeMultiplyLights(lights, c.matrix, c.mode);
        EXPECT_FLOAT_EQ(mesh.intensity[0], c.expected) << "mode " << c.mode;
        mesh.handler().computeMultiplyRGBLights(lights, c.matrix, c.mode);
        EXPECT_FLOAT_EQ(mesh.rgb[1][0], c.expected) << "RGB mode " << c.mode;
    }
}

TEST(LightHandler, FullAmbientKeepsEveryIntensityBetweenHalfAndOne)
{
    Mesh mesh(5);
    // These include a normal of zero length and a diagonal normal that is not unit length; the
    // bounds must hold for each of them.
    V3 const normals[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {0, -0.7f, -0.7f}, {0, 0, 0}};
    for (int v = 0; v < 5; ++v)
        mesh.setVertex(v, {float(v) - 2.0f, 1.0f, 2.0f}, normals[v]);
    // Ambient 1.0 on the first light gives a floor of 3 / 6 = 0.5. The two point lights sit on
    // different sides of the row of vertices.
    LightSource lights[] = {distant(1.0f), light(LightSource::Point, {0, 0, 1}, {1, -2, -3}),
                            light(LightSource::Point, {0, 0, 1}, {0, 0, 9})};
    for (int mode = 0; mode < 3; ++mode) {
        // One handler is reused across modes, and outputs are not reset in between, so each run
        // must write every vertex itself.
        mesh.handler().computeMultiplyLights(lights, identity, mode);
        for (int v = 0; v < 5; ++v) {
            EXPECT_GE(mesh.intensity[v], 0.5f) << v;
            EXPECT_LE(mesh.intensity[v], 1.0f) << v;
        }
    }
}

TEST(LightHandler, OnlyTheFirstLightGivesTheAmbientColour)
{
    Mesh mesh(1);
    mesh.setVertex(0, {0, 0, 0}, {0, 0, 1});  // turned away from both lights
    LightSource lights[] = {distant(), distant(1.0f)};
    lights[0].ambientRed = 0.2f;
    lights[0].ambientGreen = 0.4f;
    lights[0].ambientBlue = 0.6f;
    // Only the first light's ambient counts: (0.2 + 0.4 + 0.6) / 6 = 0.2. The second light's
    // ambient 1.0 adds nothing.
    mesh.handler().computeMultiplyLights(lights, identity, 1);
    EXPECT_FLOAT_EQ(mesh.intensity[0], 0.2f);
    // The RGB variant halves each channel instead: 0.1, 0.2, 0.3.
    mesh.handler().computeMultiplyRGBLights(lights, identity, 1);
    expectColour(mesh.colour(0), {0.1f, 0.2f, 0.3f}, "ambient");
}

// A spot light at z = -0.5 pointing along +z, cone cosine 0.5. The vertex at
// z = -5 lies inside its cone test, the one at z = +5 outside. The
// not-proportional value comes from the camera-space direction times the
// normal, moved by the light's inverse transform.
TEST(LightHandler, SpotLightAddsOnlyInsideItsCone)
{
    struct Case {
        int mode;
        float z;
        V3 normal;
        float expected;
    } const cases[] = {
        {1, -5.0f, {0, 0, -0.6f}, 0.6f},  // unit(P + p) . N
        {1, 5.0f, {0, 0, 1}, 0.0f},       // s is 1, the cone test fails
        {0, -5.0f, {0, 0, 0.25f}, 0.75f}, // T = (0, 0, 0.25) + (0, 0, 0.5)
        {0, 5.0f, {0, 0, 1}, 0.0f},       // T sums to 1.5, the cone test fails
        {0, -5.0f, {0, 0, -1}, 0.0f},     // inside, but T sums to -0.5
    };
    for (auto const& c : cases) {
        Mesh mesh(1);
        mesh.setVertex(0, {0, 0, c.z}, c.normal);
        // The camera-space copy sits at z = 5 in every case, so only the loaded z changes between
        // the cases.
        mesh.camera[2][0] = 5.0f;
        LightSource lights[] = {light(LightSource::Spot, {0, 0, 1}, {0, 0, -0.5f})};
        // Used by the cone test; the case comments above show which vertices pass it.
        lights[0].coneCos = 0.5f;
        lights[0].diffuseRed = 0.0f;  // spots are never coloured
        mesh.handler().computeMultiplyLights(lights, identity, c.mode);
        EXPECT_FLOAT_EQ(mesh.intensity[0], c.expected) << "mode " << c.mode << " z " << c.z;
        mesh.handler().computeMultiplyRGBLights(lights, identity, c.mode);
        expectColour(mesh.colour(0), {c.expected, c.expected, c.expected}, "spot");
    }
}

TEST(LightHandler, UnknownModeLeavesTheResults)
{
    Mesh mesh(1);
    LightSource lights[] = {distant(1.0f)};
    // Both 3 and -1 lie outside modes 0 to 2. The test expects neither method to write any output
    // for them.
    mesh.handler().computeMultiplyLights(lights, identity, 3);
    mesh.handler().computeMultiplyRGBLights(lights, identity, -1);
    EXPECT_EQ(mesh.intensity[0], Mesh::kUntouched);
    expectColour(mesh.colour(0), {Mesh::kUntouched, Mesh::kUntouched, Mesh::kUntouched}, "mode 3");
}

TEST(LightHandler, UnknownLightTypeAddsNothing)
{
    Mesh mesh(1);
    mesh.setVertex(0, {0, 0, 0}, {0, 0, -1});
    LightSource lights[] = {distant(0.3f), light(3, {0, 0, 1}, {0, 0, 3})};
    // The first light becomes type 3 as well, yet its ambient 0.3 still gives 0.3 * 3 / 6 = 0.15.
    // The ambient is therefore read from the first light whatever its type.
    lights[0].lightType = 3;
    for (int mode = 0; mode < 3; ++mode) {
        mesh.handler().computeMultiplyLights(lights, identity, mode);
        EXPECT_FLOAT_EQ(mesh.intensity[0], 0.15f);  // the ambient alone
        mesh.handler().computeMultiplyRGBLights(lights, identity, mode);
        expectColour(mesh.colour(0), {0.15f, 0.15f, 0.15f}, "type 3");
    }
}

TEST(LightHandler, NoLightsWriteZeroWithoutAmbient)
{
    Mesh mesh(2);
    for (int mode = 0; mode < 3; ++mode) {
        // An empty light list still writes every output, as zero. This differs from an unknown
        // mode, which writes nothing.
        mesh.handler().computeMultiplyLights({}, identity, mode);
        mesh.handler().computeMultiplyRGBLights({}, identity, mode);
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(mesh.intensity[v], 0.0f);
            expectColour(mesh.colour(v), {0, 0, 0}, "no light");
        }
    }
}

// A point light exactly at the vertex, and a spot seen from a camera-space
// vertex at the eye, meet zero-length directions; they light nothing instead
// of writing values that are not numbers.
TEST(LightHandler, ZeroLengthDirectionsLightNothing)
{
    for (int mode = 0; mode < 3; ++mode) {
        Mesh mesh(1);
        mesh.setVertex(0, {0, 0, -3}, {0, 0, 1});
        // Copied again after setVertex so that mode 2 sees z = -3 like the other modes.
        mesh.bone = mesh.loaded;
        LightSource lights[] = {light(LightSource::Point, {0, 0, 1}, {0, 0, 3}, 0.3f),
                                light(LightSource::Spot, {0, 0, 1}, {0, 0, 0})};
        lights[1].coneCos = 0.5f;  // inside the cone, the eye direction is zero
        mesh.handler().computeMultiplyLights(lights, identity, mode);
        // 0.15 is the point light's ambient 0.3 alone (0.9 / 6). Neither light adds anything.
        EXPECT_FLOAT_EQ(mesh.intensity[0], 0.15f) << mode;
        mesh.handler().computeMultiplyRGBLights(lights, identity, mode);
        expectColour(mesh.colour(0), {0.15f, 0.15f, 0.15f}, "zero direction");
    }
}

TEST(LightHandler, MeshBindsItsFirstSetsAsNormalsAndOutputs)
{
    // The loader is built with null arguments; only the arrays set below feed initLightHandler.
    LwoLoader mesh(nullptr, nullptr, nullptr);
    mesh.vertexX = floats({0});
    mesh.vertexY = floats({0});
    mesh.vertexZ = floats({0});
    // Each set list holds a single one-vertex list named "0", which is the first set that gets
    // bound.
    auto set = [](float value) {
        auto* sets = new ObjectLinkedList<FloatArrayList>();
        sets->addLast(floats({value}), String("0"));
        return sets;
    };
    mesh.vertexNormalSetsX = set(0);
    mesh.vertexNormalSetsY = set(0);
    mesh.vertexNormalSetsZ = set(-1);
    // The transformed sets and vertexLightValues start at 9, so any value other than 9 shows a
    // write.
    mesh.transformedVertexNormalSetsX = set(9);
    mesh.transformedVertexNormalSetsY = set(9);
    mesh.transformedVertexNormalSetsZ = set(9);
    mesh.vertexLightValues = floats({9});
    mesh.initLightHandler();
    ASSERT_NE(mesh.lightHandler, nullptr);
    LightSource lights[] = {distant()};
    lights[0].diffuseGreen = 0.5f;
    mesh.lightHandler->computeMultiplyLights(lights, identity, 1);
    mesh.lightHandler->computeMultiplyRGBLights(lights, identity, 1);
    // With diffuse green 0.5 and normal (0, 0, -1) facing the light, the transformed X, Y and Z
    // sets get 1, 0.5 and 1, and vertexLightValues gets 1. So these sets are bound as the red,
    // green and blue outputs, and vertexLightValues as the intensity.
    EXPECT_FLOAT_EQ(mesh.vertexLightValues->getFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(mesh.transformedVertexNormalSetsX->getObject(0)->getFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(mesh.transformedVertexNormalSetsY->getObject(0)->getFloat(0), 0.5f);
    EXPECT_FLOAT_EQ(mesh.transformedVertexNormalSetsZ->getObject(0)->getFloat(0), 1.0f);
}

// A mesh without vertex-normal sets binds null arrays: a run writes nothing.
TEST(LightHandler, UnboundArraysAreLeftAlone)
{
    // Vertex count 4 with every array null. A run over all three modes must not read or write
    // through them.
    LightHandler handler(0, 4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    LightSource lights[] = {distant(1.0f)};
    for (int mode = 0; mode < 3; ++mode) {
        handler.computeMultiplyLights(lights, identity, mode);
        handler.computeMultiplyRGBLights(lights, identity, mode);
    }
    SUCCEED();
}

}  // namespace

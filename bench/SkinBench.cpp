// Skinning of a 20,000-vertex mesh under a chain of 4, 16 or 64 bones: per
// frame each bone's world matrix through its chain, the skin matrices and
// the deformed vertices (updateBoneMatrix + handleBones, as the owner's
// drawing runs them). Reports vertices per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineObject3d.h"
#include "FloatArrayList.h"
#include "ListFixtures.h"
#include "LwoLoader.h"
#include "Object3d.h"
#include "Rotations.h"
#include "SplineOrLinearHandler.h"

namespace {

// Times skinning of a fixed random mesh under a chain of unit-long bones. SkinnedMesh builds one
// group holding a mesh owner and 4, 16 or 64 bones, each bone parented by name to the one before
// it. The group then resolves those names and builds the bones before any frame runs. Each
// benchmark iteration calls updateBoneMatrix and then handleBones on the owner, and counts every
// vertex once per iteration.
constexpr int kVertices = 20000;

// Each of the StandardChannels channels is set through empty to one value from the table: z, then
// heading, then 1 for the last three.
SplineOrLinearHandler* motionAt(float z, float heading)
{
    auto* motion = new SplineOrLinearHandler(SplineOrLinearHandler::StandardChannels);
    const float values[] = {0, 0, z, heading, 0, 0, 1, 1, 1};
    for (int i = 0; i < SplineOrLinearHandler::StandardChannels; i++)
        motion->empty(i, values[i]);
    return motion;
}

struct SkinnedMesh {
    std::unique_ptr<Object3d> group;
    std::unique_ptr<LwoLoader> mesh;
    EngineObject3d* owner = nullptr;

    explicit SkinnedMesh(int bones)
    {
        Rotations::createSinCosList();
        group = std::make_unique<Object3d>(nullptr, nullptr, nullptr, nullptr, nullptr);
        mesh = std::make_unique<LwoLoader>(nullptr, nullptr, nullptr);
        // The fixed seed gives every run and every bone count the same vertex order.
        std::mt19937 rng(99);
        // z is drawn from [0, bones), so with 16 bones the vertices spread over the sixteen unit
        // lengths of the chain.
        std::uniform_real_distribution<float> across(-1.0f, 1.0f), along(0.0f, static_cast<float>(bones));
        std::vector<float> x, y, z, w(kVertices, 1.0f);
        for (int i = 0; i < kVertices; i++) {
            x.push_back(across(rng));
            y.push_back(across(rng));
            z.push_back(along(rng));
        }
        mesh->vertexX = floats(x);
        mesh->vertexY = floats(y);
        mesh->vertexZ = floats(z);
        mesh->transformedX = new FloatArrayList(kVertices);
        mesh->boneX = new FloatArrayList(kVertices);
        mesh->boneY = new FloatArrayList(kVertices);
        mesh->boneZ = new FloatArrayList(kVertices);
        mesh->boneWeights = new ObjectLinkedList<FloatArrayList>();
        // A single weight list of all ones, added under one name.
        mesh->boneWeights->addLast(floats(w), String("weights"));

        owner = new EngineObject3d(1, nullptr, nullptr, nullptr, nullptr, group->children, false, 0, 0, 0, 0, 0, 0,
                                   group.get());
        String m("m");
        owner->addMotion3d(motionAt(0, 0), m);
        owner->lwoLoad(mesh.get());
        group->children->addLast(owner, String("owner"));
        // Each bone one unit up its parent's +Z, slightly turned.
        for (int k = 0; k < bones; k++) {
            auto* bone = new EngineObject3d(4, nullptr, nullptr, nullptr, nullptr, group->children, false, 0, 0, 0, 0,
                                            0, 0, group.get());
            bone->boneOwnerItem = owner;
            // The first bone sits at the owner's origin; each later bone rests one unit along its
            // parent.
            bone->boneRestPositionZ = k == 0 ? 0.0f : 1.0f;
            bone->boneRestLength = 1;
            bone->boneFalloffType = 2;
            auto* motion = motionAt(bone->boneRestPositionZ, 3.0f);
            // Bone 0 has no parent; bone k names bone k-1, for example bone3 names bone2.
            if (k > 0) {
                motion->parentByName = 1;
                motion->parentName = String(("bone" + std::to_string(k - 1)).c_str());
            }
            bone->addMotion3d(motion, m);
            group->addBoneObject(String(("bone" + std::to_string(k)).c_str()), String(), bone);
        }
        // Runs only after every bone is added, so each parent name it resolves already exists in
        // the group.
        group->correctParentName();
        group->createBones();
    }

    ~SkinnedMesh()
    {
        // The group, whose owner was handed the mesh through lwoLoad, is released before the mesh.
        group.reset();
        mesh.reset();
    }
};

void BM_Skinning(benchmark::State& state)
{
    SkinnedMesh skinned(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        skinned.owner->updateBoneMatrix();
        skinned.owner->handleBones();
        // Keeps the deformed X buffer observable so the work per iteration is not dropped.
        benchmark::DoNotOptimize(skinned.mesh->boneX->data);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_Skinning)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

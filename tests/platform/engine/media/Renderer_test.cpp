/*
 * Covers two things a renderer-side component must keep apart: shared and own materials, and an
 * effect's own run and that of its children. Materials are handles, so an edit through a shared
 * one reaches each renderer that holds it, until a renderer asks for its own copy.
 */
#include <gtest/gtest.h>

#include "platform/engine/media/Media.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

TEST(Renderer, SharedMaterialsShowEverywhereAndOwnCopiesStayLocal) {
    TestDevice device;
    MaterialRef placer = MakeMaterial("TrapPlacer", Color::green());
    auto& first = GameObject::Create("TrapA").AddComponent<MeshRenderer>();
    auto& second = GameObject::Create("TrapB").AddComponent<MeshRenderer>();
    first.setSharedMaterials({placer, nullptr});
    second.setSharedMaterial(placer);

    placer->color = {1, 0, 0, 0.7f};  // through the shared handle: both renderers
    EXPECT_EQ(second.sharedMaterial()->color, (Color{1, 0, 0, 0.7f}));

    // Asking for the material is what makes the copy, so reading a renderer that should stay
    // shared must go through sharedMaterial instead.
    Material* own = first.material();  // first gets a copy of slot 0
    own->SetColor("_Color", Color::white());
    EXPECT_EQ(own->name, "TrapPlacer (Instance)");
    EXPECT_EQ(placer->color, (Color{1, 0, 0, 0.7f}));
    EXPECT_EQ(first.material(), own);          // the copy is made once
    EXPECT_EQ(first.materials()[1], nullptr);  // an empty slot stays empty

    first.setSharedMaterials({placer});  // back to the shared one
    EXPECT_EQ(first.sharedMaterial(), placer);
}

TEST(ParticleSystem, OneShotEffectStopsAfterItsDurationAndCountsEmission) {
    TestDevice device;
    GameObject& root = GameObject::Create("Crater");
    GameObject& child = GameObject::Create("Dust");
    child.transform().SetParent(&root.transform());
    auto& effect = root.AddComponent<ParticleSystem>();
    auto& dust = child.AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {&effect, &dust}) {
        p->playOnAwake = false;
        p->loop = false;
        p->duration = 1;
        p->emissionRate = 30;
    }
    effect.Play();  // with children
    EXPECT_TRUE(dust.isPlaying());
    device.Advance(0.5);
    EXPECT_TRUE(effect.isPlaying());
    // 1.5 s in total, past the duration of 1 s; without loop the effect ends there.
    device.Advance(1);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(effect.emittedCount(), 30);  // 1 s at 30 per second, then nothing
    effect.Emit(5);
    effect.Play(false);
    EXPECT_EQ(effect.playCount(), 2);
    EXPECT_EQ(dust.playCount(), 1);
    // 30 from the first run plus the 5 emitted by hand. No time passes after the second Play, so
    // it adds nothing yet.
    EXPECT_EQ(effect.emittedCount(), 35);
}

}  // namespace
}  // namespace pinehunt

/*
 * Registers the template from which bait objects are made. When the template is built, the
 * callback creates a root with the wide lure trigger, sound and network view, and a child with the
 * narrower eating trigger. It then links them both ways: the root's detection component refers to
 * the child, and the child's eating component refers back to that detection component.
 */
#include "content/BaitContent.h"

#include "creatures/FruitBaitDetection.h"
#include "creatures/GolemEatFruitWork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

void RegisterBaitTemplate(Device& device) {
    device.templates().Register(kBaitTemplate, [](World& world) -> GameObject& {
        GameObject& root = world.Create(kBaitTemplate);
        root.setLayer(Layers::Usable);
        root.AddComponent<NetworkView>();
        root.AddComponent<SphereCollider>(kBaitLureRadius).setTrigger(true);
        AudioSource& sound = root.AddComponent<AudioSource>();
        sound.playOnAwake = false;
        sound.clip = AudioClip{"bait_lure", 4};
        GameObject& centre = world.Create("centrePoint");
        centre.setLayer(Layers::Usable);
        centre.transform().SetParent(&root.transform(), false);
        centre.AddComponent<SphereCollider>(kBaitEatRadius).setTrigger(true);
        FruitBaitDetection& bait = root.AddComponent<FruitBaitDetection>();
        bait.audioStource = sound;
        bait.centrePoint = centre;
        // Needs the detection component created above, so the eating component is added last.
        centre.AddComponent<GolemEatFruitWork>().FruitBase = bait;
        return root;
    });
}

}  // namespace pinehunt

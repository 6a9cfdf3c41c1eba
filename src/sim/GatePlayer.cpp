/*
 * Draws a phone's answers from a seed and clicks them into the gate windows, at most one
 * successful click per AnswerGate call, so a caller repeats the call to get through both windows.
 */
#include "sim/GatePlayer.h"

#include <fmt/format.h>

#include "content/SplashScene.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"

namespace pinehunt {

namespace {

constexpr uint64_t kGateSalt = 0x6a7e'0000'a9e5'0001ULL;
constexpr int kYoungest = 8;
constexpr int kOldestExclusive = 46;
constexpr float kConsentShare = 0.7f;

template <typename T>
T* Named(World& world, const char* name) {
    GameObject* object = world.Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace

GateAnswer DrawGateAnswer(uint64_t seed, int phoneIndex) {
    // The + 1 keeps phone 0's index term from being zero. Age is drawn before consent; swapping
    // the two draws would change what a seed gives.
    Random random(seed ^ kGateSalt ^ (static_cast<uint64_t>(phoneIndex + 1) * 0x9e37'79b9'7f4aULL));
    GateAnswer answer;
    answer.age = random.Range(kYoungest, kOldestExclusive);
    answer.consents = random.value() < kConsentShare;
    return answer;
}

std::string AnswerGate(World& world, const GateAnswer& answer) {
    if (auto* yes = Named<Button>(world, SplashContent::kConsentYes)) {
        Button* no = Named<Button>(world, SplashContent::kConsentNo);
        Button* tap = answer.consents ? yes : no;
        // A missing button or a refused click falls through to the age window.
        if (tap != nullptr && tap->Click()) return answer.consents ? "consent yes" : "consent no";
    }
    Slider* age = Named<Slider>(world, SplashContent::kAgeSlider);
    Button* next = Named<Button>(world, SplashContent::kAgeContinue);
    if (age != nullptr && next != nullptr) {
        // The slider must hold the age before the continue button is clicked.
        age->Slide(static_cast<float>(answer.age));
        if (next->Click()) return fmt::format("age {}", answer.age);
    }
    // Also reached when a window was found but its click was refused.
    return {};
}

}  // namespace pinehunt

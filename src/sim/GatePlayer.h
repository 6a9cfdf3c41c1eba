#pragma once
// A simulated phone's owner at the first screens: each phone has an age and an answer to
// the consent question, drawn from the run's seed and the phone's index (apart from the
// phones' own generators, so the match itself draws the same numbers with or without a
// gate). AnswerGate taps through whichever gate window is up, as the person would.

#include <cstdint>
#include <string>

namespace pinehunt {

class World;

struct GateAnswer {
    int age = 16;
    bool consents = true;
};

GateAnswer DrawGateAnswer(uint64_t seed, int phoneIndex);

// Sets the age on the age window and continues, or answers the consent window. Returns
// what was done ("age 15", "consent yes"), or empty when no gate window is showing.
std::string AnswerGate(World& world, const GateAnswer& answer);

}  // namespace pinehunt

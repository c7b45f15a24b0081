#pragma once

#include "synth.hpp"

namespace assetgen {

// The five sound effects, mono, peaks at kEffectPeakDb and silent at both ends.
constexpr float kEffectPeakDb = -3.5f; // dBFS, with room for the encoder's overshoot

Buffer makeEnemyHit1();   // a bright zap that drops into a pop
Buffer makeEnemyHit2();   // a crunchy smash with a low thump
Buffer makeEnemyHit3();   // a quick rising two-note chime
Buffer makeAlliedHit();   // a dissonant double buzz: that was a friend
Buffer makeEnemyEscape(); // a falling, wobbling slide: a life is gone

} // namespace assetgen

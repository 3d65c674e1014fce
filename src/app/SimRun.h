#pragma once
// The headless runner's play: frames on the simulated clock, with the
// autoplayer at the stick, the world's rules checked every simulated second,
// a line of the people and villages every minute, and the run's JSON line at
// the end.

#include "app/Options.h"

namespace pf {
class Engine;
}

// Everything after start-up: --demo and --stick, options.seconds of simulated
// time (less when the autoplayer clears the world, or when the frame count
// reaches LASTFRAME, an input script's end, unless it is -1), the end
// summary, --save and the JSON line. Returns the exit status: 0; 1 when the
// save failed or the scene is gone; 3 when the world broke a rule.
int RunSimulation(pf::Engine& engine, const Options& options, unsigned long long seed, long lastFrame = -1);

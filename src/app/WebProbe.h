#pragma once
// What the browser test reads of the running game, as the desktop program's
// --print-… options print it: the page calls ffProbe("state") or
// ffProbe("button NAME") (Check, System, Save, Confirm, Stick: the button's screen
// rectangle and whether it shows) and gets one line of JSON back.

namespace pf {
class Engine;
}

void ExposeForTests(pf::Engine& engine);

#pragma once
// The game's sounds, synthesised at start-up from the engine's pieces.

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSteps.h"

#include <memory>

class Sounds {
public:
    // Short effects, each under three seconds, peaks at most 1.
    static pf::AudioClip Step();          // a soft footfall
    static pf::AudioClip Continent();     // a rising bell arpeggio: a new land
    static pf::AudioClip Drift();         // a swelling sea wave
    static pf::AudioClip Button();        // a round pop
    static pf::AudioClip Lock();          // a low falling bonk: not now
    static pf::AudioClip Celebrate();     // a bright jingle ending on a chord
    static pf::AudioClip Fireworks();     // a launch whistle and crackling bursts
    static pf::AudioClip VillageDamage(); // a dull thud with a crunch
    static pf::AudioClip GaugeVillage();  // a rising sweep that lands on a ding
    static pf::AudioClip LookDirection(); // a tiny swish
    static pf::AudioClip CollectPeople(); // a horn call, low then high
    static pf::AudioClip Dis();           // two soft notes for a message
    static pf::AudioClip Build();         // two wooden knocks
    static pf::AudioClip Exchange();      // a quick up-down blip
    static pf::AudioClip Voice();         // a short voiced "hey"
    static pf::AudioClip VillageUp();     // a happy rising triad

    // About 23 s of soft pad and plucked pentatonic melody. Notes that ring
    // past the end are folded onto the start, so the loop joins without a seam.
    static pf::AudioClip MusicLoop();
    // The same loop in a hundred-odd steps of a few milliseconds each, for a
    // program that makes it a piece a frame.
    static std::shared_ptr<pf::ClipSteps> MusicLoopInSteps();
};

#pragma once
// A sound: mono samples at a sample rate, named after its asset. Copies share
// the samples, so a clip is cheap to hand around; two clips are the same when
// they are copies of one loaded sound. Headless runs may use clips with a
// name and no samples.

#include <memory>
#include <string>
#include <vector>

namespace pf {

struct AudioClip {
    std::string name;
    std::shared_ptr<const std::vector<float>> samples;
    int sampleRate = 44100;

    bool empty() const { return !samples || samples->empty(); }
    float length() const {
        return empty() || sampleRate <= 0 ? 0.0f : static_cast<float>(samples->size()) / sampleRate;
    }
    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.name == b.name && a.samples == b.samples;
    }
};

} // namespace pf

#pragma once
// A sound: mono samples at a sample rate, named after its asset. Copies share
// the samples, so a clip is cheap to hand around; two clips are the same when
// they are copies of one loaded sound. Headless runs may use clips with a
// name and no samples. A deferred clip makes its samples the first time they
// are asked for (from any thread, once), so a run that never plays it never
// pays for it; one whose maker works in pieces can also be made a piece at a
// time (MakeSome) before it is wanted.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

struct AudioClip {
    struct Deferral {
        std::once_flag once;
        std::function<AudioClip()> make;
        std::function<bool()> makeSome; // a piece of `make`'s work; true once only the rest is left
        std::shared_ptr<const std::vector<float>> samples;
    };

    std::string name;
    std::shared_ptr<const std::vector<float>> samples;
    int sampleRate = 44100;
    std::shared_ptr<Deferral> deferred_ = nullptr; // set by Deferred only

    static AudioClip Deferred(std::string name, int sampleRate, std::function<AudioClip()> make,
                              std::function<bool()> makeSome = {}) {
        AudioClip c;
        c.name = std::move(name);
        c.sampleRate = sampleRate;
        c.deferred_ = std::make_shared<Deferral>();
        c.deferred_->make = std::move(make);
        c.deferred_->makeSome = std::move(makeSome);
        return c;
    }

    // The samples, made now if the clip was deferred and they are not made yet.
    const std::shared_ptr<const std::vector<float>>& data() const {
        if (!deferred_) return samples;
        Deferral& d = *deferred_;
        std::call_once(d.once, [&d] { d.samples = d.make().samples; });
        return d.samples;
    }
    // True once the samples are made. Until then each call makes a piece of
    // them where the maker works in pieces (the last call finishes them),
    // else all of them at once.
    bool MakeSome() const {
        if (!deferred_) return true;
        if (deferred_->makeSome && !deferred_->makeSome()) return false;
        data();
        return true;
    }
    bool deferred() const { return deferred_ != nullptr; }

    bool empty() const {
        const auto& s = data();
        return !s || s->empty();
    }
    float length() const {
        return empty() || sampleRate <= 0 ? 0.0f : static_cast<float>(data()->size()) / sampleRate;
    }
    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.name == b.name && a.samples == b.samples && a.deferred_ == b.deferred_;
    }
};

} // namespace pf

#pragma once
// A picture for an image, named after the asset the backend loads. An empty
// name means no picture: the image draws nothing but its colour is kept.

#include <string>

namespace pf {

struct Sprite {
    std::string name;

    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

} // namespace pf

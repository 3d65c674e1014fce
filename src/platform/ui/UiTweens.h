#pragma once
// Tweens of the on-screen models. Each one is bound to the component's node,
// so it ends silently when the node is destroyed; the component is reached
// through a reference that reads empty then, never through a raw pointer.

#include "platform/core/Tween.h"

#include <glm/glm.hpp>

namespace pf {

class Image;
class Label;
class UiGroup;

namespace Tweens {

// The alpha of the label's colour.
TweenHandle Fade(Label& label, float end, float duration);
// The alpha of one character; it starts from what the character shows then.
TweenHandle FadeCharacter(Label& label, int index, float end, float duration);
TweenHandle Fade(UiGroup& group, float end, float duration);
TweenHandle FillAmount(Image& image, float end, float duration);
TweenHandle Color(Image& image, glm::vec4 end, float duration);

} // namespace Tweens
} // namespace pf

/*
 * Builds each tween from a getter, a setter, an end value and a duration, passed to Float or Vec4
 * with the component's node. The lambdas capture a Ref by value and test it before each access, so
 * a call after the component is gone reads zero or writes nothing.
 */
#include "platform/ui/UiTweens.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiGroup.h"

namespace pf::Tweens {

TweenHandle Fade(Label& label, float end, float duration) {
    Ref<Label> ref(label);
    return Float([ref] { return ref ? ref->color.a : 0.0f; },
                 [ref](float a) {
                     if (ref) ref->color.a = a;
                 },
                 end, duration, &label.node());
}

// The index is copied into both lambdas, so the tween stays on that position.
TweenHandle FadeCharacter(Label& label, int index, float end, float duration) {
    Ref<Label> ref(label);
    return Float([ref, index] { return ref ? ref->characterAlpha(index) : 0.0f; },
                 [ref, index](float a) {
                     if (ref) ref->SetCharacterAlpha(index, a);
                 },
                 end, duration, &label.node());
}

TweenHandle Fade(UiGroup& group, float end, float duration) {
    Ref<UiGroup> ref(group);
    return Float([ref] { return ref ? ref->alpha : 0.0f; },
                 [ref](float a) {
                     // Only the alpha moves. Ui::Tap does not read it, so buttons under a faded
                     // group need its switches changed to stop taking taps.
                     if (ref) ref->alpha = a;
                 },
                 end, duration, &group.node());
}

TweenHandle FillAmount(Image& image, float end, float duration) {
    Ref<Image> ref(image);
    return Float([ref] { return ref ? ref->fillAmount : 0.0f; },
                 [ref](float f) {
                     if (ref) ref->fillAmount = f;
                 },
                 end, duration, &image.node());
}

TweenHandle Color(Image& image, glm::vec4 end, float duration) {
    Ref<Image> ref(image);
    return Vec4([ref] { return ref ? ref->color : glm::vec4(0.0f); },
                [ref](const glm::vec4& c) {
                    // Writes all four channels, alpha included.
                    if (ref) ref->color = c;
                },
                end, duration, &image.node());
}

} // namespace pf::Tweens

#include "units/UnitPeople.h"

#include "platform/Animator.h"
#include "units/ColliderCheck.h"

void UnitPeople::ActionToObject(ColliderCheck& OBJECT対象) {
    // FIXME: hand-over, crafting, hunting and gathering, and village care arrive
    // with the people's actions; until then reaching a target does nothing.
    (void)OBJECT対象;
}

pf::Node* UnitPeople::SearchTransform目標() {
    // FIXME: the search arrives with the people's behaviour.
    return nullptr;
}

void UnitPeople::RoleChange() {
    // FIXME: the role cycle arrives with the people's actions.
}

void UnitPeople::AnimatorInitialize() {
    pf::Animator* animator = ThisAnimator.get();
    if (!animator) return;
    animator->SetBool("移動中", false);
    animator->SetBool("ダッシュ中", false);
    animator->SetBool("威嚇中", false);
}

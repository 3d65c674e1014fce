#include "units/ControlItem.h"

// FIXME: the carried items replace these.
void ControlItem::GetItem(EnumItem ENUM) {
    (void)ENUM;
}
void ControlItem::RemoveItem() {}

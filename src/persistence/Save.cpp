#include "persistence/Save.h"

void Save::SaveAll() {}

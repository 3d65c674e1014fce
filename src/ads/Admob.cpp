#include "ads/Admob.h"

void Admob::ShowAd() {}

#include "scene/SampleScene.h"

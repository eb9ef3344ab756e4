// Everything of the engine core that game code needs, in one include.
#pragma once

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

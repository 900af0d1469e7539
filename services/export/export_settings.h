#pragma once
// The export settings record lives with the engine, which draws its watermark.
#include "engine/export_settings.h"

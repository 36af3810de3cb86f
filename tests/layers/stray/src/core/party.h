// A core header that reaches up into the control layer.
#pragma once
#include "core/records.h"
#include "ui/controls.h"

#pragma once
// The board's shot search lives with the rules.
#include "game/rules/AIMgr.h"

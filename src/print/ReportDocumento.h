#pragma once

// The report class lives with the rest of the engine's API.
#include "print/Report.h"

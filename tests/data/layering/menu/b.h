#pragma once
#include "battle/a.h"

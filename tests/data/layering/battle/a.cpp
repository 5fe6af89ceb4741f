#include "menu/b.h"

#include "../menu/b.h"

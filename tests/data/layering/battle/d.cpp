#include <menu/b.h>

#include "platform/menus.h"

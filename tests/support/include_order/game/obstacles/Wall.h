#pragma once
#include "Local.h"  // not from the project root

// Instances: a program's NE image, whose resources the resource calls read.
#pragma once

#include "icon_image.h"
#include "ne_image.h"
#include "program_image.h"

#include <cstddef>

// An instance of the module in the open file, of size bytes: its resource table is read now,
// each resource when it is used. The instance owns the file; it is closed at once when the
// file holds no resource table, and 0 is returned.
HINSTANCE Win16LoadFileInstance(int file, size_t size);

// The 16-bit Windows (NE) executable: a DOS stub, the new header and its tables, a tiny code
// and data segment, and the resources.
#pragma once

#include "module_definition.h"
#include "resource_encoding.h"

#include <string>
#include <vector>

std::string WriteNewExecutable(const ModuleDefinition &module,
                               const std::vector<ResourceData> &resources);

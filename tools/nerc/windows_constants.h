// The Windows names a resource script may use without a header: styles, flags and ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<uint32_t> WindowsConstant(std::string_view name);

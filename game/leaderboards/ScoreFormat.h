#pragma once
#include <cstdint>
#include <string>

// A whole number with thousands separators and no decimals, as the
// language's culture writes it: 12,345 (0 English), 12.345 (1 Spanish),
// 12 345 with a no-break space (2 French).
std::string FormatN0(std::int64_t value, int language);

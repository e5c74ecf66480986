// Shared check of the fuzz targets: every line end the program writes is CR LF.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <string>

inline void crlfonly(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) std::abort();
}

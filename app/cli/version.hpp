// What --version prints.
#pragma once

namespace phipsi::cli {

inline constexpr const char* version_text = "phipsiplot " PHIPSI_VERSION;

}  // namespace phipsi::cli

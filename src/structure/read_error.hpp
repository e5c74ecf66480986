// Why a structure file could not be read. The message is the reason only;
// whoever reports it names the file.
#pragma once
#include <stdexcept>

namespace phipsi {

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace phipsi

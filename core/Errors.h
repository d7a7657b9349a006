#pragma once
// Errors the core raises. Callers that start a user's command catch them and
// show their text; nothing below the window reports to the user by itself.

#include <stdexcept>

namespace dorvanel {

// A file or archive could not be read or written (the run time's I/O error).
struct EInOutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace dorvanel

#pragma once
// Errors the core raises. Callers that start a user's command catch them and
// show their text; nothing below the window reports to the user by itself.

#include <stdexcept>

namespace dorvanel {

// A file or archive could not be read or written (the run time's I/O error).
struct EInOutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A field the stored rows could not hold: the store refuses it (TelBase.h).
struct EBadField : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

}  // namespace dorvanel

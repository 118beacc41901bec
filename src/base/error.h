// The program's exception type: every failure reaches the front end as one of these (or a
// class derived from it), carrying the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace quillfen {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillfen

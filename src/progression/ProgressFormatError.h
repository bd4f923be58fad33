#pragma once
// A progress file that cannot be read: not JSON, or a member of the wrong kind.
#include <stdexcept>
#include <string>

namespace Brindlex::System::Progression {

class ProgressFormatError : public std::runtime_error {
public:
    explicit ProgressFormatError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Brindlex::System::Progression

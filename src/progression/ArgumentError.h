#pragma once
// The error a catalogue or progress look-up raises when asked about an upgrade
// it does not hold. A programming error, never shown to the player; callers
// that must not stop (menus built from data) catch std::invalid_argument.
#include <stdexcept>
#include <string>

namespace Brindlex::System::Progression {

class ArgumentError : public std::invalid_argument {
public:
    // `outOfRange` tells the two kinds apart the way the message reads.
    ArgumentError(std::string paramName, const std::string& message, bool outOfRange = false)
        : std::invalid_argument((outOfRange ? "Specified argument was out of the range of valid values: " : "Invalid argument: ") + message +
                                " (Parameter '" + paramName + "')"),
          paramName_(std::move(paramName)),
          outOfRange_(outOfRange) {}
    const std::string& paramName() const { return paramName_; }
    bool outOfRange() const { return outOfRange_; }

private:
    std::string paramName_;
    bool outOfRange_;
};

} // namespace Brindlex::System::Progression

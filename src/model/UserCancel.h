#pragma once

#include <exception>

// The user stopped an operation while it ran (Cancel of its progress window). No failure: there is nothing to
// report, only the work to undo.
class UserCancel : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled by the user"; }
};

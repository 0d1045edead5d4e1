// Captures what is written to the error stream while it lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class ErrorStream {
public:
    ErrorStream() : saved(std::cerr.rdbuf(captured.rdbuf())) {}
    ~ErrorStream() { std::cerr.rdbuf(saved); }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;

    std::string Text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

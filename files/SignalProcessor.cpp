#include "tessak/SignalProcessor.h"

// Copying is member by member in declaration order; each array member tests for assignment
// to itself on its own, so assigning an object to itself changes nothing.
SignalProcessor::SignalProcessor(const SignalProcessor&) = default;
SignalProcessor& SignalProcessor::operator=(const SignalProcessor&) = default;

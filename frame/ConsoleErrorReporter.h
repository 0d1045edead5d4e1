#pragma once

#include <string>

#include "tessak/platform/types.h"

// Prints the caller's text with the calling thread's last system error, number and text, on
// standard output: "text: (number) system text". Internal to the library.
void ReportLastErrorToConsole(const char* text);

// The line ReportLastErrorToConsole prints for the text and an error number, without its line
// ends, for a caller that also keeps it.
std::string ConsoleErrorLine(const char* text, DWORD error);

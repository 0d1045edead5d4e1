#pragma once

// Prints the caller's text with the calling thread's last system error, number and text, on
// standard output: "text: (number) system text". Internal to the library.
void ReportLastErrorToConsole(const char* text);

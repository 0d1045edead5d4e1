#pragma once

// Shows the system's text for the calling thread's last error in a modal message box captioned
// "GetLastError"; returns when the box is dismissed.
void ShowLastError();

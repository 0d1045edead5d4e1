// Identifiers of the library's resources. The numbers are fixed: client applications find the
// dialogs, menus and icons by them.
#pragma once

#define IDD_SCROLLING_WINDOW 130
#define IDD_HMM_VIEW 131
#define IDI_EXCLAMATION_MARK 132
#define IDI_GREY_SQUARE 133
#define IDD_FRAMED_AREA 134
#define IDR_PLOT_MENU 135
#define IDD_IMAGE_BROWSER 136
#define IDR_FILE_MENU 137
#define IDD_DIMENSIONS 138
#define IDD_LINE_PLOT 139
#define IDD_PROGRESS 140

#define IDC_FRAMED_AREA 1012
#define IDC_DIMENSION_FIRST 1020
#define IDC_DIMENSION_SECOND 1021
#define IDC_TOTAL_DIMENSIONS 1022
#define IDC_PROGRESS 1023
#define IDC_ABORT 1024
#define IDC_PROGRESS_TEXT 1025
#define IDC_UPDATE 3
#define IDC_STATIC -1

#define ID_PLOT_UPDATE 1016
#define ID_PLOT_ZOOM_IN 1017
#define ID_PLOT_ZOOM_OUT 1018
#define ID_PLOT_DIMENSIONS 32775
#define ID_FILE_OPEN 32776

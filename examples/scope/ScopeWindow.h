// The scope's listener window: it takes SoundStream's texts and blocks, draws each block into
// the two strip charts and keeps the recording.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Figure.h"
#include "Recording.h"
#include "Sonogram.h"
#include "tessak/ScaledChart.h"
#include "tessak/platform/afxwin.h"

namespace scope {

inline constexpr UINT WM_SCOPE_TEXT = WM_APP + 1;
inline constexpr UINT WM_SCOPE_DATA = WM_APP + 2;

class ScopeWindow : public CWnd {
public:
    // Charts `width` blocks of `block` samples wide at `rate` samples a second; the
    // spectrogram shows `bins` frequency rows.
    ScopeWindow(int width, int bins, int rate, int block);

    // Makes the hidden listener window, places and opens the charts with their scales and the
    // title beside them.
    BOOL CreateAndOpen();
    // True when the window is one of the charts or their scales (keys typed into them end
    // the scope).
    bool IsOwnWindow(HWND window) const;

    // Blocks arriving from now on are drawn but not recorded (a replay of the recording).
    void StopRecording() { recording_active_ = false; }
    Recording& TheRecording() { return recording_; }
    int Blocks() const { return blocks_; }
    double LastLevelDb() const { return lastLevelDb_; }

    // Writes both charts as PNG files into the folder (level.png and spectrogram.png, their
    // pixels as they are) and the whole scope with its title and scales (scope.png); false
    // with the failing path in *error.
    bool SaveCharts(const std::string& folder, std::string* error);

protected:
    LRESULT OnText(WPARAM text, LPARAM);
    LRESULT OnData(WPARAM samples, LPARAM count);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<FigurePart> FigureParts() const;

    int width_;
    int bins_;
    int rate_;
    int block_;
    tessak::ScaledChart level_;
    tessak::ScaledChart spectrum_;
    Sonogram spectrogram_;
    Recording recording_;
    bool recording_active_ = true;
    int blocks_ = 0;
    double lastLevelDb_ = -60;
};

} // namespace scope

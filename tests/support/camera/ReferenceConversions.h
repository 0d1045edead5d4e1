// Conversions of the simulated camera's frames written out independently of libv4lconvert,
// against which the tests hold what the camera driver delivers.
#pragma once

#include <linux/videodev2.h>

#include <vector>

#include "camera/SimulatedCamera.h"

namespace simcam {

// Bottom-up rows of blue-green-red, 3 x width bytes a row.
std::vector<Byte> YuyvToBottomUpBgr(const std::vector<Byte>& yuyv, __u32 width, __u32 height);
// The Y plane, then U and V planes of one byte per 2 x 2 block (the two rows' mean).
std::vector<Byte> YuyvToI420(const std::vector<Byte>& yuyv, __u32 width, __u32 height);
// libjpeg's own decoding of a JPEG frame, RGB top-down; empty when it cannot decode it.
std::vector<Byte> DecodeJpeg(const std::vector<Byte>& jpeg, __u32& width, __u32& height);
// Top-down RGB turned into bottom-up BGR.
std::vector<Byte> RgbToBottomUpBgr(const std::vector<Byte>& rgb, __u32 width, __u32 height);

} // namespace simcam

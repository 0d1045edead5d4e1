// A VideoStream whose frame record a test fills by hand, as Setup and the frame callback would.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "tessak/VideoStream.h"

class FrameRecord : public VideoStream {
public:
    // A frame of `format` at w x h whose buffer starts with `bytes`; the rest of the buffer is
    // filled with 0xA5.
    void Load(DWORD format, int w, int h, const std::vector<BYTE>& bytes, int bitCount = 24) {
        if (!m_frameBuffer) m_frameBuffer = new BYTE[kFrameBufferBytes];
        std::memset(m_frameBuffer, 0xA5, kFrameBufferBytes);
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kFrameBufferBytes),
                    m_frameBuffer);
        m_formatCode = format;
        m_bitCount = bitCount;
        m_frameWidth = w;
        m_frameHeight = h;
        m_planeSize = w * h;
        m_frameBytes = static_cast<DWORD>(bytes.size());
    }
    void SetPlaneSize(int planeSize) { m_planeSize = planeSize; }
    BYTE* Buffer() { return m_frameBuffer; }
};

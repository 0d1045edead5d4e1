#include <utility>

#include "tessak/SerialLines.h"
#include "tessak/SerialPortIo.h"

namespace tessak {

SerialLineReader::SerialLineReader(LineSplitter::Listener listener, std::size_t longestLine)
    : splitter_(std::move(listener), longestLine) {}

SerialLineReader::~SerialLineReader() {
    Close();
}

void SerialLineReader::ProcessBuffer(char* bytes, int count) {
    splitter_.Feed(bytes, static_cast<std::size_t>(count), ChunkArrival(*this));
}

} // namespace tessak

#include "frame/DeviceStatusBoard.h"

#include <mutex>
#include <unordered_map>

namespace tessak {
namespace {

// Changes come at starts, stops and failures, never per block, so one lock serves them all.
struct Board {
    std::mutex mutex;
    std::unordered_map<const void*, DeviceStatus> statuses;
};

Board& TheBoard() {
    static Board* board = new Board; // never destroyed: objects may outlive static destruction
    return *board;
}

} // namespace

void RecordRunning(const void* device, bool running) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    board.statuses[device].running = running;
}

void RecordFailure(const void* device, std::string_view text) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    board.statuses[device].failure = text;
}

void ForgetDevice(const void* device) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    board.statuses.erase(device);
}

DeviceStatus ReadDeviceStatus(const void* device) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    const auto found = board.statuses.find(device);
    return found == board.statuses.end() ? DeviceStatus{} : found->second;
}

} // namespace tessak

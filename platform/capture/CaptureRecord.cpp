#include "capture/CaptureRecord.h"

#include <mutex>

namespace tessak::platform {
namespace {

// The events of a long-running program would grow without end; the record keeps the latest.
constexpr std::size_t kMaxEvents = 1024;

std::mutex& RecordMutex() {
    static std::mutex mutex;
    return mutex;
}

CaptureRecord& Record() {
    static CaptureRecord record;
    return record;
}

} // namespace

void RecordCaptureEvent(std::string event) {
    std::lock_guard lock(RecordMutex());
    auto& events = Record().events;
    if (events.size() == kMaxEvents) events.erase(events.begin());
    events.push_back(std::move(event));
}

void UpdateCaptureRecord(const std::function<void(CaptureRecord&)>& change) {
    std::lock_guard lock(RecordMutex());
    change(Record());
}

CaptureRecord RecordedCapture() {
    std::lock_guard lock(RecordMutex());
    return Record();
}

void ResetCaptureRecord() {
    std::lock_guard lock(RecordMutex());
    Record() = CaptureRecord{};
}

} // namespace tessak::platform

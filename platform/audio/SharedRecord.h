// A record that any number of threads add to without a lock, keeping only its latest entries
// while counting every one ever added: what a virtual device asked of it block after block, so
// that recording a request costs the per-block path no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace tessak::platform {

// A ring of at most `limit` entries, grown chunk by chunk as entries come. An adder claims the
// next number and writes its slot; a reader takes each slot's entry once its sequence says it is
// whole, so a reader never sees half an entry.
template <class T>
class SharedRecord {
    static_assert(std::is_trivially_copyable_v<T>, "entries are copied as words");
    static constexpr std::size_t kWords = (sizeof(T) + 7) / 8;
    static constexpr std::size_t kChunkSlots = 512;

    struct Slot {
        // 2n + 1 while entry n is being written, 2n + 2 once it is whole.
        std::atomic<std::uint64_t> sequence{0};
        std::atomic<std::uint64_t> words[kWords];
    };

public:
    explicit SharedRecord(std::size_t limit)
        : limit_(limit), chunkCount_((limit + kChunkSlots - 1) / kChunkSlots),
          chunks_(std::make_unique<std::atomic<Slot*>[]>(chunkCount_)) {}
    ~SharedRecord() {
        for (std::size_t i = 0; i < chunkCount_; ++i)
            delete[] chunks_[i].load(std::memory_order_relaxed);
    }
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;

    void Add(const T& entry) {
        const std::uint64_t n = total_.fetch_add(1, std::memory_order_acq_rel);
        if (limit_ == 0) return;
        std::uint64_t words[kWords] = {};
        std::memcpy(words, &entry, sizeof(T));
        Slot& slot = WritableSlot(n % limit_);
        slot.sequence.store(2 * n + 1, std::memory_order_relaxed);
        // Each word is released after the odd sequence, so a reader that takes any word of this
        // entry sees the slot as being written: ordering without fences, which ThreadSanitizer
        // cannot follow, and on x86 without an instruction more.
        for (std::size_t i = 0; i < kWords; ++i)
            slot.words[i].store(words[i], std::memory_order_release);
        slot.sequence.store(2 * n + 2, std::memory_order_release);
    }

    // The latest min(Total(), limit) entries, oldest first; an entry overwritten while it is
    // being read is left out.
    std::vector<T> Kept() const {
        const std::uint64_t total = Total();
        std::vector<T> kept;
        for (std::uint64_t n = total > limit_ ? total - limit_ : 0; n < total; ++n)
            if (std::optional<T> entry = Read(n)) kept.push_back(*entry);
        return kept;
    }

    // Every entry ever added, kept or not.
    std::uint64_t Total() const { return total_.load(std::memory_order_acquire); }

private:
    Slot& WritableSlot(std::size_t index) {
        std::atomic<Slot*>& chunk = chunks_[index / kChunkSlots];
        Slot* slots = chunk.load(std::memory_order_acquire);
        if (!slots) {
            auto fresh = std::make_unique<Slot[]>(kChunkSlots);
            if (chunk.compare_exchange_strong(slots, fresh.get(), std::memory_order_acq_rel))
                slots = fresh.release();
        }
        return slots[index % kChunkSlots];
    }

    // Entry n, once its adder has written it (adders take nanoseconds, so waiting is brief).
    std::optional<T> Read(std::uint64_t n) const {
        const std::uint64_t whole = 2 * n + 2;
        const std::size_t index = n % limit_;
        for (;; std::this_thread::yield()) {
            const Slot* slots = chunks_[index / kChunkSlots].load(std::memory_order_acquire);
            if (!slots) continue;
            const Slot& slot = slots[index % kChunkSlots];
            const std::uint64_t before = slot.sequence.load(std::memory_order_acquire);
            if (before > whole) return std::nullopt; // a later entry took the slot
            if (before != whole) continue;
            std::uint64_t words[kWords];
            for (std::size_t i = 0; i < kWords; ++i)
                words[i] = slot.words[i].load(std::memory_order_acquire);
            if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
            T entry;
            std::memcpy(&entry, words, sizeof(T));
            return entry;
        }
    }

    const std::size_t limit_;
    const std::size_t chunkCount_;
    const std::unique_ptr<std::atomic<Slot*>[]> chunks_;
    std::atomic<std::uint64_t> total_{0};
};

} // namespace tessak::platform

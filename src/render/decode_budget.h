// The memory that picture decodes running on several threads may hold at once. Each decode reserves all it will
// hold (for a JPEG its whole-image coefficient arrays, the file's bytes, the pixels and some working memory) before
// it starts, so the peak stays within the budget whatever the number of threads.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstdint>
#include <mutex>

class QIODevice;

class DecodeBudget {
public:
    // What the photo decodes of the renderer share.
    static constexpr qint64 kPhotoBudgetBytes = qint64(512) << 20;
    // A decode's own buffers beside its output: libjpeg's row buffers and tables, a reader's line buffers.
    static constexpr qint64 kWorkingBytes = qint64(1) << 20;
    // A decode that held this much hands what it freed back to the system when it ends.
    static constexpr qint64 kTrimFromBytes = qint64(32) << 20;

    explicit DecodeBudget(qint64 capacityBytes);
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // Bytes taken from the budget until it is destroyed or released.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold();
        void Release();

    private:
        friend class DecodeBudget;
        Hold(DecodeBudget* budget, qint64 bytes) : budget_(budget), bytes_(bytes) {}
        DecodeBudget* budget_ = nullptr;
        qint64 bytes_ = 0;
    };

    // Waits until every earlier request is served and the bytes fit beside what is held. A request larger than the
    // whole budget waits until nothing is held and then runs alone.
    Hold Reserve(qint64 bytes);

    qint64 CapacityBytes() const { return capacity_; }
    qint64 HeldBytes() const;
    int Waiting() const;

    // The budget every photo decode of the program shares.
    static DecodeBudget& Photos();

private:
    void Give(qint64 bytes);

    const qint64 capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    qint64 held_ = 0;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

// A JPEG whose whole-image coefficient arrays would take more than this is not decoded: no photo needs them.
constexpr qint64 kMaxJpegWholeImageBytes = qint64(1) << 30;

// The bytes of the whole-image coefficient arrays that libjpeg keeps while it decodes the JPEG on `device` (read
// from its current position up to the first scan): a progressive file, or one whose first scan does not hold every
// colour component, needs them at any scale; a single-scan baseline file needs none (0). -1 when the headers are
// not a JPEG's.
qint64 JpegWholeImageBytes(QIODevice& device);

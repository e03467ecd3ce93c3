#include "render/decode_budget.h"

#include <QIODevice>

#include <malloc.h>

#include <algorithm>

namespace {

// libjpeg keeps each 8 x 8 block of coefficients as 64 shorts.
constexpr qint64 kBytesPerBlock = 64 * 2;
constexpr int kBlockSide = 8;
constexpr int kMaxComponents = 10;
constexpr int kMaxSamplingFactor = 4;
// Headers longer than this (marker segments before the first scan) are not a photo's.
constexpr qint64 kMaxHeaderBytes = qint64(16) << 20;

constexpr unsigned char kMarkerSoi = 0xD8;
constexpr unsigned char kMarkerEoi = 0xD9;
constexpr unsigned char kMarkerSos = 0xDA;
constexpr unsigned char kMarkerTem = 0x01;
constexpr unsigned char kStuffed = 0x00;

bool IsFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool IsProgressiveFrame(unsigned char m)
{
    return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
}

bool IsStandaloneMarker(unsigned char m)
{
    return m == kMarkerTem || (m >= 0xD0 && m <= 0xD7);
}

struct Component {
    int h = 1;
    int v = 1;
};

struct Frame {
    bool seen = false;
    bool progressive = false;
    qint64 width = 0;
    qint64 height = 0;
    int components = 0;
    Component component[kMaxComponents];
};

bool ReadBytes(QIODevice& device, unsigned char* out, qint64 n)
{
    return device.read(reinterpret_cast<char*>(out), n) == n;
}

bool ReadFrame(QIODevice& device, qint64 length, unsigned char marker, Frame* frame)
{
    unsigned char head[6];
    if (length < 6 || !ReadBytes(device, head, 6))
        return false;
    frame->seen = true;
    frame->progressive = IsProgressiveFrame(marker);
    frame->height = (head[1] << 8) | head[2];
    frame->width = (head[3] << 8) | head[4];
    frame->components = head[5];
    if (frame->width == 0 || frame->height == 0 || frame->components < 1 || frame->components > kMaxComponents ||
        length != 6 + 3 * qint64(frame->components))
        return false;
    for (int c = 0; c < frame->components; ++c) {
        unsigned char spec[3];
        if (!ReadBytes(device, spec, 3))
            return false;
        frame->component[c] = Component{spec[1] >> 4, spec[1] & 15};
        if (frame->component[c].h < 1 || frame->component[c].h > kMaxSamplingFactor || frame->component[c].v < 1 ||
            frame->component[c].v > kMaxSamplingFactor)
            return false;
    }
    return true;
}

qint64 DivideRoundingUp(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

qint64 RoundUp(qint64 a, qint64 b)
{
    return DivideRoundingUp(a, b) * b;
}

// libjpeg's arrays: each component's blocks, rounded up to whole units of its sampling factors.
qint64 WholeImageBytes(const Frame& frame)
{
    int hMax = 1, vMax = 1;
    for (int c = 0; c < frame.components; ++c) {
        hMax = std::max(hMax, frame.component[c].h);
        vMax = std::max(vMax, frame.component[c].v);
    }
    qint64 bytes = 0;
    for (int c = 0; c < frame.components; ++c) {
        const Component& k = frame.component[c];
        const qint64 columns = DivideRoundingUp(frame.width * k.h, qint64(hMax) * kBlockSide);
        const qint64 rows = DivideRoundingUp(frame.height * k.v, qint64(vMax) * kBlockSide);
        bytes += RoundUp(columns, k.h) * RoundUp(rows, k.v) * kBytesPerBlock;
    }
    return bytes;
}

} // namespace

DecodeBudget::DecodeBudget(qint64 capacityBytes) : capacity_(std::max<qint64>(capacityBytes, 0)) {}

DecodeBudget::Hold::Hold(Hold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_)
{
    other.budget_ = nullptr;
}

DecodeBudget::Hold& DecodeBudget::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        Release();
        budget_ = other.budget_;
        bytes_ = other.bytes_;
        other.budget_ = nullptr;
    }
    return *this;
}

DecodeBudget::Hold::~Hold()
{
    Release();
}

void DecodeBudget::Hold::Release()
{
    if (budget_)
        budget_->Give(bytes_);
    budget_ = nullptr;
}

DecodeBudget::Hold DecodeBudget::Reserve(qint64 bytes)
{
    bytes = std::max<qint64>(bytes, 0);
    {
        std::unique_lock lock(mutex_);
        const uint64_t ticket = nextTicket_++;
        changed_.wait(lock, [&] { return serving_ == ticket && (held_ == 0 || held_ + bytes <= capacity_); });
        held_ += bytes;
        ++serving_;
    }
    // The next in line may fit beside this one.
    changed_.notify_all();
    return Hold(this, bytes);
}

void DecodeBudget::Give(qint64 bytes)
{
    // What a large decode freed goes back to the system: the allocator would otherwise keep a large free block in
    // each thread's own heap, and the process would grow with the number of threads, not with the budget. Small
    // decodes leave nothing worth the cost of a trim.
    if (bytes >= kTrimFromBytes)
        malloc_trim(0);
    {
        std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    changed_.notify_all();
}

qint64 DecodeBudget::HeldBytes() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

int DecodeBudget::Waiting() const
{
    std::lock_guard lock(mutex_);
    return int(nextTicket_ - serving_);
}

DecodeBudget& DecodeBudget::Photos()
{
    static DecodeBudget budget(kPhotoBudgetBytes);
    return budget;
}

qint64 JpegWholeImageBytes(QIODevice& device)
{
    const qint64 start = device.pos();
    unsigned char soi[2];
    if (!ReadBytes(device, soi, 2) || soi[0] != 0xFF || soi[1] != kMarkerSoi)
        return -1;
    Frame frame;
    while (device.pos() - start <= kMaxHeaderBytes) {
        // As libjpeg does, stray bytes before a marker are passed over, and so are stuffed pairs (0xFF 0x00) and
        // any number of fill bytes.
        unsigned char byte = 0;
        do {
            if (!ReadBytes(device, &byte, 1) || device.pos() - start > kMaxHeaderBytes)
                return -1;
        } while (byte != 0xFF);
        while (byte == 0xFF) {
            if (!ReadBytes(device, &byte, 1) || device.pos() - start > kMaxHeaderBytes)
                return -1;
        }
        const unsigned char marker = byte;
        if (marker == kStuffed || IsStandaloneMarker(marker))
            continue;
        if (marker == kMarkerSoi || marker == kMarkerEoi)
            return -1;
        unsigned char size[2];
        if (!ReadBytes(device, size, 2))
            return -1;
        // A length shorter than its own two bytes: libjpeg reads nothing after them (or refuses the segment).
        const qint64 length = ((size[0] << 8) | size[1]) - 2;
        if (IsFrameMarker(marker)) {
            if (frame.seen || !ReadFrame(device, length, marker, &frame))
                return -1;
        } else if (marker == kMarkerSos) {
            unsigned char inScan = 0;
            if (!frame.seen || length < 1 || !ReadBytes(device, &inScan, 1))
                return -1;
            const bool multiScan = frame.progressive || inScan < frame.components;
            return multiScan ? WholeImageBytes(frame) : 0;
        } else if (length > 0 && device.skip(length) != length) {
            return -1;
        }
    }
    return -1;
}

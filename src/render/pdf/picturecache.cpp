/*
 * Keeps decoded pictures keyed by a hash of their bytes, in a list ordered most recently used
 * first, with a multimap from hash to list positions. get looks up under the mutex, decodes
 * outside it, then looks again before inserting, so two threads decoding the same bytes end with
 * one entry. trimLocked drops entries from the list's back until the held cost fits the budget.
 */
#include "render/pdf/picturecache.h"

#include "render/pdf/imagecodec.h"

#include <QHash>

namespace pdfdraw {

namespace {

size_t hashOf(const QByteArray& bytes) { return qHash(QByteArrayView(bytes), size_t(0)); }

size_t costOf(const Picture& picture, const QByteArray& bytes)
{
    // Decoded pixels plus the kept file bytes; e.g. stride 400 × 100 rows from 30000 bytes costs
    // 70000.
    return size_t(picture.stride) * size_t(picture.height) + size_t(bytes.size());
}

} // namespace

PictureCache::PictureCache(size_t budgetBytes) : budget_(budgetBytes) {}

std::shared_ptr<const Picture> PictureCache::get(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const size_t hash = hashOf(bytes);
    {
        std::lock_guard lock(mutex_);
        auto it = findLocked(hash, bytes);
        if (it != entries_.end()) {
            // Moving the hit to the front keeps every list iterator valid, so the index needs no
            // update.
            entries_.splice(entries_.begin(), entries_, it);
            return it->picture;
        }
    }
    // Decoded outside the lock: other threads keep drawing from the cache meanwhile.
    std::shared_ptr<const Picture> picture = decodePicture(bytes);
    if (!picture)
        return nullptr;
    const size_t cost = costOf(*picture, bytes);
    std::lock_guard lock(mutex_);
    // A picture dearer than the whole budget is handed back uncached, since keeping it would push
    // out every other picture.
    if (cost > budget_)
        return picture;
    auto it = findLocked(hash, bytes);
    if (it != entries_.end()) {  // another thread decoded the same bytes first
        entries_.splice(entries_.begin(), entries_, it);
        return it->picture;
    }
    entries_.push_front(Entry{hash, ownedBytes(bytes), picture, cost});
    index_.emplace(hash, entries_.begin());
    held_ += cost;
    trimLocked();
    return picture;
}

PictureCache::Entries::iterator PictureCache::findLocked(size_t hash, const QByteArray& bytes)
{
    auto [from, to] = index_.equal_range(hash);
    for (auto i = from; i != to; ++i) {
        if (i->second->bytes == bytes)
            return i->second;
    }
    return entries_.end();
}

void PictureCache::trimLocked()
{
    // Evicts from the back, the least recently used; its index entry is found among equal hashes
    // by comparing iterators.
    while (held_ > budget_ && !entries_.empty()) {
        const auto last = std::prev(entries_.end());
        auto [from, to] = index_.equal_range(last->hash);
        for (auto i = from; i != to; ++i) {
            if (i->second == last) {
                index_.erase(i);
                break;
            }
        }
        held_ -= last->cost;
        entries_.erase(last);
    }
}

void PictureCache::setBudget(size_t bytes)
{
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    trimLocked();
}

size_t PictureCache::budget() const
{
    std::lock_guard lock(mutex_);
    return budget_;
}

size_t PictureCache::heldBytes() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

size_t PictureCache::count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void PictureCache::clear()
{
    std::lock_guard lock(mutex_);
    index_.clear();
    entries_.clear();
    held_ = 0;
}

PictureCache& PictureCache::shared()
{
    // Built on first use with the default budget; the language makes this initialisation
    // thread-safe.
    static PictureCache cache;
    return cache;
}

} // namespace pdfdraw

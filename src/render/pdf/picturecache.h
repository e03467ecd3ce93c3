// Decoded pictures kept from one drawing to the next, so that a chart drawn again does not decode its
// background, corner and photo files again. A picture is found by its bytes, never by a file name, so a file
// changed on disk is always decoded anew. The cache holds at most a budget of bytes and lets the least recently
// used pictures go first; a picture still on a page stays alive through the page. Safe from several threads.
#pragma once

#include "render/pdf/displaylist.h"

#include <QByteArray>

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pdfdraw {

class PictureCache {
public:
    // Enough for a wall chart's background, corners and a hundred cut photos at preview size.
    static constexpr size_t kDefaultBudgetBytes = size_t(256) << 20;

    explicit PictureCache(size_t budgetBytes = kDefaultBudgetBytes);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture these bytes decode to (see decodePicture), held or decoded now; null when unreadable.
    std::shared_ptr<const Picture> get(const QByteArray& bytes);

    void setBudget(size_t bytes);  // a lower budget lets pictures go at once
    size_t budget() const;
    size_t heldBytes() const;  // pixels plus the kept file bytes of every held picture
    size_t count() const;
    void clear();

    // The drawing layer's own cache, shared by every PdfLibrary of the program.
    static PictureCache& shared();

private:
    struct Entry {
        size_t hash = 0;
        QByteArray bytes;  // compared on every hit: equal hashes alone never give a picture
        std::shared_ptr<const Picture> picture;
        size_t cost = 0;
    };
    using Entries = std::list<Entry>;  // most recently used first

    Entries::iterator findLocked(size_t hash, const QByteArray& bytes);
    void trimLocked();

    mutable std::mutex mutex_;
    size_t budget_;
    size_t held_ = 0;
    Entries entries_;
    std::unordered_multimap<size_t, Entries::iterator> index_;
};

} // namespace pdfdraw

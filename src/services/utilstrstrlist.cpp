/*
 * Wraps a std::map ordered by code units, adding index-based access and a cursor that Contains and
 * SetValueAt move. The cursor starts at the map's end.
 */
#include "services/utilstrstrlist.h"

#include <iterator>

UTILStrStrList::UTILStrStrList()
    : cursor_(map_.end())
{
}

void UTILStrStrList::Add(const QString& key, const QString& value)
{
    map_.try_emplace(key, value);
}

bool UTILStrStrList::Contains(const QString& key)
{
    cursor_ = map_.find(key);
    return cursor_ != map_.end();
}

QString UTILStrStrList::ValueOf(const QString& key) const
{
    const auto it = map_.find(key);
    return it == map_.end() ? QString() : it->second;
}

int UTILStrStrList::Count() const
{
    return int(map_.size());
}

UTILStrStrList::Map::const_iterator UTILStrStrList::At(int index) const
{
    if (index < 0 || index >= Count())
        return map_.end();
    // std::next walks from the first pair, so each indexed access takes as many steps as the
    // index, and a loop over all indices is quadratic.
    return std::next(map_.begin(), index);
}

QString UTILStrStrList::KeyAt(int index) const
{
    const auto it = At(index);
    return it == map_.end() ? QString() : it->first;
}

QString UTILStrStrList::ValueAt(int index) const
{
    const auto it = At(index);
    return it == map_.end() ? QString() : it->second;
}

void UTILStrStrList::SetValueAt(int index, const QString& value)
{
    if (index < 0 || index >= Count())
        return;
    cursor_ = std::next(map_.begin(), index);
    cursor_->second = value;
}

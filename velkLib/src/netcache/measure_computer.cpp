/*
 * Searches a computation's result list from the front for a key with equal id and input; a miss
 * gives end(), and the first of several matches wins.
 */
#include "velk/netcache/measure_computer.h"

namespace {

template <class Iterator>
Iterator findKey(Iterator first, Iterator last, const MeasureKey& key)
{
    for (; first != last; ++first)
        if (first->key.id == key.id && first->key.input == key.input) return first;
    return last;
}

}  // namespace

IMeasureComputer::Result::const_iterator IMeasureComputer::Result::get(const MeasureKey& key) const
{
    return findKey(begin(), end(), key);
}

IMeasureComputer::Result::iterator IMeasureComputer::Result::get(const MeasureKey& key)
{
    return findKey(begin(), end(), key);
}

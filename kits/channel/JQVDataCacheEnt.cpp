/*
 * Keeps the back stack in a vector whose end is the top. Pushes append, popViewCache takes the
 * last item, and pop2RootViewCache returns the first item while dropping every other one.
 */
#include "kits/channel/JQVDataCacheEnt.h"

namespace {
constexpr size_t kInitialRoom = 10;
}

void JQVDataCacheEnt::pushViewFlag(int32_t flag, std::shared_ptr<const JQVDataCacheItemEnt::Data> data)
{
    pushViewCache(std::make_shared<JQVDataCacheItemEnt>(flag, std::move(data)));
}

void JQVDataCacheEnt::pushViewCache(Item item)
{
    if (!item)
        return;
    // Room for ten items is reserved once, on the first push; later growth is left to the vector.
    if (cacheArray_.capacity() == 0)
        cacheArray_.reserve(kInitialRoom);
    cacheArray_.push_back(std::move(item));
}

JQVDataCacheEnt::Item JQVDataCacheEnt::popViewCache()
{
    if (cacheArray_.empty())
        return nullptr;
    Item top = std::move(cacheArray_.back());
    cacheArray_.pop_back();
    return top;
}

JQVDataCacheEnt::Item JQVDataCacheEnt::pop2RootViewCache()
{
    if (cacheArray_.empty())
        return nullptr;
    Item root = std::move(cacheArray_.front());
    cacheArray_.clear();
    return root;
}

/*
 * Interns ID strings behind a mutex: the index finds a text already stored, and a new one is
 * appended to the deque and then indexed.
 */
#include "common/IdPool.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace odachron
{

namespace common
{
    namespace
    {
        struct Pool
        {
            std::mutex lock;
            std::deque<std::string> strings; // a deque never moves its elements
            std::unordered_map<std::string_view, const char*> index;
        };

        Pool& pool()
        {
            static Pool instance;
            return instance;
        }
    }

    const char* internId (const juce::String& text)
    {
        auto& p = pool();
        const std::string key = text.toStdString();
        const std::scoped_lock guard (p.lock);
        if (auto found = p.index.find (key); found != p.index.end())
            return found->second;
        const auto& stored = p.strings.emplace_back (key);
        // The key has to view the stored string, not the local key, which is destroyed on return
        // and would leave the map with a dangling view.
        p.index.emplace (std::string_view (stored), stored.c_str());
        return stored.c_str();
    }
}

} // namespace odachron

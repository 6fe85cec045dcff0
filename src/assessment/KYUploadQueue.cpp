#include "assessment/KYUploadQueue.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "host/util/Paths.h"
#include "host/util/Prefs.h"

namespace KrelbyLabs {
namespace {

// The journal is folded once it is as long as the queue (and not before a few dozen records), so
// folding costs each change a constant share however long the queue grows.
constexpr size_t minJournalBeforeFold = 64;

}  // namespace

KYUploadQueue::Restored KYUploadQueue::Restore() {
    Restored report;
    lastId = host::Prefs::GetInt(KYQueueStore::LastIdKey, 0);
    auto stored = store.Load();
    if (!stored) return report;
    report.found = true;
    report.unreadable = stored->unreadable;
    std::vector<QueueEntry> entries;
    for (const auto& element : stored->entries) {
        auto entry = KYQueueStore::FromJson(element);
        if (!entry) {
            ++report.malformed;
        } else {
            lastId = std::max(lastId, entry->uploadId);
            entries.push_back(std::move(*entry));
        }
    }
    std::unordered_set<int32_t> ids;
    for (auto& entry : entries) {
        // Ids of earlier versions were hashes of the path, so two entries could share one.
        if (entry.uploadId <= 0 || !ids.insert(entry.uploadId).second) {
            entry.uploadId = NextId();
            ids.insert(entry.uploadId);
            ++report.renumbered;
        }
        Item item = ItemOf(std::move(entry));
        item.answered = true;
        clipBytes += item.clipBytes;
        items.push_back(std::move(item));
    }
    host::Prefs::SetInt(KYQueueStore::LastIdKey, lastId);
    Fold();
    return report;
}

int32_t KYUploadQueue::Add(QueueEntry entry) {
    entry.uploadId = NextId();
    Item item = ItemOf(std::move(entry));
    clipBytes += item.clipBytes;
    store.Added(item.stored, lastId);
    items.push_back(std::move(item));
    FoldWhenDue();
    return lastId;
}

void KYUploadQueue::Remove(int32_t uploadId) {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.entry.uploadId == uploadId; });
    if (it == items.end()) return;
    clipBytes -= it->clipBytes;
    items.erase(it);
    store.Removed(uploadId);
    FoldWhenDue();
}

void KYUploadQueue::Fold() {
    std::vector<const std::string*> texts;
    texts.reserve(items.size());
    for (const auto& item : items) texts.push_back(&item.stored);
    store.Fold(texts);
}

void KYUploadQueue::FoldWhenDue() {
    if (store.JournalLength() >= std::max(minJournalBeforeFold, items.size())) Fold();
}

std::vector<KYUploadQueue::Item> KYUploadQueue::TakeBeyond(const Limits& limits, int32_t inFlight) {
    std::vector<Item> taken;
    auto over = [&] { return items.size() > limits.entries || clipBytes > limits.clipBytes; };
    for (size_t i = 0; over() && i + 1 < items.size();) {
        if (items[i].entry.uploadId == inFlight) {
            ++i;
            continue;
        }
        taken.push_back(items[i]);
        Remove(items[i].entry.uploadId);
    }
    return taken;
}

KYUploadQueue::Item* KYUploadQueue::Find(int32_t uploadId) {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.entry.uploadId == uploadId; });
    return it == items.end() ? nullptr : &*it;
}

KYUploadQueue::Item KYUploadQueue::ItemOf(QueueEntry entry) {
    Item item;
    item.stored = KYQueueStore::ToText(entry);
    std::error_code error;
    const auto size = std::filesystem::file_size(host::Paths::ResolveInDataDir(entry.path), error);
    item.clipBytes = error ? 0 : size;
    item.entry = std::move(entry);
    return item;
}

// Counts up from the last id of any run: ids above every queued one are free, so only after wrapping
// round can an id still be in use.
int32_t KYUploadQueue::NextId() {
    do {
        if (lastId == std::numeric_limits<int32_t>::max()) {
            lastId = 0;
            wrapped = true;
        }
        ++lastId;
    } while (wrapped && InUse(lastId));
    return lastId;
}

bool KYUploadQueue::InUse(int32_t uploadId) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.entry.uploadId == uploadId; });
}

}  // namespace KrelbyLabs

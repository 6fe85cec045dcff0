#include "scorer/DecoderPool.h"

namespace zibbo::services {

DecoderPool::Lease::~Lease() {
    if (decoder) pool.Release(std::move(decoder));
}

DecoderPool::Lease DecoderPool::Acquire(std::string& error) {
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<GopDecoder> decoder = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(decoder));
        }
    }
    // Loading a model takes a while; other callers need not wait for it.
    return Lease(*this, GopDecoder::Create(acousticModelDir, error));
}

void DecoderPool::Release(std::unique_ptr<GopDecoder> decoder) {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(decoder));
}

}  // namespace zibbo::services

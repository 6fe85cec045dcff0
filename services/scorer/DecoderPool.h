#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "scorer/GopDecoder.h"

namespace zibbo::services {

// Hands each concurrent caller a decoder of its own; decoders (and their cached searches) are reused.
class DecoderPool {
  public:
    // Borrowed decoder, returned to the pool when the lease ends.
    class Lease {
      public:
        Lease(DecoderPool& pool, std::unique_ptr<GopDecoder> decoder) : pool(pool), decoder(std::move(decoder)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        GopDecoder* operator->() const { return decoder.get(); }
        explicit operator bool() const { return decoder != nullptr; }

      private:
        DecoderPool& pool;
        std::unique_ptr<GopDecoder> decoder;
    };

    explicit DecoderPool(std::string acousticModelDir) : acousticModelDir(std::move(acousticModelDir)) {}

    // An idle decoder, or a new one; an empty lease (and a message) when the model cannot be loaded.
    Lease Acquire(std::string& error);

  private:
    void Release(std::unique_ptr<GopDecoder> decoder);

    const std::string acousticModelDir;
    std::mutex mutex;
    std::vector<std::unique_ptr<GopDecoder>> idle;
};

}  // namespace zibbo::services

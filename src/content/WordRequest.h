#pragma once

#include <cstdint>

// Names one word or word-list request of the content manager; its answer carries it, so each caller
// takes only its own answer. 0 names no request.
using WordRequest = uint64_t;

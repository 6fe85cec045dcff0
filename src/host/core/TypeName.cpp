/*
 * Turns a type's mangled name into readable text through the C++ ABI, falling back to the raw name
 * when demangling fails.
 */
#include "host/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace host {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the text with malloc, hence std::free; the return below copies it
    // before it is released.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

}  // namespace host

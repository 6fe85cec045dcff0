#pragma once

#include <string>
#include <typeinfo>

namespace host {

// The readable (demangled) name of a type, for log lines.
std::string TypeName(const std::type_info& type);

}  // namespace host

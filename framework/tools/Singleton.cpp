/*
 * Turns a runtime type into the bare class name that the duplicate-instance warning prints.
 */
#include "framework/tools/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Log.h"

namespace OsprelGames::Tools::Detail {

std::string ClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cut the scope off at the last "::" outside template arguments.
    int depth = 0;
    // For "a::B<c::D>" the first "::" sets start to 3; the inner one is met at depth 1 and
    // ignored, so the result is "B<c::D>".
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

void WarnSeveralInstances(const std::type_info& type) {
    Engine::Log::Warning("There is more than one manager of this type in this scene : " + ClassName(type));
}

}  // namespace OsprelGames::Tools::Detail

/*
 * Holds one process-wide name in a function-local static, built as "pf" on first use, and spells
 * environment variable names from whatever it holds at the time of the call, so SetName must come
 * first.
 */
#include "platform/core/Program.h"

namespace pf::Program {
namespace {

std::string& name() {
    static std::string n = "pf";
    return n;
}

} // namespace

void SetName(std::string_view n) {
    name() = n;
}

const std::string& Name() {
    return name();
}

std::string EnvironmentVariable(std::string_view suffix) {
    std::string variable;
    for (const char c : name()) {
        if (c >= 'a' && c <= 'z')
            variable += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            variable += c;
        else
            variable += '_';
    }
    variable += '_';
    variable += suffix;
    return variable;
}

} // namespace pf::Program

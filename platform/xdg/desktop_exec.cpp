/*
 * Builds the command line of a desktop entry and takes one apart again. ExecLine quotes a
 * program's path and adds the code for the locations; ExecArguments splits a line, drops the field
 * codes and strips the shell wrapper ExecLine may have added, so that the program comes first.
 */
#include "platform/xdg/desktop_exec.h"

#include <glib.h>

#include <cstring>

namespace {

constexpr std::string_view kShell = "/bin/sh";
constexpr std::string_view kShellCommand = "-c";
// Runs its first argument with the others.
constexpr std::string_view kTrampoline = "exec \"$0\" \"$@\"";

// The field codes of the Desktop Entry Specification, deprecated ones included: each stands
// for the disc's location or for entry data, never for part of the command itself.
bool IsFieldCode(char c) {
    // strchr also finds the terminating zero; without the first test a % at the end would count as
    // a code, and WithoutFieldCodes would step past the string.
    return c != '\0' && std::strchr("fFuUdDnNickvm", c) != nullptr;
}

std::string WithoutFieldCodes(const char* argument) {
    std::string out;
    for (const char* p = argument; *p != '\0'; ++p) {
        if (*p == '%' && p[1] == '%') {
            out.push_back('%');
            ++p;
        } else if (*p == '%' && IsFieldCode(p[1])) {
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

} // namespace

std::string QuoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
        if (c == '%')
            out.push_back('%');
    }
    out.push_back('"');
    return out;
}

std::string ExecLine(std::string_view program) {
    std::string line;
    // For "/opt/50%/app" the shell is the command and "/opt/50%%/app" its argument, which the
    // trampoline runs as $0 with the locations as "$@".
    if (program.find('%') != std::string_view::npos)
        line = std::string(kShell) + ' ' + std::string(kShellCommand) + ' ' +
               QuoteExecArgument(kTrampoline) + ' ';
    return line + QuoteExecArgument(program) + " %U";
}

std::vector<std::string> ExecArguments(std::string_view exec) {
    const std::string text(exec);
    gint count = 0;
    gchar** arguments = nullptr;
    if (!g_shell_parse_argv(text.c_str(), &count, &arguments, nullptr))
        return {};
    std::vector<std::string> out;
    for (gint i = 0; i < count; ++i) {
        const char* argument = arguments[i];
        const bool codeAlone =
            argument[0] == '%' && IsFieldCode(argument[1]) && argument[2] == '\0';
        if (!codeAlone)
            out.push_back(WithoutFieldCodes(argument));
    }
    g_strfreev(arguments);
    // Four words at least, so that a program remains once the wrapper's three are gone.
    if (out.size() > 3 && out[0] == kShell && out[1] == kShellCommand && out[2] == kTrampoline)
        out.erase(out.begin(), out.begin() + 3);
    return out;
}

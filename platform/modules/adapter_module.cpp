/*
 * Builds a module's absolute path from the running executable's directory, loads it and looks up
 * its entry point, turning each failure into an error text.
 */
#include "platform/modules/adapter_module.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The directory of the running executable, resolved by the kernel; empty when unknown.
std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string executable(path, size_t(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

} // namespace

void* LoadAdapterModule(const char* file, const char* entry, std::string& error) {
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) {
        error = "the program's own directory is unknown";
        return nullptr;
    }
    const std::string path = directory + "/" SPINDLO_MODULE_PATH "/" + file;
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
    // module's symbols from libraries loaded afterwards.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = why ? why : path + " cannot be loaded";
        return nullptr;
    }
    void* found = dlsym(module, entry);
    if (!found)
        error = path + " has no " + entry;
    return found;
}

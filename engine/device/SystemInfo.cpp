/*
 * Answers each query from the operating system at call time, with a fallback value where the
 * system gives none.
 */
#include "engine/device/SystemInfo.h"

#include <unistd.h>

#include <thread>

#include "engine/device/Device.h"

namespace engine {

std::string SystemInfo::deviceModel() {
    return "PC";
}

std::string SystemInfo::deviceName() {
    char host[256] = {};
    // The zeroed last byte is kept out of the call, so even a truncated name ends in a terminator.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == 0) return "localhost";
    return host;
}

std::string SystemInfo::operatingSystem() {
    return Device::OperatingSystem();
}

int SystemInfo::processorCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

int SystemInfo::systemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so the byte count fits: 2097152 pages of 4096 bytes give 8192.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

}  // namespace engine

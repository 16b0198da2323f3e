#include "engine/render/SvgFonts.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace engine {

void PrepareSvgText() {
    // Reading the configuration and the font caches is the largest part of the first SVG text
    // draw. Fontconfig starts up safely from two threads at once, so the main thread may still
    // get there first.
    struct Worker {
        std::thread thread{[] { FcInit(); }};
        ~Worker() {
            if (thread.joinable()) thread.join();
        }
    };
    static Worker worker;
}

}  // namespace engine

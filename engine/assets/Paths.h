#pragma once
// The game's folders: the writable data folder that survives restarts, and the packaged
// assets (read-only resources and the streaming folder). Paths carry no trailing separator,
// so callers may append "/name".
#include <string>

namespace engine {

class Paths {
  public:
    // $XDG_DATA_HOME/kovakova, else $HOME/.local/share/kovakova; created when asked for.
    static std::string DataDir();
    // Used by --data-dir; relative folders are made absolute now. Empty restores the default.
    static void SetDataDir(const std::string& dir);

    // SetAssetsDir, else the environment variable KOVA_ASSETS_DIR, else the build's assets folder.
    static std::string AssetsDir();
    // Empty restores the default.
    static void SetAssetsDir(const std::string& dir);

    static std::string ResourcesDir();  // AssetsDir()/resources
    static std::string StreamingDir();  // AssetsDir()/streaming
};

}  // namespace engine

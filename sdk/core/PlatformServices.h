#pragma once
// Connects the SDK root's start-up hooks to the desktop stand-ins of the outside services: the
// analytics service (Report::initStatSDK), the analytics consent on the Android side
// (JniBridge::submitStatPolicyGrantResult), the share-and-login client (its start and its
// privacy consent) and the crash reporter. The executable installs it before its first scene;
// hooks already set by another installer are replaced.
namespace vantrel {

class PlatformServices {
  public:
    PlatformServices() = delete;
    static void Install();
};

}  // namespace vantrel
